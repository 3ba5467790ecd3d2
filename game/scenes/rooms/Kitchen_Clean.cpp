/*
 * Feeds the kitchen level to Room_Clean as data: the constructor passes a plan of waste places,
 * five dirt lists, tools and build order, and the base class builds and runs the level from it.
 */
#include "game/scenes/rooms/Kitchen_Clean.h"

#include "game/scenes/rooms/room_tools.h"
#include "game/shared/globals.h"

namespace {
// The kitchen's water cleaner leaves the sounds playing at the end of its stage.
constexpr auto kKitchenTools = roomToolsWith(kWaterCleaner, &ToolSpec::endKeepsSounds, true);

const RoomPlan& kitchenPlan() {
    // Built on the first call and kept for the life of the program, so later scenes get the same
    // plan. The dirt lists have to stay in the order of kKitchenTools, because the frame pairs
    // tools[t - 1] with dirt[t - 1]; moving one list would give its stains to another tool.
    static const RoomPlan plan{
        .level = kLevelKitchen,
        // clang-format off
        .containers = {kRoomBin},
        .waste = {{{"KC_WestObj_%d.png", {
            {542, 70}, {618, 375}, {537, 398}, {125, 101}, {350, 425}, {717, 425}, {449, 425},
            {574, 137}, {758, 172}, {774, 84}, {700, 104}, {878, 111}, {283, 161}, {491, 145},
            {403, 21}, {522, 25}, {382, 151}, {134, 166}, {668, 55}, {9, 191}, {254, 94}}}}},
        .dirt = {
            {{"KC_GreenDurt_%d.png", {{813, 145}, {405, 492}, {904, 445}, {736, 315}}}},
            {{"KC_WellDurt_%d.png",  {{428, 640}, {146, 608}, {718, 610}, {186, 256}, {397, 255}}}},
            {{"KC_Web_%d.png",       {{20, 728}, {631, 672}, {38, 433}, {997, 733}}}},
            {{"KC_FoorDurt_%d.png",  {{247, 16}, {206, 148}, {408, 99}, {745, 13}}}},
            {{"KC_Water_%d.png",     {{611, 26}, {102, 16}, {458, 107}, {842, 36}, {316, 67}}}},
        },
        // clang-format on
        .tools = kKitchenTools,
        .toolBuildOrder = kRoomToolBuildOrder,
        .buildOrder =
            {
                row::background("KC_BG.png"),
                row::dirtOf({kWallSpray, kWaterCleaner, kBroom, kGreenSpray, kDuster}),
                row::wasteObjects(),
                row::containers(),
                row::toolTray(),
            },
        .praiseWhenBinned = true,
    };
    return plan;
}
}  // namespace

Kitchen_Clean::Kitchen_Clean() : Room_Clean(kitchenPlan()) {}

engine::Scene* Kitchen_Clean::createScene() {
    return createScreenScene<Kitchen_Clean>("Kitchen_Clean");
}
