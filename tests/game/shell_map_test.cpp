/*
 * Checks the level map: which pictures its icons show, what a tap on an icon or between icons
 * does, when the map asks for an ad, and how it leads back to the title screen. Most tests open
 * the map directly over a bare scene; those that depend on the title screen start the app and tap
 * play. Level data comes from the shared level table, whose rows count from 0 while the icons here
 * count from 1. Results are read from the trace, the globals and the sprites on screen.
 */
#include <array>
#include <fstream>
#include <string>

#include "engine/core/platform/log.h"
#include "game/screens/Level_Screen.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/screen_points.h"
#include "tests/game/support/shell_probe.h"

namespace {

using engine::Vec2;

class ShellMapTest : public GameTest {
  protected:
    // The map built while the engine runs, as the title screen builds it.
    void openMap() {
        // The bare scene gives the director something running to replace, and the single frame
        // makes the map the running scene.
        showScene(engine::Scene::create());
        engine::Director::instance().replaceScene(Level_Screen::createScene());
        host().frame();
    }
    void openMapReady() {
        openMap();
        // Just past the first second, in which the map ignores touches.
        wait(1.05);
    }
    // Takes the icon number from 1. It tries the dirty picture first and then the clean one, so it
    // finds the icon whether or not the level is done.
    engine::Sprite* icon(int n) {
        engine::Sprite* s = spriteShowing(levelRow(n - 1).dirtyIcon);
        return s ? s : spriteShowing(levelRow(n - 1).cleanIcon);
    }
};

TEST_F(ShellMapTest, IconsShowCleanPicturesForDoneLevelsOnly) {
    using Flags = std::array<bool, 6>;
    const Flags cases[] = {
        {false, false, true, false, false, false},
        {false, false, false, false, false, false},
        {true, true, true, true, true, true},
        {true, false, false, false, false, true},
    };
    for (const Flags& flags : cases) {
        // The flags are set before the map is built, so its icons are chosen from them. In the
        // first case only index 2 is set, so only icon 3 is clean. Flags has six entries, so
        // levelCount() must not exceed six.
        for (int level = 0; level < levelCount(); ++level) isLevel_Done[level] = flags[level];
        openMap();
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE("icon " + std::to_string(n));
            const LevelRow& row = levelRow(n - 1);
            engine::Sprite* s = spriteShowing(flags[n - 1] ? row.cleanIcon : row.dirtyIcon);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->getPosition(), levelRow(n - 1).icon);
            EXPECT_EQ(s->getOpacity(), 255);
        }
    }
}

TEST_F(ShellMapTest, AfterTheTitleScreenEveryLevelIsDirty) {
    // Level 2 is marked done both in the saved store and in the global array, so the dirty icons
    // at the end show that neither mark survives the title screen. The store path has to be set
    // before startApp().
    options.store = options.writable + "/store.json";
    std::ofstream(options.store) << R"({"isFirst": true, "isLevelDone2": true})";
    isLevel_Done[2] = true;
    startApp();
    wait(1.5);
    tap(kPlayButton);
    wait(0.45);
    ASSERT_EQ(runningSceneName(), "Level_Screen");
    for (int n = 1; n <= 6; ++n) EXPECT_NE(spriteShowing(levelRow(n - 1).dirtyIcon), nullptr) << n;
}

TEST_F(ShellMapTest, EveryBuildOfTheMapAsksForTheInterstitialOnItsFirstFrame) {
    startApp();
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        wait(1.5);
        tap(kPlayButton);
        wait(0.3);
        clearTrace();
        // Steps one frame at a time and stops on the very frame that brings the map, so the checks
        // can tell that frame from the next. The limit of 20 keeps a scene that never comes from
        // hanging the test.
        for (int i = 0; i < 20 && !traced("scene Level_Screen"); ++i) host().frame();
        ASSERT_TRUE(traced("scene Level_Screen fade 1.000"));
        EXPECT_FALSE(traced("ad-show \"gameover\""));
        host().frame();
        EXPECT_EQ(countTrace("ad-show \"gameover\""), 1);
        // Outlasts the map's one-second touch gate so that the home button responds.
        wait(1.1);
        tap(kMapHomeButton);
        wait(0.45);
        ASSERT_EQ(runningSceneName(), "Main_Screen");
    }
}

