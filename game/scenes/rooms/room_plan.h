#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/scene/geometry.h"

// The rooms' facts live in their own namespace so that no other scene's table can merge
// with a same-named one at link time.
namespace rooms {

struct ToolSpec;

// What a room holds in the player's hand: a waste object, tool t (1 to the room's tool count)
// or the bedroom's toy. Tool t is button t, picture t and dirt list t: one index for all.
inline constexpr int kHoldingWaste = 0;
inline constexpr int kHoldingToy = 6;

// The node tag of an object that carries no container tag.
inline constexpr int kNoTag = -1;

// A list of numbered pictures ("%d" = 1 to the count) and where each one lies.
struct PictureList {
    const char* picture = nullptr;
    std::vector<engine::Vec2> places;
    int count() const { return static_cast<int>(places.size()); }
};

// The items one tool works on. Each item may carry an overlay picture, added right above it
// and hidden until the tool's work shows it (the dining hall's foam over a stain). A list can
// instead be the items of an earlier tool (the towel wipes the stains the spray foams).
struct DirtList {
    PictureList items;
    const char* overlay = nullptr;
    int sameItemsAsTool = 0;  // 0: items of its own
};

// Where a dropped object lands, in its container's coordinates: base + (a mod spreadX,
// b mod spreadY) for two fresh random numbers a and b; it shrinks to `scale` on the way.
struct Landing {
    engine::Vec2 base;
    int spreadX = 1;
    int spreadY = 1;
    float scale = 1;
};

// A container the waste goes into: a bin, or the dining hall's basket.
struct ContainerSpec {
    const char* picture;
    const char* front;            // a child drawn over the objects inside
    const char* shadow;           // a child drawn behind the container; null: none
    engine::Vec2 shadowAt;        // in the container's coordinates
    engine::Vec2 place;           // where it stands
    bool slidesIn;                // from `away` at the start, with the entry sound
    engine::Vec2 away;            // where it leaves to when the waste is all put away
    engine::Vec2 awayAfterOther;  // the same, when the last object went into another container
    int tag;                      // the node tag its objects carry
    engine::Vec2 arrowAt;         // the arrow at it on the first pick of one of its objects
    std::optional<engine::Vec2> sparkleAt;  // the sparkle of a drop; none: at the container
    Landing landing;
};

// Numbered waste objects that belong in one container (an index of RoomPlan::containers).
struct WasteGroup {
    PictureList objects;
    int container = 0;
};

// One row of a room's build order. The order of the rows is the drawing order of the layer's
// children at z-order 0.
struct BuildRow {
    enum class What {
        Background,    // `picture` scaled to the window at the centre
        Picture,       // `picture` scaled to the window at `at`; kept by the room when `own` != 0
        Dirt,          // the dirt lists of `tools`, item i of each in turn
        WasteObjects,  // the waste objects at their homes
        Containers,    // the bin (and the basket), with their fronts and shadows
        ToolTray,      // the tool buttons, the probe and the tools in hand
        Own,           // a part only this room has, built by the room (`own` names it)
    };
    What what;
    const char* picture = nullptr;
    engine::Vec2 at{};
    std::vector<int> tools{};
    int own = 0;
};

namespace row {
inline BuildRow background(const char* picture) {
    return {BuildRow::What::Background, picture};
}
inline BuildRow picture(const char* picture, engine::Vec2 at, int own = 0) {
    return {BuildRow::What::Picture, picture, at, {}, own};
}
// The dirt of the given tools, interleaved item by item.
inline BuildRow dirtOf(std::vector<int> tools) {
    return {BuildRow::What::Dirt, nullptr, {}, std::move(tools)};
}
inline BuildRow wasteObjects() {
    return {BuildRow::What::WasteObjects};
}
inline BuildRow containers() {
    return {BuildRow::What::Containers};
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
    std::vector<ContainerSpec> containers;  // the bin first
    std::vector<WasteGroup> waste;          // objects numbered on across the groups
    std::vector<DirtList> dirt;             // dirt list t - 1 is tool t's
    std::span<const ToolSpec> tools;        // tool t is row t - 1
    std::vector<int> toolBuildOrder;        // the order the tools in hand are added
    std::vector<BuildRow> buildOrder;
    bool quietAdListener = false;   // the ad plug-in gets the silent listener first
    bool handHintAtStart = true;    // a hand from the first object to the bin
    bool praiseWhenBinned = false;  // a praise voice for every object put away
    int heldZOrder = 10;            // an object in the hand
    // Objects start at z-order = their index, and a failed drop restacks every object still
    // lying about (West_Change_Zorde); otherwise they start at 0 and a failed one goes to 1.
    bool stackedByIndex = false;
};

}  // namespace rooms
