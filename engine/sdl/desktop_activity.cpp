/*
 * Connects the platform's URL and message hooks to SDL and answers two static Java methods through
 * the bridge. The quit prompt and the message hook share `parentWindow`, which
 * installDesktopPlatform() sets and removeDesktopPlatform() clears. When SDL cannot do what is
 * asked, the failure is logged and the caller hears nothing of it.
 */
#include "engine/sdl/desktop_activity.h"

#include "engine/core/platform/log.h"
#include "engine/core/platform/platform.h"
#include "engine/core/scene/director.h"

namespace engine {
namespace {

// Borrowed, not owned: call removeDesktopPlatform() before the window is destroyed, or later boxes
// would be given a dangling pointer. Null gives boxes without a parent.
SDL_Window* parentWindow = nullptr;

void askWhetherToQuit() {
    enum { kNo = 0, kYes = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
    };
    const SDL_MessageBoxData box{
        SDL_MESSAGEBOX_INFORMATION, parentWindow, "Glimmerwick", "Do you want to quit the game?",
        SDL_arraysize(buttons),     buttons,      nullptr};
    // Only kYes ends the game, so any other outcome leaves it running.
    int chosen = kNo;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        log("exit prompt: no message box here (%s)", SDL_GetError());
        return;
    }
    if (chosen == kYes) Director::instance().end();
}

}  // namespace

void installDesktopActivity(const std::string& classPath) {
    JavaBridge& bridge = JavaBridge::instance();
    bridge.registerStaticMethod(classPath, "popup1", "()V",
                                [](const std::optional<std::string>&) { askWhetherToQuit(); });
    bridge.registerStaticMethod(classPath, "ShareImageAndroidJNI", "(Ljava/lang/String;)V",
                                [](const std::optional<std::string>& file) {
                                    // Folder and file name are joined as they stand, with no
                                    // separator added; a null argument logs the folder alone.
                                    log("share: the screenshot lies at %s%s",
                                        Platform::instance().writablePath().c_str(),
                                        file.value_or("").c_str());
                                });
}

void installDesktopPlatform(SDL_Window* window) {
    parentWindow = window;
    Platform& p = Platform::instance();
    p.urlHandler = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0)
            log("store page: cannot open \"%s\" (%s)", url.c_str(), SDL_GetError());
    };
    p.messageHandler = [](const std::string& text, const std::string& title) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                     parentWindow) != 0)
            log("message box: cannot show \"%s\" (%s)", title.c_str(), SDL_GetError());
    };
}

void removeDesktopPlatform() {
    // The methods registered with the bridge stay: a quit prompt after this still opens, without a
    // parent.
    parentWindow = nullptr;
    Platform::instance().urlHandler = nullptr;
    Platform::instance().messageHandler = nullptr;
}

}  // namespace engine
