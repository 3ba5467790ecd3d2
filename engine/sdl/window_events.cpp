/*
 * Drains SDL's event queue and turns each event into touches, back key releases, background
 * changes or a new frame size. Every event first meets a filter that can withhold the player's
 * input from the game, then a switch that updates the object's flags or calls the dispatcher.
 * Mouse and finger presses are remembered, so that later moves and releases count only when their
 * press was passed on. Closing, redrawing and taking over are only recorded here; the caller reads
 * those flags between calls to pump().
 */
#include "engine/sdl/window_events.h"

#include "engine/core/platform/platform.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/name_overlay.h"

namespace engine {
namespace {

EventDispatcher& dispatcher() {
    return Director::instance().getEventDispatcher();
}

// Falls back to the platform's size while the director has no view, so finger positions can still
// be scaled.
Size frameSize() {
    const GLView* view = Director::instance().getOpenGLView();
    return view ? view->getFrameSize()
                : Size{Platform::instance().frameWidth(), Platform::instance().frameHeight()};
}

bool isBackKey(SDL_Scancode code) {
    return code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_BACKSPACE ||
           code == SDL_SCANCODE_AC_BACK;
}

}  // namespace

// Empties the whole queue even if a close event comes early in it. Nothing here clears closed_, so
// once this returns false it keeps doing so.
bool WindowEvents::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    return !closed_;
}

bool WindowEvents::keptFromGame(const SDL_Event& e) {
    // Tested before watching_, because watching may stop between the press and its release. If
    // Escape takes over, its release would otherwise reach the game as the back key. The key is
    // then forgotten, so its next press and release count as usual.
    if (e.type == SDL_KEYUP && e.key.keysym.scancode == takeOverKey_) {
        takeOverKey_ = SDL_SCANCODE_UNKNOWN;
        return true;
    }
    if (!watching_) return false;
    switch (e.type) {
        case SDL_KEYDOWN:
            takeOverKey_ = e.key.keysym.scancode;
            tookOver_ = true;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        // No release needs remembering for a click or touch: the withheld press leaves mouseDown_
        // false and no entry in fingers_, so its later moves and release are dropped even after
        // watching ends.
        case SDL_FINGERDOWN:
            tookOver_ = true;
            return true;
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return true;
    }
    // Quit, window and background events pass even while watching, so the window can still be
    // closed or resized.
    return false;
}

void WindowEvents::handle(const SDL_Event& e) {
    // Anything the player does may change what is drawn.
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
        (e.type == SDL_MOUSEMOTION && mouseDown_) || e.type == SDL_FINGERDOWN ||
        e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP || e.type == SDL_KEYDOWN ||
        e.type == SDL_KEYUP)
        redraw_ = true;
    if (keptFromGame(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    enterForeground();
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized(e.window.data1, e.window.data2);
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
            }
            break;
        // Touch screens also report synthetic mouse events; the fingers are taken instead.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            dispatcher().touchBegan(
                0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            dispatcher().touchMoved(
                0, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            // Cleared only after a press that was passed on, so touch 0 never ends without having
            // begun.
            mouseDown_ = false;
            dispatcher().touchEnded(
                0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e.tfinger);
            break;
        case SDL_KEYDOWN:
            keyDown(e.key);
            break;
        case SDL_KEYUP:
            if (e.key.repeat == 0 && isBackKey(e.key.keysym.scancode))
                dispatcher().keyReleased(KeyCode::Back);
            break;
    }
}

void WindowEvents::finger(const SDL_TouchFingerEvent& e) {
    const Size frame = frameSize();
    // SDL gives finger positions as fractions of the window: x = 0.25 on a frame 960 wide becomes
    // 240.
    const Vec2 at{e.x * frame.width, e.y * frame.height};
    if (e.type == SDL_FINGERDOWN) {
        // Ids count up and are not reused when a finger lifts: two fingers get 1 and 2, and the
        // next touch gets 3.
        const int id = nextTouchId_++;
        fingers_[e.fingerId] = id;
        dispatcher().touchBegan(id, at);
        return;
    }
    auto it = fingers_.find(e.fingerId);
    if (it == fingers_.end()) return;
    if (e.type == SDL_FINGERMOTION) {
        dispatcher().touchMoved(it->second, at);
    } else {
        dispatcher().touchEnded(it->second, at);
        fingers_.erase(it);
    }
}

// The window's own keys; the game never sees them.
void WindowEvents::keyDown(const SDL_KeyboardEvent& e) {
    const SDL_Scancode code = e.keysym.scancode;
    // F1 shows and hides the picture names over the frame.
    if (e.repeat == 0 && code == SDL_SCANCODE_F1) {
        showNameOverlay(!nameOverlayShown());
        return;
    }
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    // Repeats are ignored, or holding the keys down would keep switching back and forth.
    if (e.repeat != 0 || !(code == SDL_SCANCODE_F11 || (enter && (e.keysym.mod & KMOD_ALT))))
        return;
    SDL_Window* window = SDL_GetWindowFromID(e.windowID);
    if (!window) return;
    // The desktop full-screen flag includes this bit, so the test recognises the mode set below.
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
    // Touches map to the new size from the next event on, even before the window system
    // reports it.
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    resized(width, height);
    redraw_ = true;
}

// Sizes that are not positive are ignored, keeping the last usable one. Both the platform and the
// view are told, as frameSize() may read either.
void WindowEvents::resized(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const Size size{static_cast<float>(width), static_cast<float>(height)};
    Platform::instance().setFrameSize(size.width, size.height);
    if (GLView* view = Director::instance().getOpenGLView()) view->setFrameSize(size);
}

// Minimising and SDL's own background event may both arrive; the flag lets only the first through,
// so the app's background and foreground calls strictly alternate.
void WindowEvents::enterBackground() {
    if (background_) return;
    background_ = true;
    app_.applicationDidEnterBackground();
}

void WindowEvents::enterForeground() {
    if (!background_) return;
    background_ = false;
    app_.applicationWillEnterForeground();
}

}  // namespace engine
