// No screen does heap work in a steady frame, idle or while a finger drags: the title, the
// level map and every built level of the level table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scenes/dishes/dish_autoplay.h"
#include "game/scenes/rooms/room_frame.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "tests/engine/support/allocation_count.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/screen_points.h"

namespace {

using engine::Vec2;
using engine::testing_support::AllocationCount;

struct Screen {
    std::string name;
    std::string scene;       // the running scene's name once there
    std::vector<Vec2> taps;  // from the title screen, each followed by the screen's arrival
};

std::vector<Screen> screens() {
    std::vector<Screen> all{{"title", "Main_Screen", {}},
                            {"level_map", "Level_Screen", {kPlayButton}}};
    for (const LevelRow& row : levelRows())
        if (row.create) all.push_back({row.place, row.scene, {kPlayButton, row.icon}});
    const Vec2 dishes = levelRow(kLevelDishWashing).icon;
    for (const DishMode& mode : dishModes())
        all.push_back({mode.name, mode.scene, {kPlayButton, dishes, mode.button}});
    return all;
}

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

class SteadyFrameTest : public GameTest, public ::testing::WithParamInterface<Screen> {
  protected:
    // A room's first waste object (held by the finger); elsewhere a spot no screen uses (the
    // bottom left corner: the dish chooser's pictures fill most of its right half).
    Vec2 holdPoint() const {
        for (engine::Node* child : runningScene()->getChildren())
            if (auto* room = dynamic_cast<Room_Clean*>(child))
                return room->wasteObject(0)->getPosition();
        return {20, 20};
    }
};

TEST_P(SteadyFrameTest, RunsIdleAndDraggedFramesWithoutAllocating) {
    if (!AllocationCount::available())
        GTEST_SKIP() << "allocations are counted in sanitizer builds";
    const Screen& screen = GetParam();
    startApp();
    wait(3);
    for (Vec2 at : screen.taps) {
        tap(at);
        wait(3.5);
    }
    ASSERT_EQ(runningSceneName(), screen.scene);
    AllocationCount count;
    wait(0.5);  // what the screen starts has settled
    count.start();
    wait(1);
    EXPECT_EQ(count.stop(), 0u) << "idle";

    const Vec2 at = holdPoint();
    press(at);
    auto dragFrame = [&](int i) {
        slide({at.x + static_cast<float>(i % 2 ? 15 : -15), at.y + 10});
    };
    for (int i = 0; i < 10; ++i) dragFrame(i);
    count.start();
    for (int i = 0; i < 60; ++i) dragFrame(i);
    EXPECT_EQ(count.stop(), 0u) << "dragging";
    lift();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, SteadyFrameTest, ::testing::ValuesIn(screens()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