// Icons open their level's scene with a cross-fade once that scene is part of the game; until
// then the icon presses and nothing follows.
TEST_F(ShellMapTest, EachIconStoresItsLevelAndPanelLayout) {
    struct Case {
        int n;
        const char* scene;
        int how_open;
    };
    const Case cases[] = {{1, "Bedroom_Clean", 1},   {2, "Aquarium_Clean", 0},
                          {3, "Bath_Clean", 1},      {4, "DinningHall_Clean", 1},
                          {5, "Dish_Wash_Popup", 1}, {6, "Kitchen_Clean", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("icon " + std::to_string(c.n));
        resetGlobals();
        // Neither 7 nor 9 is an expected result in the table, so a value the game failed to set
        // cannot pass by luck.
        how_open = 7;
        selectedLevel = 9;
        openMapReady();
        clearTrace();

        tap(levelRow(c.n - 1).icon);
        EXPECT_TRUE(appearInOrder(traceLines(),
                                  {"sound \"tap button.mp3\"", "sound \"tool_particle.mp3\""}));
        // Unlike the home button, an icon leaves input on, so repeated taps do reach the map and
        // it has to ignore them itself.
        EXPECT_FALSE(traced("input off"));
        EXPECT_EQ(selectedLevel, c.n - 1);
        engine::ParticleSystem* sparkle = firstParticleSystem();
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sparkle->getPosition(), levelRow(c.n - 1).icon);
        EXPECT_EQ(sparkle->restarts(), 1);

        wait(0.1);
        tap(levelRow(c.n - 1).icon);  // still pressing: ignored
        EXPECT_EQ(countTrace("sound \"tool_particle.mp3\""), 1);

        // Together with the 0.1 above, this makes 0.45 seconds since the first tap.
        wait(0.35);
        if (traced("scene " + std::string(c.scene))) {
            EXPECT_TRUE(traced("scene " + std::string(c.scene) + " crossfade 1.000"));
            EXPECT_EQ(how_open, c.how_open);
        } else {
            EXPECT_FALSE(traced("scene ")) << trace();
            EXPECT_EQ(runningSceneName(), "Level_Screen");
            // The layout reads 1 for icon 2 as well here, although it must be 0 once that icon's
            // scene opens.
            EXPECT_EQ(how_open, 1);
            // The map still works.
            tap(levelRow(c.n - 1).icon);
            // The trace still holds the first press, so a count of 2 means that this tap was
            // accepted.
            EXPECT_EQ(countTrace("sound \"tool_particle.mp3\""), 2);
        }
    }
}

TEST_F(ShellMapTest, TouchesBetweenTheIconsDoNothing) {
    openMapReady();
    clearTrace();
    // Gaps between neighbouring icons, and open grass.
    for (Vec2 p : {Vec2{385, 459}, Vec2{641, 440}, Vec2{514, 321}, Vec2{364, 219}, Vec2{661, 219},
                   Vec2{950, 600}, Vec2{300, 700}})
        tap(p);
    wait(0.5);
    // Not one trace line may appear, not even a sound.
    EXPECT_EQ(trace(), "");

    // Compares each of the 15 pairs once. With no overlap between boxes, a touch can never belong
    // to two icons.
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
            EXPECT_FALSE(icon(a)->getBoundingBox().intersectsRect(icon(b)->getBoundingBox()))
                << a << " and " << b;
}

TEST_F(ShellMapTest, HomeButtonAndBackKeyReturnToTheTitleScreen) {
    struct Case {
        const char* name;
        double after;
        bool backKey;
        std::vector<std::string> first;
    };
    // Each wait ends 0.05 seconds after the gate for that kind of input: one second for touches,
    // two for the back key.
    const Case cases[] = {
        {"home button", 1.05, false, {"sound \"tap button.mp3\"", "input off"}},
        {"back key", 2.05, true, {"input off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openMap();
        wait(c.after);
        clearTrace();
        c.backKey ? back() : tap(kMapHomeButton);
        EXPECT_TRUE(appearInOrder(traceLines(), c.first));
        // Input goes off at once but the map is still running; the title screen replaces it only
        // during the wait that follows.
        EXPECT_EQ(runningSceneName(), "Level_Screen");
        wait(0.45);
        EXPECT_TRUE(traced("scene Main_Screen fade 1.000"));
        EXPECT_EQ(runningSceneName(), "Main_Screen");
    }
}

}  // namespace
