#pragma once

#include <vector>

#include "engine/core/geometry.h"

// What a room holds in the player's hand: a waste object, one of the five tools, or a toy.
enum RoomTool : int {
    kHoldingWaste = 0,
    kGreenSpray = 1,
    kWallSpray = 2,
    kDuster = 3,
    kBroom = 4,
    kWaterCleaner = 5,
    kHoldingToy = 6,
};
inline constexpr int kToolCount = 5;

// The five kinds of dirt, one per tool: tool t cleans kind t - 1.
enum DirtKind : int { kGreenDirt = 0, kWallDirt, kCobweb, kFloorDirt, kWetPatch };
inline constexpr int kDirtKindCount = 5;
inline constexpr int toolFor(DirtKind kind) {
    return kind + 1;
}

// A list of numbered pictures ("%d" = 1 to the count) and where each one lies.
struct PictureList {
    const char* picture = nullptr;
    std::vector<engine::Vec2> places;
    int count() const { return static_cast<int>(places.size()); }
};

// One row of a room's build order. The order of the rows is the drawing order of the layer's
// children at z-order 0.
struct BuildRow {
    enum class What {
        Background,    // `picture` scaled to the window at the centre
        Picture,       // `picture` scaled to the window at `at`; kept by the room when `own` != 0
        Dirt,          // the dirt lists, item i of each kind of `interleave` in turn
        WasteObjects,  // the waste objects at their homes
        Bin,           // the bin sliding in, its front and its shadow
        ToolTray,      // the tool buttons, the probe and the five tools in hand
        Own,           // a part only this room has, built by the room (`own` names it)
    };
    What what;
    const char* picture = nullptr;
    engine::Vec2 at{};
    std::vector<DirtKind> interleave{};
    int own = 0;
};

namespace row {
inline BuildRow background(const char* picture) {
    return {BuildRow::What::Background, picture};
}
inline BuildRow picture(const char* picture, engine::Vec2 at, int own = 0) {
    return {BuildRow::What::Picture, picture, at, {}, own};
}
inline BuildRow dirt(std::vector<DirtKind> interleave) {
    return {BuildRow::What::Dirt, nullptr, {}, std::move(interleave)};
}
inline BuildRow wasteObjects() {
    return {BuildRow::What::WasteObjects};
}
inline BuildRow bin() {
    return {BuildRow::What::Bin};
}
inline BuildRow toolTray() {
    return {BuildRow::What::ToolTray};
}
inline BuildRow own(int part) {
    return {BuildRow::What::Own, nullptr, {}, {}, part};
}
}  // namespace row

// Everything that tells one room from another, as data.
struct RoomPlan {
    int level = 0;  // the level table's row: its "isLevelDone%d", hint slots and panel slot
    PictureList waste;
    PictureList dirt[kDirtKindCount];  // by DirtKind
    std::vector<BuildRow> buildOrder;
    int cobwebArrowRotation = 30;
    bool praiseWhenBinned = false;
    bool waterStageStopsSounds = true;
};
