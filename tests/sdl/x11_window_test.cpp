// A window on a real (virtual) X display is drawn into pictures the server shares, in turn, and
// sent without waiting for the server: what the window shows must still be, pixel for pixel,
// the frame a renderer in memory draws, after every kind of change.
#include <gtest/gtest.h>

#ifdef GW_HAVE_X11_SHOW

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/sdl/sdl_renderer.h"
#include "tests/sdl/sdl_fixture.h"

// Xlib's headers define short macros (None, Bool, Status...): they come last.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace engine::testing {
namespace {

// Used for the window, the view and the design size alike, so at the start one design point is one
// pixel.
constexpr int kWidth = 320, kHeight = 240;

// An Xvfb of the test's own; none (and the test skipped) when the machine has no Xvfb.
class VirtualDisplay {
  public:
    // Starts the server as a child and learns its display number through a pipe: with -displayfd,
    // Xvfb picks a free number and writes it once it is ready. The read therefore also waits for
    // the server to be up. If anything fails, the name stays empty, and that is what SetUp tests
    // for.
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            // Reached only if Xvfb could not be run. _exit ends the child at once, without the
            // exit handlers it copied from the test program.
            _exit(127);
        }
        // The parent must close its writing end: otherwise the read below would never see the end
        // of the pipe when the child dies without writing.
        close(fds[1]);
        char number[16] = {};
        ssize_t got = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : 0;
        close(fds[0]);
        // Drops the newline after the number: "99" and a newline are 3 bytes, which gives ":99".
        if (got > 0) name_ = ":" + std::string(number, static_cast<size_t>(got - 1));
    }
    ~VirtualDisplay() {
        // A failed fork leaves -1 here, and kill() with -1 would signal every process it may
        // reach.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// Moves the fixture from the dummy driver to the virtual display and keeps one scene, which both
// the window's renderer and the one in memory draw.
class X11WindowTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        if (display.name().empty()) GTEST_SKIP() << "no Xvfb on this machine";
        // Both variables must be set before the video subsystem starts, because SDL reads them
        // then.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", display.name().c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        writeSplitPng(dir(), "opaque.png", 30, 20, {255, 0, 0, 255}, {0, 255, 0, 255});
        writeSplitPng(dir(), "keyed.png", 24, 24, {0, 0, 255, 255}, {0, 0, 0, 0});
        Director& d = Director::instance();
        d.setOpenGLView(std::make_unique<GLView>("x11", Size{kWidth, kHeight}));
        d.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight);
        scene = Retained<Scene>(Scene::create());
        // Neighbours lie 23 across and 13 up from each other, less than a picture's size, so they
        // overlap and a moved sprite uncovers parts of others. Every third one is half
        // transparent, so what lies behind it shows through.
        for (int i = 0; i < 12; ++i) {
            Sprite* s = Sprite::create(i % 3 == 0 ? "keyed.png" : "opaque.png");
            s->setAnchorPoint({0, 0});
            s->setPosition(static_cast<float>(20 + 23 * i), static_cast<float>(30 + 13 * i));
            scene->addChild(s);
            sprites.push_back(s);
        }
        d.runWithScene(scene.get());
    }
    void TearDown() override {
        Director::instance().reset();
        scene = {};
        // TearDown runs after a skipped SetUp too; without a display the subsystem was never
        // started here, so there is nothing to quit.
        if (!display.name().empty()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The variable belongs to the whole process, so tests that run later get the dummy driver
        // back.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SdlTest::TearDown();
    }

    FrameLayout frame() const {
        FrameLayout f;
        f.parts.push_back({scene.get(), 1.0f});
        return f;
    }
    // The frame as a renderer in memory draws it, as 0xRRGGBB pixels.
    std::vector<uint32_t> expected(int width, int height) const {
        auto memory = SdlRenderer::createSoftware(width, height);
        EXPECT_NE(memory, nullptr);
        // ASSERT macros work only in functions that return nothing, so a failure is handed on as
        // an empty picture, which the caller asserts against.
        if (!memory) return {};
        memory->drawFrame(frame());
        Image image;
        EXPECT_TRUE(memory->readFrame(image));
        std::vector<uint32_t> out(image.rgba.size() / 4);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<uint32_t>(image.rgba[4 * i]) << 16 |
                     static_cast<uint32_t>(image.rgba[4 * i + 1]) << 8 | image.rgba[4 * i + 2];
        return out;
    }
    // What the X server shows in the window, as 0xRRGGBB pixels.
    static std::vector<uint32_t> onScreen(Display* x, Window window, int width, int height) {
        std::vector<uint32_t> out;
        XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        // An empty result never equals the wanted picture, so the caller's loop simply tries
        // again.
        if (!image) return out;
        out.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int px = 0; px < width; ++px)
                out[static_cast<size_t>(y) * width + px] =
                    static_cast<uint32_t>(XGetPixel(image, px, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return out;
    }

    // One server shared by the tests of this class, not one for each.
    static inline VirtualDisplay display;
    Retained<Scene> scene;
    // Plain pointers for the steps to move; the scene keeps the sprites alive.
    std::vector<Sprite*> sprites;
};

TEST_F(X11WindowTest, TheWindowShowsEveryFrameAsDrawnInMemory) {
    SDL_Window* window = SDL_CreateWindow("x11", 0, 0, kWidth, kHeight, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto renderer = SdlRenderer::createForWindow(window);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    ASSERT_TRUE(renderer->drawsForX11());
    Director::instance().setRenderer(renderer.get());
    SDL_SysWMinfo info;
    // SDL compares this version with its own, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    // A second connection, apart from SDL's: the test reads what the server holds and not what the
    // renderer believes it sent.
    Display* x = XOpenDisplay(display.name().c_str());
    ASSERT_NE(x, nullptr);
    int width = kWidth, height = kHeight;
    // The server answers a new size with an event, so events are pumped until SDL reports that
    // size, for at most 200 tries of 10 ms, about 2 seconds.
    auto resize = [&](int w, int h) {
        width = w, height = h;
        SDL_SetWindowSize(window, width, height);
        for (int tries = 0; tries < 200; ++tries) {
            SDL_PumpEvents();
            int now = 0, nowHeight = 0;
            SDL_GetWindowSizeInPixels(window, &now, &nowHeight);
            if (now == width && nowHeight == height) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        renderer->showWholeNext();  // as the window host does on a new size
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int framesAtOnce = 1;  // drawn and sent one after another, before the window is read
    };
    // The steps build on each other: each starts from the sprites and the window size that the
    // last one left, so their order is part of the test.
    const Step steps[] = {
        {"the first frame", [] {}},
        {"a pixel's move of every sprite",
         [&] {
             for (Sprite* s : sprites) s->setPosition(s->getPosition() + Vec2{1, -1});
         }},
        {"nothing moved", [] {}},
        {"a sprite jumps across the window",
         [&] {
             sprites[4]->setPosition({250, 200});
         }},
        {"a sprite hidden", [&] { sprites[5]->setVisible(false); }},
        {"a sprite turned and half see-through",
         [&] {
             sprites[7]->setRotation(30);
             sprites[7]->setOpacity(128);
         }},
        {"frames sent faster than the server shows them",
         [&] {
             for (Sprite* s : sprites) s->setPosition(s->getPosition() + Vec2{3, 2});
         },
         7},
        {"the window made larger than its pictures", [&] { resize(400, 300); }},
        {"a move in the larger window",
         [&] {
             sprites[2]->setPosition({300, 250});
         }},
        {"the window made smaller again", [&] { resize(kWidth, kHeight); }},
        {"a move in the smaller window",
         [&] {
             sprites[2]->setPosition({100, 150});
         }},
        {"the window made larger, inside the pictures", [&] { resize(480, 360); }},
        {"the window shown whole again after an expose", [&] { renderer->showWholeNext(); }},
        {"the last moves",
         [&] {
             sprites[3]->setPosition({5, 5});
             sprites[0]->setPosition(sprites[0]->getPosition() + Vec2{-2, 0});
         },
         4},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.framesAtOnce; ++i) {
            // The change is made again before each frame: the step with 7 frames moves every
            // sprite by (3, 2) each time, (21, 14) in all. Only the last frame is compared.
            step.change();
            renderer->drawFrame(frame());
            renderer->present();
        }
        const std::vector<uint32_t> want = expected(width, height);
        ASSERT_FALSE(want.empty()) << step.what;
        // The frame was sent on the show's own connection: it reaches the screen a little later.
        std::vector<uint32_t> shown;
        // An empty picture differs from the wanted one, so the window is read at least once; the
        // wait comes only after a read that did not match.
        for (int tries = 0; tries < 200 && shown != want; ++tries) {
            if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            shown = onScreen(x, info.info.x11.window, width, height);
        }
        EXPECT_TRUE(shown == want) << "the window does not show the frame: " << step.what;
    }
    EXPECT_TRUE(renderer->drawsForX11());
    XCloseDisplay(x);
    // The renderer draws into the window, so it has to go first.
    renderer.reset();
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace engine::testing

#endif
