/*
 * Feeds hand-made SDL events to a WindowEvents and checks what the game gets from them: touches in
 * design points, back keys, and moves to the background and back. SetUp builds a scene whose key
 * layer and touch listener write into one shared record; the tests hand events from the small
 * builders to handle() and then compare that record or ask WindowEvents for its own state. The
 * design area is 1024 x 768 with y counted from the bottom, while SDL counts mouse y from the top,
 * so an expected y is 768 minus the scaled mouse y.
 */
#include "engine/sdl/window_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/core/scene/input.h"
#include "engine/core/scene/name_overlay.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

// What the game would see: touches in design points and back keys.
struct Seen {
    // One entry per callback in order of arrival, as at() writes it: phase, touch id, point, for
    // example "began 0 512,384".
    std::vector<std::string> touches;
    int backKeys = 0;
};

// Counts the back key when it is released; other keys leave no mark, so a test sees them only as a
// count that did not grow.
class KeyLayer : public Layer {
  public:
    // The layer is autoreleased, so the scene it is added to has to keep it alive. The record is
    // only borrowed and must outlive the layer.
    static KeyLayer* create(Seen* seen) {
        auto* l = new KeyLayer();
        l->seen_ = seen;
        l->setKeyboardEnabled(true);
        l->autorelease();
        return l;
    }
    void onKeyReleased(KeyCode key) override {
        if (key == KeyCode::Back) ++seen_->backKeys;
    }

  private:
    Seen* seen_ = nullptr;
};

// Rounds to whole points, so that small float errors from scaling window pixels to design points
// cannot break the text comparisons: 383.9999 is written as 384.
std::string at(const char* phase, Touch* t) {
    const Vec2 p = t->getLocation();
    return std::string(phase) + " " + std::to_string(t->getId()) + " " +
           std::to_string(static_cast<int>(std::lround(p.x))) + "," +
           std::to_string(static_cast<int>(std::lround(p.y)));
}

// gtest builds a new fixture for each test, so the record and the WindowEvents start fresh every
// time.
class WindowEventsTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        // The layer and the listener report into the same record, so one test can check that an
        // input gave a touch, a back key or neither.
        start([this] {
            Scene* scene = Scene::create();
            KeyLayer* layer = KeyLayer::create(&seen);
            scene->addChild(layer);
            auto listener = std::make_shared<TouchListener>();
            listener->onTouchBegan = [this](Touch* t, Event*) {
                seen.touches.push_back(at("began", t));
                return true;
            };
            listener->onTouchMoved = [this](Touch* t, Event*) {
                seen.touches.push_back(at("moved", t));
            };
            listener->onTouchEnded = [this](Touch* t, Event*) {
                seen.touches.push_back(at("ended", t));
            };
            Director::instance().getEventDispatcher().addTouchListener(listener, layer);
            return scene;
        });
    }

    // SDL_Event is a union: motion and button events keep their position in different members, so
    // the one that fits the type must be filled. A `which` of SDL_TOUCH_MOUSEID marks a mouse
    // event that SDL made up from a finger; the default 0 stands for a real mouse.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // Finger positions are fractions of the window, not pixels, with y from the top: (0.75, 0.25)
    // is the design point (768, 576).
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    // For a size change, a and b are the new width and height; the other window events used here
    // need neither.
    static SDL_Event window(Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = a, e.window.data2 = b;
        return e;
    }
    // Only the scancode is set, not the key symbol, so these tests rest on key positions. Tests
    // that need a press take this event and overwrite its type.
    static SDL_Event keyUp(SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event plain(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }

    Seen seen;
    // Made together with the fixture, before SetUp has started the app and before there is a
    // scene.
    WindowEvents events{app};
};

