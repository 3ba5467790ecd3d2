#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/node.h"
#include "game/app/autoplay.h"
#include "game/levels/level_table.h"
#include "game/scenes/level_scene.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/demo_finger.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "game/shared/scale_rule.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/monkey_scenes.h"
#include "tests/game/support/scene_monkey.h"

// A level the game does not have, added the way a new level is added: its own scene on the
// level scene base, its own slots, its own demo, and one row after the game's. Nothing else
// of the game is told about it.
namespace {

using engine::Vec2;

Hand_Indication* hnd_Tiny[2] = {};
setting_panel* stn_Tiny = nullptr;

const int kTinyLevel = static_cast<int>(gameLevels().size());
constexpr Vec2 kTinyIcon{880, 660};  // in the sky right of the house, clear of every icon
constexpr Vec2 kToyAt{512, 384};

// One toy to tap; the tap completes the level.
class Tiny_Clean : public LevelScene {
  public:
    static engine::Scene* createScene() { return createScreenScene<Tiny_Clean>("Tiny_Clean"); }
    Tiny_Clean() : LevelScene(kTinyLevel) {}

    bool init() override {
        if (!engine::Layer::init()) return false;
        buildPanelAndHints();
        toy = placeSprite(this, "BD_DirtToy_1.png", kToyAt);
        handBlink(toy->getPosition(), 0.1f);
        finishBuild();
        return true;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        if (toy->getOpacity() != 255 || !toy->getBoundingBox().containsPoint(touchPoint))
            return true;
        Tap_Sound();
        hint()->HideHand();
        toy->setOpacity(0);
        markLevelDone(0.1f);
        return true;
    }

  private:
    engine::Sprite* toy = nullptr;
};

bool playTiny(DemoFinger& finger) {
    finger.tap(kToyAt);
    finger.wait(0.5);
    return isLevel_Done[kTinyLevel];
}

void registerTinyLevel() {
    std::vector<LevelRow> rows(gameLevels().begin(), gameLevels().end());
    rows.push_back({kTinyLevel, "tiny", "Tiny_Clean", Tiny_Clean::createScene, kTinyIcon,
                    "LS_Icon_Dirt_1.png", "LS_Icon_Clean_1.png", hintSlots(hnd_Tiny, 1), &stn_Tiny,
                    PanelLayout::DownRight, playTiny});
    registerLevels(rows);
}

// The app starts with its own table; the extra row joins it right after.
class ExtraLevelTest : public GameTest {
  protected:
    void createApplication() override {
        GameTest::createApplication();
        registerTinyLevel();
    }
    bool shows(const std::string& scene) {
        return waitUntil([&] { return runningSceneName() == scene && inputReachesScene(); }, 10);
    }
};

TEST_F(ExtraLevelTest, ItsIconIsOnTheMapAndOpensItsSceneWhichCompletesIt) {
    startApp();
    ASSERT_TRUE(shows("Main_Screen"));
    wait(1.0);
    tap(kPlayButton);
    ASSERT_TRUE(shows("Level_Screen"));

    tap(kTinyIcon);
    ASSERT_TRUE(shows("Tiny_Clean"));
    EXPECT_TRUE(traced("scene Tiny_Clean crossfade 1.000"));
    EXPECT_EQ(how_open, static_cast<int>(PanelLayout::DownRight));
    ASSERT_NE(stn_Tiny, nullptr);
    ASSERT_NE(hnd_Tiny[0], nullptr);
    EXPECT_EQ(hnd_Tiny[1], nullptr);  // one slot filled, as its row says

    tap(kToyAt);
    EXPECT_TRUE(isLevel_Done[kTinyLevel]);
    EXPECT_TRUE(traced("store \"isLevelDone6\" true"));
    EXPECT_TRUE(stn_Tiny->settingsOpen);
}

TEST_F(ExtraLevelTest, TheSelfPlayingDemoPlaysItAfterTheGamesLevels) {
    startApp();
    ::testing::internal::CaptureStdout();
    const int status = runAutoplay(host());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("level 6 (tiny) completed"), std::string::npos) << out;
    EXPECT_NE(out.find("8 of 8 levels completed"), std::string::npos) << out;
}

// The monkey over the extra level, as over every level of the game.
class ExtraLevelMonkeyTest : public SceneMonkeyTest {
  protected:
    void createApplication() override {
        SceneMonkeyTest::createApplication();
        registerTinyLevel();
    }
};

TEST_P(ExtraLevelMonkeyTest, ChildCanNeitherStickNorBreakTheScene) {
    childCanNeitherStickNorBreakTheScene();
}

MonkeyScene tinyScene() {
    MonkeyScene scene;
    scene.name = "Tiny_Clean";
    scene.level = kTinyLevel;
    scene.icon = kTinyIcon;
    scene.demo = playTiny;
    return scene;
}

INSTANTIATE_TEST_SUITE_P(ExtraLevel, ExtraLevelMonkeyTest,
                         ::testing::ValuesIn(monkeyCases({tinyScene()})), monkeyCaseName);

}  // namespace
