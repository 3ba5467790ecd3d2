#include "engine/sdl/window_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/platform/platform.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/name_overlay.h"
#include "engine/sdl/band_workers.h"
#include "engine/sdl/desktop_activity.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

class WindowHostTest : public SdlTest {
  protected:
    HostOptions windowOptions(const std::string& script) {
        std::ofstream(dir() + "/script.txt") << script;
        HostOptions o;
        o.script = dir() + "/script.txt";
        o.writable = dir() + "/writable";
        o.store = dir() + "/store.json";
        o.frameSize = {640, 480};
        return o;
    }
};

TEST_F(WindowHostTest, DummyVideoDriverCountsAsNoDisplay) {
    std::string why;
    EXPECT_FALSE(windowSystemAvailable(why));
    EXPECT_NE(why.find("dummy"), std::string::npos) << why;
}

// SDL's dummy driver still makes a window with a software surface, so the whole loop runs.
TEST_F(WindowHostTest, ScriptRunsRealFramesInTheWindowAndItsScreenshotIsTheWindowFrame) {
    writeSolidPng(dir(), "red.png", 100, 100, {255, 0, 0, 255});
    app.build = [] {
        Scene* scene = Scene::create();
        Sprite* s = Sprite::create("red.png");
        s->setPosition(200, 300);
        scene->addChild(s);
        return scene;
    };
    const int status =
        runWindow(app, windowOptions("wait 0.1\nscreenshot " + dir() + "/window.png\nquit\n"));
    EXPECT_EQ(status, 0);
    Picture shot = Picture::load(dir() + "/window.png");
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    EXPECT_EQ(shot.at(200, 300).r, 255);
    EXPECT_EQ(shot.at(600, 300).r, 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir() + "/writable"));
}

// As headless: the run ends with the script, whether it quits or not.
TEST_F(WindowHostTest, AScriptWithoutQuitEndsTheWindowRunWithStatusZero) {
    app.build = [] { return Scene::create(); };
    EXPECT_EQ(runWindow(app, windowOptions("wait 0.05\necho done\n")), 0);
}

// The demo plays through the driver it is given, in the window's frames; its status is the
// run's.
TEST_F(WindowHostTest, WhatPlaysItselfRunsInTheWindowsFramesAndGivesTheStatus) {
    app.build = [] { return Scene::create(); };
    HostOptions options = windowOptions("");
    options.script.clear();
    int frames = 0;
    const auto play = [&frames](FrameDriver& driver) {
        for (; frames < 6 && !driver.quitRequested(); ++frames) driver.frame();
        return 7;
    };
    EXPECT_EQ(runWindow(app, options, {}, play), 7);
    EXPECT_EQ(frames, 6);
}

// Frames that take a small part of their interval are drawn on one thread (waking more costs
// more than it saves); the drawing threads are as they were once the window closes.
TEST_F(WindowHostTest, SmallFramesAreDrawnOnOneThreadAndTheThreadsAreGivenBackAfter) {
    BandWorkers& workers = BandWorkers::instance();
    const int machine = workers.bands();
    workers.setBands(4);
    app.build = [] { return Scene::create(); };
    HostOptions options = windowOptions("");
    options.script.clear();
    int during = 0;
    const auto play = [&](FrameDriver& driver) {
        for (int i = 0; i < 3; ++i) driver.frame();
        during = workers.bands();
        return 0;
    };
    EXPECT_EQ(runWindow(app, options, {}, play), 0);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(workers.bands(), 4);
    workers.setBands(machine);
}

// A window draws and shows a frame only when its picture can differ from the one on screen.
// Each screen runs one second (60 frames) of a script's `wait`.
TEST_F(WindowHostTest, AWindowShowsOnlyTheFramesInWhichSomethingMoved) {
    writeSolidPng(dir(), "red.png", 40, 40, {255, 0, 0, 255});
    struct Case {
        const char* what;
        std::function<void(Scene*, Sprite*)> set;
        uint64_t fewest, most;  // frames shown
    };
    const Case cases[] = {
        {"nothing moves, a per-frame timer sets what is already set",
         [](Scene* scene, Sprite* s) {
             scene->scheduleUpdate([s](float) { s->setOpacity(255); }, "same");
         },
         1, 2},
        {"an action runs for ever",
         [](Scene*, Sprite* s) { s->runAction(repeatForever(rotateBy(1, 90))); }, 59, 61},
        {"a timer moves the sprite once",
         [](Scene* scene, Sprite* s) {
             scene->scheduleOnce([s] { s->setPosition(300, 300); }, 0.5f, "move");
         },
         2, 3},
        {"a timer turns the name overlay on",
         [](Scene* scene, Sprite*) {
             scene->scheduleOnce([] { showNameOverlay(true); }, 0.5f, "names");
         },
         2, 3},
        {"a per-frame timer turns the sprite",
         [](Scene* scene, Sprite* s) {
             scene->scheduleUpdate([s](float) { s->setRotation(s->getRotation() + 1); }, "turn");
         },
         59, 61},
        {"a fade-in to the next screen",
         [](Scene*, Sprite* s) {
             s->scheduleOnce(
                 [] {
                     Director::instance().replaceScene(Scene::create(), TransitionKind::Fade, 0.5);
                 },
                 0.2f, "next");
         },
         30, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.build = [&c] {
            Scene* scene = Scene::create();
            Sprite* s = Sprite::create("red.png");
            s->setPosition(200, 300);
            scene->addChild(s);
            c.set(scene, s);
            return scene;
        };
        ASSERT_EQ(runWindow(app, windowOptions("wait 1\nquit\n")), 0);
        const WindowCounts counts = lastWindowCounts();
        EXPECT_GE(counts.frames, 60u);
        EXPECT_GE(counts.shown, c.fewest);
        EXPECT_LE(counts.shown, c.most);
        showNameOverlay(false);
        Director::instance().reset();
    }
}

TEST_F(WindowHostTest, BadScriptLineEndsTheWindowWithStatusTwo) {
    app.build = [] { return Scene::create(); };
    EXPECT_EQ(runWindow(app, windowOptions("wait 0.05\nfly away\n")), 2);
}

TEST_F(WindowHostTest, DesktopActivityAnswersTheGamesJavaCalls) {
    installDesktopActivity("org/example/Activity");
    JavaBridge& bridge = JavaBridge::instance();
    EXPECT_TRUE(bridge.hasStaticMethod("org/example/Activity", "popup1", "()V"));
    Platform::instance().setWritablePath(dir());
    EXPECT_TRUE(bridge.callStaticVoid("org/example/Activity", "ShareImageAndroidJNI",
                                      "(Ljava/lang/String;)V", std::string("ScreenShot.png")));
    trace::flush();
    EXPECT_NE(trace().find("share: the screenshot lies at " + dir() + "/ScreenShot.png"),
              std::string::npos)
        << trace();
    // No message box can open under the dummy driver: the prompt says so and the game goes on.
    EXPECT_TRUE(bridge.callStaticVoid("org/example/Activity", "popup1", "()V"));
    EXPECT_FALSE(Director::instance().hasEnded());
}

}  // namespace
}  // namespace engine::testing