// The first and last motions come with no button down and must leave no trace. With the frame at
// the design size only y changes: mouse y 284 becomes 768 - 284 = 484, and 68 becomes 700.
TEST_F(WindowEventsTest, MouseIsOneTouchInViewCoordinatesOnlyWhileTheButtonIsDown) {
    events.handle(mouse(SDL_MOUSEMOTION, 10, 10));
    events.handle(mouse(SDL_MOUSEBUTTONDOWN, 512, 384));
    events.handle(mouse(SDL_MOUSEMOTION, 612, 284));
    events.handle(mouse(SDL_MOUSEBUTTONUP, 700, 68));
    events.handle(mouse(SDL_MOUSEMOTION, 10, 10));
    EXPECT_EQ(seen.touches,
              (std::vector<std::string>{"began 0 512,384", "moved 0 612,484", "ended 0 700,700"}));
}

// SDL's finger ids 7 and 9 become touch ids 1 and 2, in order of landing, which leaves 0 to the
// mouse. The echoed button events lie at the same points as finger 7, so without the check on
// `which` they would show up as an extra touch 0.
TEST_F(WindowEventsTest, FingersAreTouchesOfTheirOwnAndTheirMouseEchoIsIgnored) {
    events.handle(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    events.handle(mouse(SDL_MOUSEBUTTONDOWN, 256, 384, SDL_TOUCH_MOUSEID));
    events.handle(finger(SDL_FINGERDOWN, 9, 0.75f, 0.25f));
    events.handle(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    events.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    events.handle(mouse(SDL_MOUSEBUTTONUP, 512, 384, SDL_TOUCH_MOUSEID));
    events.handle(finger(SDL_FINGERMOTION, 7, 0.1f, 0.1f));  // lifted already
    EXPECT_EQ(seen.touches, (std::vector<std::string>{"began 1 256,384", "began 2 768,576",
                                                      "moved 1 512,384", "ended 1 512,384"}));
}

// Doubling the frame halves every mouse position: (1024, 768) becomes (512, 384), and the bottom
// edge at y 1536 becomes design y 0.
TEST_F(WindowEventsTest, AfterAResizeTouchesStillLandOnTheSameDesignPoints) {
    events.handle(window(SDL_WINDOWEVENT_SIZE_CHANGED, 2048, 1536));
    EXPECT_EQ(Director::instance().getOpenGLView()->getFrameSize(), (Size{2048, 1536}));
    events.handle(mouse(SDL_MOUSEBUTTONDOWN, 1024, 768));
    events.handle(mouse(SDL_MOUSEBUTTONUP, 1024, 1536));
    EXPECT_EQ(seen.touches, (std::vector<std::string>{"began 0 512,384", "ended 0 512,0"}));
    host().frame();
    EXPECT_EQ(screenshot().width, 1024);  // the headless frame keeps its own size
}

// F11 and Alt+Enter switch a real window (SDL's dummy driver: its desktop is 1024 x 768)
// between full screen and a window (which the dummy driver leaves at the desktop's size);
// after each switch a click on the pixel where a design point is drawn still lands on it.
TEST_F(WindowEventsTest, FullScreenTogglesKeepClicksOnTheDesignPointsTheyAreDrawnAt) {
    SDL_Window* w = SDL_CreateWindow("toggle", 0, 0, 640, 480, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    // Tells the view the size of the new window, since it still has the frame size from the
    // fixture's start.
    events.handle(window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480));
    // The window id is the one thing in the press that ties it to this window; the fixture's own
    // builders leave it at 0.
    const auto key = [w](SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(w);
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    };
    struct Case {
        SDL_Event press;
        bool fullScreen;
    };
    // The order matters: all cases act on the same window, and each expected state follows from
    // the one before. The repeated F11 expects true because the press before it already went to
    // full screen.
    const Case cases[] = {
        {key(SDL_SCANCODE_RETURN, 0), false},            // Enter alone is no switch
        {key(SDL_SCANCODE_F11, 0), true},                //
        {key(SDL_SCANCODE_F11, 0, /*repeat=*/1), true},  // a held key switches once
        {key(SDL_SCANCODE_RETURN, KMOD_LALT), false},    //
        {key(SDL_SCANCODE_KP_ENTER, KMOD_RALT), true},   //
        {key(SDL_SCANCODE_F11, 0), false},
    };
    for (const Case& c : cases) {
        seen.touches.clear();
        events.handle(c.press);
        events.pump();  // what the window system says about it
        EXPECT_EQ((SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0, c.fullScreen);
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        const Size frame = Director::instance().getOpenGLView()->getFrameSize();
        // The view must have taken over the size the window really has now, or the click below
        // would be scaled wrongly.
        EXPECT_EQ(frame, (Size{static_cast<float>(width), static_cast<float>(height)}));
        if (c.fullScreen) {
            EXPECT_EQ(frame, (Size{1024, 768}));
        }
        // Design point (256, 192) is drawn a quarter across and three quarters down.
        const int x = static_cast<int>(frame.width / 4), y = static_cast<int>(frame.height * 3 / 4);
        // In a 1024 x 768 frame the pixel is (256, 576), and 768 - 576 gives design y 192. In a
        // 640 x 480 frame it is (160, 360): 120 pixels from the bottom, times 1.6, is 192 again.
        events.handle(mouse(SDL_MOUSEBUTTONDOWN, x, y));
        events.handle(mouse(SDL_MOUSEBUTTONUP, x, y));
        EXPECT_EQ(seen.touches, (std::vector<std::string>{"began 0 256,192", "ended 0 256,192"}));
        EXPECT_TRUE(events.takeRedraw());
    }
    SDL_DestroyWindow(w);
}

// takeRedraw() clears the request as it reports it, so the second call in each pass must say no.
// Several events before one call still give a single request.
TEST_F(WindowEventsTest, ANewSizeAnUncoveredWindowAndInputAskForARedrawOnce) {
    EXPECT_FALSE(events.takeRedraw());
    for (const SDL_Event& e :
         {window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), window(SDL_WINDOWEVENT_EXPOSED),
          mouse(SDL_MOUSEBUTTONDOWN, 5, 5), keyUp(SDL_SCANCODE_A)}) {
        events.handle(e);
        EXPECT_TRUE(events.takeRedraw());
        EXPECT_FALSE(events.takeRedraw());
    }
    // Releases the button pressed in the loop, so the motion after it is mere hovering. The redraw
    // found next is owed to the release; the later motion on its own asks for none.
    events.handle(mouse(SDL_MOUSEBUTTONUP, 5, 5));
    events.handle(mouse(SDL_MOUSEMOTION, 9, 9));  // hovering changes nothing
    EXPECT_TRUE(events.takeRedraw());
    EXPECT_FALSE(events.takeRedraw());
    events.handle(mouse(SDL_MOUSEMOTION, 9, 9));
    EXPECT_FALSE(events.takeRedraw());
}

// The first three releases count. The letter, the release marked as a repeat and the press of
// Escape do not, which leaves 3.
TEST_F(WindowEventsTest, EscapeBackspaceAndTheAndroidBackKeyAreTheBackKey) {
    events.handle(keyUp(SDL_SCANCODE_ESCAPE));
    events.handle(keyUp(SDL_SCANCODE_BACKSPACE));
    events.handle(keyUp(SDL_SCANCODE_AC_BACK));
    events.handle(keyUp(SDL_SCANCODE_A));
    events.handle(keyUp(SDL_SCANCODE_ESCAPE, 1));
    SDL_Event down = keyUp(SDL_SCANCODE_ESCAPE);
    down.type = SDL_KEYDOWN;
    events.handle(down);
    EXPECT_EQ(seen.backKeys, 3);
}

// The press does the switching: a press and its release turn the overlay on once, and a later
// press without a release turns it off again.
TEST_F(WindowEventsTest, F1SwitchesTheNameOverlayAndTheGameNeverSeesIt) {
    auto f1 = [](Uint32 type, Uint8 repeat = 0) {
        SDL_Event e = keyUp(SDL_SCANCODE_F1, repeat);
        e.type = type;
        return e;
    };
    // The overlay's state is not held by the fixture, so the test makes sure it starts off; the
    // last press leaves it off again.
    ASSERT_FALSE(nameOverlayShown());
    events.handle(f1(SDL_KEYDOWN));
    events.handle(f1(SDL_KEYUP));
    EXPECT_TRUE(nameOverlayShown());
    events.handle(f1(SDL_KEYDOWN, 1));  // held down: the key repeats, the switch does not
    EXPECT_TRUE(nameOverlayShown());
    events.handle(f1(SDL_KEYDOWN));
    EXPECT_FALSE(nameOverlayShown());
    EXPECT_EQ(seen.backKeys, 0);
    EXPECT_TRUE(seen.touches.empty());
}

// A system may report one change twice, as a window event and as an app event. Whichever comes
// first makes the call, and the second finds the state already changed, so each count stays at 1.
TEST_F(WindowEventsTest, MinimisingAndRestoringGoToTheBackgroundAndBackOnce) {
    events.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    events.handle(plain(SDL_APP_WILLENTERBACKGROUND));
    EXPECT_TRUE(events.inBackground());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 0);
    events.handle(plain(SDL_APP_DIDENTERFOREGROUND));
    events.handle(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(events.inBackground());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    events.handle(window(SDL_WINDOWEVENT_RESTORED));  // un-maximising is no coming back
    EXPECT_EQ(app.foregrounds, 1);
}

// While the game plays itself the player's input is held back; the first key, click or touch
// takes the game over, and neither it nor its release reaches the game. After that the
// player's input does.
TEST_F(WindowEventsTest, WhileWatchedThePlayersFirstKeyOrClickTakesOverAndDoesNothingElse) {
    SDL_Event escapeDown = keyUp(SDL_SCANCODE_ESCAPE);
    escapeDown.type = SDL_KEYDOWN;
    struct Case {
        const char* label;
        std::vector<SDL_Event> takeOver;  // the player's first input, and its release
    };
    const Case cases[] = {
        {"Escape", {escapeDown, keyUp(SDL_SCANCODE_ESCAPE)}},
        {"a click",
         {mouse(SDL_MOUSEBUTTONDOWN, 512, 384), mouse(SDL_MOUSEMOTION, 600, 300),
          mouse(SDL_MOUSEBUTTONUP, 600, 300)}},
        {"a finger", {finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), finger(SDL_FINGERUP, 4, 0.5f, 0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs its own WindowEvents, because a take-over and a swallowed release are
        // remembered in it.
        WindowEvents watched(app);
        seen = {};
        watched.watchForPlayer();
        watched.handle(mouse(SDL_MOUSEMOTION, 10, 10));
        EXPECT_FALSE(watched.playerTookOver()) << "moving the mouse is no taking over";
        watched.handle(c.takeOver.front());
        EXPECT_TRUE(watched.playerTookOver());
        // Watching stops before the release is handed in, so the release has to be held back
        // because its press was, and not because of the watching.
        watched.stopWatching();
        for (size_t i = 1; i < c.takeOver.size(); ++i) watched.handle(c.takeOver[i]);
        EXPECT_TRUE(seen.touches.empty());
        EXPECT_EQ(seen.backKeys, 0);
        // From now on the player plays.
        watched.handle(keyUp(SDL_SCANCODE_ESCAPE));
        // Touch 0 begins afresh here, which shows that the swallowed click left no half-finished
        // touch behind.
        watched.handle(mouse(SDL_MOUSEBUTTONDOWN, 512, 384));
        watched.handle(mouse(SDL_MOUSEBUTTONUP, 512, 384));
        EXPECT_EQ(seen.backKeys, 1);
        EXPECT_EQ(seen.touches, (std::vector<std::string>{"began 0 512,384", "ended 0 512,384"}));
    }
}

// The close event only raises a flag that the loop around the events can ask for.
TEST_F(WindowEventsTest, ClosingTheWindowEndsThePump) {
    EXPECT_FALSE(events.closed());
    events.handle(window(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(events.closed());
}

}  // namespace
}  // namespace engine::testing
