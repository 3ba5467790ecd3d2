/*
 * Plays the hand washing level the way a child reaches it: title, map, chooser, eight plates, and
 * back to the map from the completion panel. Each change of scene is waited out with takesTouches
 * before the play goes on.
 */
#include <string>

#include "engine/core/scene/director.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "tests/game/dish_fixture.h"
#include "tests/game/support/screen_points.h"

namespace {

using engine::Vec2;

constexpr Vec2 kHandPicture{778, 233};

class DishLevelTest : public HandDishTest {
  protected:
    bool takesTouches(const char* name) {
        return waitUntil(
            [&] {
                // The name alone does not do: the dispatcher must be on and the transition over as
                // well, or the next tap could be lost.
                return runningSceneName() == name &&
                       engine::Director::instance().getEventDispatcher().isEnabled() &&
                       !engine::Director::instance().isTransitionRunning();
            },
            5);
    }
};

TEST_F(DishLevelTest, HandWashingPlaysFromTheMapThroughTheChooserAndTheMapThenShowsIconFiveClean) {
    startApp();
    ASSERT_TRUE(takesTouches("Main_Screen"));
    wait(1.0);
    tap(kPlayButton);
    ASSERT_TRUE(takesTouches("Level_Screen"));

    const Vec2 icon = levelRow(kLevelDishWashing).icon;
    tap(icon);
    ASSERT_TRUE(takesTouches("Dish_Wash_Popup"));
    EXPECT_TRUE(traced("scene Dish_Wash_Popup crossfade 1.000"));
    tap(kHandPicture);
    ASSERT_TRUE(takesTouches("Hand_Dishwash"));

    for (int i = 0; i < Hand_Dishwash::kPlateCount; ++i) washOnePlate();
    EXPECT_TRUE(traced("store \"isLevelDone4\" true"));

    wait(1.0);
    tap(kPanelLevelMapButton);
    ASSERT_TRUE(takesTouches("Level_Screen"));
    // Only the dump may be counted, and in it exactly one clean icon: level index 4 has picture 5.
    clearTrace();
    host().dump();
    EXPECT_TRUE(traced("\"LS_Icon_Clean_5.png\""));
    EXPECT_EQ(countTrace("\"LS_Icon_Clean_"), 1);
}

}  // namespace
