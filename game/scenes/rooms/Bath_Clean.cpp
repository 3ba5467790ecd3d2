/*
 * Describes the bathroom wholly as data: its bin, waste, dirt, tools and the order in which they
 * are built. Bath_Clean hands that plan to Room_Clean and overrides nothing, so the room's
 * behaviour comes from the frame. To change what the room shows or how it is layered, edit the
 * plan.
 */
#include "game/scenes/rooms/Bath_Clean.h"

#include "game/scenes/rooms/room_tools.h"
#include "game/shared/globals.h"

namespace {
const RoomPlan& bathPlan() {
    // Built on the first call and kept until the program ends, so the reference given to
    // Room_Clean stays valid for each later visit to the room.
    static const RoomPlan plan{
        .level = kLevelBathroom,
        // clang-format off
        .containers = {kRoomBin},
        .waste = {{{"BC_WestObj_%d.png", {
            {543, 69}, {167, 76}, {492, 144}, {403, 21}, {518, 22}, {379, 147},
            {270, 117}, {831, 63}, {669, 52}, {367, 199}, {377, 57}}}}},
        .dirt = {
            {{"BC_GreenDurt_%d.png", {{44, 314}, {161, 340}, {471, 564}, {452, 248},
                                     {471, 425}, {251, 363}, {182, 216}, {769, 122}}}},
            {{"BC_WallDurt_%d.png",  {{658, 382}, {195, 596}, {709, 561}}}},
            {{"BC_Web_%d.png",       {{138, 194}, {341, 646}, {991, 684}}}},
            {{"KC_FoorDurt_%d.png",  {{410, 98}, {205, 137}, {256, 10}, {741, 10}, {779, 131}}}},
            {{"BC_WaterDurt_%d.png", {{316, 68}, {103, 16}, {460, 108}, {841, 33}}}},
        },
        // clang-format on
        .tools = kRoomTools,
        .toolBuildOrder = kRoomToolBuildOrder,
        .buildOrder =
            {
                row::background("BC_BG.png"),
                row::dirtOf({kGreenSpray, kBroom, kWaterCleaner, kWallSpray, kDuster}),
                row::wasteObjects(),
                row::containers(),
                row::toolTray(),
            },
    };
    return plan;
}
}  // namespace

Bath_Clean::Bath_Clean() : Room_Clean(bathPlan()) {}

engine::Scene* Bath_Clean::createScene() {
    return createScreenScene<Bath_Clean>("Bath_Clean");
}
