/*
 * Sends script lines and taps to the running game and checks what its bridge to the shell does
 * with ads, praise voices and sharing. A test starts the app or shows a bare scene, triggers an
 * event, lets frames or time pass, then reads the trace, the shared globals and the running layer.
 * The banner tests that loop over cases reset the globals before starting the app again, so no
 * case sees flags left by the one before. Screens take input only after a delay, which is why
 * waits come before taps.
 */
#include <map>
#include <string>

#include "engine/core/platform/platform.h"
#include "game/app/java_stand_ins.h"
#include "game/levels/level_table.h"
#include "game/services/BridgeClass.h"
#include "game/shared/globals.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/screen_points.h"
#include "tests/game/support/shell_probe.h"

namespace {

class ShellBridgeTest : public GameTest {
  protected:
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
    // carries on with its next line.
    void script(const std::string& line) {
        std::string error;
        ASSERT_TRUE(host().runCommand(line, error)) << line << ": " << error;
    }
};

TEST_F(ShellBridgeTest, OnlyTheHomeBannerIsShown) {
    struct Case {
        const char* name;
        bool shown;
    };
    // The name must match exactly: "Home" differs only in case and "homepage" only starts with the
    // right word, and neither may show a banner.
    const Case cases[] = {{"home", true},
                          {"gameover", false},
                          {"rewarded", false},
                          {"Home", false},
                          {"homepage", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        startApp();
        clearTrace();
        script(std::string("ad-banner ") + c.name);
        EXPECT_EQ(adShown, c.shown);
        EXPECT_EQ(countTrace("ad-show \"home\""), c.shown ? 1 : 0);
        // Counts shows under any name, so a banner shown twice, or shown under a name other than
        // "home", fails here.
        EXPECT_EQ(countTrace("ad-show"), c.shown ? 1 : 0);
    }
}

TEST_F(ShellBridgeTest, ABannerSqueezesTheScreenTowardsItsTopEdge) {
    // The frame is 720 high and the banner 90, so the screen keeps 1 - 90 / 720 = 0.875 of its
    // height.
    options.frameSize = {1280, 720};
    startApp();
    wait(1.5);
    script("ad-available home yes");
    script("ad-height 90");
    script("ad-banner home");
    host().frame();

    EXPECT_FLOAT_EQ(BridgeClass::scaleMyView(), 0.875f);
    engine::Layer* screen = runningLayer();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.875f);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    const engine::Rect box = screen->getBoundingBox();
    // The top edge stays at 768 while the height becomes 768 * 0.875 = 672, which puts the lower
    // edge at 768 - 672 = 96. The width is untouched.
    EXPECT_FLOAT_EQ(box.maxY(), 768);
    EXPECT_FLOAT_EQ(box.minY(), 96);
    EXPECT_FLOAT_EQ(box.size.width, 1024);

    // The play button is drawn lower now, and taken where it is drawn.
    clearTrace();
    tap({695, 300});
    EXPECT_FALSE(traced("sound \"MS_button.mp3\""));
    // The button's unsqueezed y is 367, or 401 from the top edge; squeezed, that distance is
    // 350.875, so the tap lands at y 417.125.
    tap({695, 768 - (768 - 367) * 0.875f});
    EXPECT_TRUE(traced("sound \"MS_button.mp3\""));

    // The map that follows is squeezed from its first frame.
    wait(0.45);
    ASSERT_EQ(runningSceneName(), "Level_Screen");
    EXPECT_FLOAT_EQ(runningLayer()->getScaleY(), 0.875f);
}

TEST_F(ShellBridgeTest, WithoutAShownAvailableBannerScreensKeepTheirHeight) {
    struct Case {
        const char* name;
        bool available;
        bool received;
        float scale;
    };
    // The scale drops only when the banner is available and its event has also arrived; either one
    // alone leaves the full height.
    const Case cases[] = {
        {"available and shown", true, true, 0.875f},
        {"never received", true, false, 1.0f},
        {"shown, then no longer available", false, true, 1.0f},
        {"nothing", false, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        // The plugin is one shared instance, so each case clears what the last one left in it.
        engine::AdPlugin::instance().reset();
        options.frameSize = {1280, 720};
        startApp();
        script("ad-height 90");
        script(std::string("ad-available home ") + (c.available ? "yes" : "no"));
        if (c.received) script("ad-banner home");
        host().frame();
        EXPECT_EQ(BridgeClass::scaleMyView(), c.scale);
        // This flag follows availability alone: in the "never received" case it is true while the
        // scale stays 1.
        EXPECT_EQ(BridgeClass::isAdShowing, c.available);
        EXPECT_EQ(runningLayer()->getScaleY(), c.scale);
    }
}

TEST_F(ShellBridgeTest, AfterTheDiningHallABannerWaitsForTheNextTitleScreen) {
    startApp();
    EXPECT_TRUE(traced("ad-listener bridge"));
    // Kept so that the listener set after the return home can be compared with this one by
    // address.
    engine::AdListener* bridge = engine::AdPlugin::instance().listener();
    ASSERT_NE(bridge, nullptr);

    // Title screen, level map, dining hall (icon 4).
    wait(1.5);
    tap(kPlayButton);
    wait(1.5);
    ASSERT_EQ(runningSceneName(), "Level_Screen");
    tap(levelRow(kLevelDiningHall).icon);
    wait(0.5);
    ASSERT_EQ(runningSceneName(), "DinningHall_Clean");
    EXPECT_TRUE(traced("ad-listener silent"));
    script("ad-banner home");
    EXPECT_FALSE(traced("ad-show \"home\""));
    EXPECT_FALSE(adShown);

    // Back to the map: still silent there.
    wait(2.5);
    // The wait before this outlasts the two seconds in which a new screen ignores the back key.
    back();
    wait(1.5);
    ASSERT_EQ(runningSceneName(), "Level_Screen");
    script("ad-banner home");
    EXPECT_FALSE(traced("ad-show \"home\""));

    // Home: a new title screen sets the one bridge listener again.
    tap(kMapHomeButton);
    wait(0.45);
    ASSERT_EQ(runningSceneName(), "Main_Screen");
    // The trace has not been cleared since the app started, so the two entries are the first title
    // screen's and the new one's.
    EXPECT_EQ(countTrace("ad-listener bridge"), 2);
    EXPECT_EQ(engine::AdPlugin::instance().listener(), bridge);
    script("ad-banner home");
    EXPECT_TRUE(traced("ad-show \"home\""));
    EXPECT_TRUE(adShown);
}

TEST_F(ShellBridgeTest, PraiseVoicesAreDrawnEvenly) {
    showScene(engine::Scene::create());
    const char* voices[] = {"perfect.mp3",   "Vary_Good.mp3", "Well_Done.mp3", "amzing.mp3",
                            "Excellent.mp3", "GOOD_JOB.mp3",  "owsome.mp3"};
    constexpr int kDraws = 7000;
    for (int i = 0; i < kDraws; ++i) BridgeClass::Appriciation();
    int total = 0;
    for (const char* voice : voices) {
        const int n = countTrace(std::string("sound \"") + voice + "\" -> ");
        // Each voice is expected 1000 times. For 7000 even draws the standard deviation is about
        // 29, so a margin of 150 is roughly five deviations and chance alone will hardly ever fail
        // it.
        EXPECT_NEAR(n, kDraws / 7, 150) << voice;
        total += n;
    }
    // The seven counts must add up to every draw, so a draw that played nothing or some other file
    // would show.
    EXPECT_EQ(total, kDraws);
    EXPECT_FALSE(traced(" loop"));
}

TEST_F(ShellBridgeTest, ShareCallsTheActivityWithTheBareFileName) {
    for (bool activityHasShare : {true, false}) {
        SCOPED_TRACE(activityHasShare ? "share found" : "share not found");
        // Drops the method registered in the first pass; otherwise the "not found" case would
        // still find it.
        engine::JavaBridge::instance().reset();
        if (activityHasShare) registerJavaStandIns();
        showScene(engine::Scene::create());
        clearTrace();
        BridgeClass::ShareMyImage();
        std::vector<std::string> expected = {"log \"Share Image Android JNI\"",
                                             "log \"Share Image Android\""};
        if (activityHasShare)
            expected.push_back("java \"ShareImageAndroidJNI\" \"ScreenShot.png\"");
        EXPECT_TRUE(appearInOrder(traceLines(), expected)) << trace();
        // Matches a call to any Java method, so without the share method the bridge must make no
        // call at all.
        EXPECT_EQ(countTrace("java "), activityHasShare ? 1 : 0);
    }
}

}  // namespace
