#pragma once

#include <array>
#include <cstdint>

#include "engine/core/scene/geometry.h"
#include "game/scenes/opacity.h"

// The facts of the dish-washing machine level: where each item waits and shows, its pictures,
// the opacity codes that are the items' and the door's states, and the hint and wash figures.
namespace machine {

constexpr int kItemCount = 8;

// Item i: its place in the basket (design points) and its slot inside the machine (the
// machine's own coordinates).
struct ItemPlace {
    engine::Vec2 basketPos;
    engine::Vec2 machineSlotPos;
};
// clang-format off
inline constexpr std::array<ItemPlace, kItemCount> kItemPlaces{{
    //  basketPos     machineSlotPos
    {{292, 122},    {373, 263}},
    {{248, 118},    {471, 255}},
    {{200,  78},    {377, 125}},
    {{ 97, 135},    {432, 119}},
    {{156, 134},    {327, 217}},
    {{191, 121},    {454,  86}},
    {{193, 147},    {365,  89}},
    {{267,  94},    {498, 213}},
}};
// clang-format on

// Item i always shows picture number i + 1.
inline constexpr const char* kBasketDirtPicture = "MD_BasketDirt_Items_%d.png";
inline constexpr const char* kMachineDirtPicture = "MD_MachineDirt_Items_%d.png";
inline constexpr const char* kMachineCleanPicture = "MD_MachineClean_Items_%d.png";
inline constexpr const char* kBasketCleanPicture = "MD_BasketClean_Items_%d.png";
inline constexpr const char* kDoorOpenPicture = "MD_Door_Opan.png";
inline constexpr const char* kDoorClosedPicture = "MD_Door_Close.png";

// Opacity is state (game/scenes/opacity.h). A basket item: kActive to be taken, kGone while
// taken or loaded, kLocked once back clean. A machine slot: kGone empty, kActive loaded (and
// taken out once unloading has begun). The door: kDone waiting, kActive to be closed (all
// eight in), kWashed to be opened (the wash is over).

// Build positions (design points; the machine's children in the machine's coordinates).
inline constexpr engine::Vec2 kMachineAt{650, 308};
inline constexpr engine::Vec2 kMachineUpAt{299, 192};
inline constexpr engine::Vec2 kDoorAt{297, 191};
inline constexpr engine::Vec2 kLoadZoneAt{730, 282};
inline constexpr engine::Vec2 kBasketAt{193, 138};

// The hand: from the basket into the machine, onto the open door, onto the closed door.
inline constexpr engine::Vec2 kIntoMachineHint{771, 258};
inline constexpr engine::Vec2 kCloseDoorHint{426, 260};
inline constexpr engine::Vec2 kOpenDoorHint{804, 258};

// The wash: wobbles of squash and stretch, each way over one step.
inline constexpr double kWashDelay = 0.5;
inline constexpr int kWobbles = 5;
inline constexpr double kWobbleStep = 0.2;
inline constexpr float kStretch = 1.1f;
inline constexpr float kSquash = 0.9f;

// Moves: eight loads, then eight unloads.
inline constexpr int kLoadsDone = kItemCount;
inline constexpr int kAllMovesDone = 2 * kItemCount;

// A release: input off for this long; a missed drop slides back and its source fades in.
inline constexpr float kInputGapAfterRelease = 0.2f;
inline constexpr double kSlideBack = 0.2;
inline constexpr double kFadeBack = 0.1;

}  // namespace machine
