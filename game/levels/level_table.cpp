/*
 * Holds the constant table that describes each level: its scene factory, map and status icons,
 * hint and panel slots, panel layout and demo player. `gameLevels` hands the rows out as a
 * read-only view, and a compile-time check guards them, so a bad row stops the build instead of
 * failing in play. The dish washing row has no hint slots and a null panel slot, so code that
 * walks the table must allow for both.
 */
#include "game/levels/level_table.h"

#include <iterator>

#include "game/scenes/aquarium/Aquarium_Clean.h"
#include "game/scenes/aquarium/aquarium_autoplay.h"
#include "game/scenes/dishes/dish_autoplay.h"
#include "game/scenes/rooms/Bath_Clean.h"
#include "game/scenes/rooms/Bedroom_Clean.h"
#include "game/scenes/rooms/DinningHall_Clean.h"
#include "game/scenes/rooms/Kitchen_Clean.h"
#include "game/scenes/rooms/room_autoplay.h"
#include "game/screens/Dish_Wash_Popup.h"
#include "game/shared/globals.h"

namespace {

constexpr PanelLayout kPanelAlongTop = PanelLayout::AlongTop;
constexpr PanelLayout kPanelDownLeft = PanelLayout::DownLeft;

// clang-format off
constexpr LevelRow kLevels[] = {
    // level            place       scene                factory                        map icon    dirty icon              clean icon               hint slots                        panel slot          panel layout    demo
    {kLevelBedroom,     "bedroom",  "Bedroom_Clean",     Bedroom_Clean::createScene,     {256, 459}, "LS_Icon_Dirt_1.png", "LS_Icon_Clean_1.png", hintSlots(hnd_BedroomClean, 12),  &stn_BedroomClean,  kPanelDownLeft, playRunningRoom},
    {kLevelAquarium,    "aquarium", "Aquarium_Clean",    Aquarium_Clean::createScene,    {514, 419}, "LS_Icon_Dirt_2.png", "LS_Icon_Clean_2.png", hintSlots(hnd_AquariumClean, 12), &stn_AquariumClean, kPanelAlongTop, playRunningAquarium},
    {kLevelBathroom,    "bathroom", "Bath_Clean",        Bath_Clean::createScene,        {769, 458}, "LS_Icon_Dirt_3.png", "LS_Icon_Clean_3.png", hintSlots(hnd_Bath, 10),          &stn_Bath,          kPanelDownLeft, playRunningRoom},
    {kLevelDiningHall,  "dining",   "DinningHall_Clean", DinningHall_Clean::createScene, {215, 219}, "LS_Icon_Dirt_4.png", "LS_Icon_Clean_4.png", hintSlots(hnd_DinningHall, 12),  &stn_DinningHall,   kPanelDownLeft, playRunningRoom},
    {kLevelDishWashing, "dishes",   "Dish_Wash_Popup",   Dish_Wash_Popup::createScene,   {513, 224}, "LS_Icon_Dirt_5.png", "LS_Icon_Clean_5.png", {},                               nullptr,            kPanelDownLeft, playDishWashing},
    {kLevelKitchen,     "kitchen",  "Kitchen_Clean",     Kitchen_Clean::createScene,     {810, 219}, "LS_Icon_Dirt_6.png", "LS_Icon_Clean_6.png", hintSlots(hnd_Kitchen, 5),        &stn_Kitchen,       kPanelDownLeft, playRunningRoom},
};
// clang-format on

constexpr bool rowsAreSound() {
    for (int i = 0; i < static_cast<int>(std::size(kLevels)); ++i) {
        const LevelRow& r = kLevels[i];
        // Code may index the table by level number, so a new row goes at the position equal to its
        // level constant.
        if (r.level != i) return false;  // row i is level i
        // For example, the bathroom row asks for 10 hints and passes only if `hnd_Bath` has room
        // for at least 10.
        if (r.hints.count > r.hints.capacity) return false;
    }
    return true;
}
static_assert(rowsAreSound(), "rows in level order, hint counts within their arrays");

}  // namespace

// The span points at static storage, so it stays valid for the whole run and callers may keep it.
std::span<const LevelRow> gameLevels() {
    return kLevels;
}
