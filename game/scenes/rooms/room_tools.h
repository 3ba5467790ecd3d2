#pragma once

#include <array>

#include "engine/core/scene/geometry.h"
#include "game/scenes/rooms/room_frame.h"
#include "game/scenes/rooms/room_plan.h"

namespace rooms {

// What a tool does to an item of its list on each move over it.
enum class ToolWork {
    Fade,  // takes 5 of opacity (and of its overlay); below 11 the item is clean (0)
    Foam,  // an untouched item (255) turns 254 and shows its overlay
};

// A tool's dirt check, the member the touch-moved handler runs while the tool is held.
using DirtCheck = void (Room_Clean::*)();

// One row of a room's tool table: everything a tool does, from its button to the end of its
// stage.
struct ToolSpec {
    const char* picture;     // the tool in hand
    engine::Vec2 anchor;     // where the finger holds it
    int zOrder;              // of the tool in hand
    float rockStep;          // seconds per step of its rocking; 0: it does not rock
    bool probesWithTip;      // false: the tool's own box is its working end
    engine::Vec2 tipOffset;  // the probe's place from the finger, design points
    const char* icon;        // its picture on the button
    engine::Vec2 iconAt;     // in the button's coordinates
    engine::Vec2 home;       // the button's place in the tray
    const char* pickSound;   // looping while held; null: none
    const char* jetFile;     // a jet inside the tool; null: none
    engine::Vec2 jetAt;      // in the tool's own coordinates
    const char* moveSound;   // played again while the tool moves, at most every...
    float moveSoundEvery;    // ... this many seconds; null sound: none
    ToolWork work;
    int arrowRotation;        // of the hint arrows at its items
    bool parksProbeAtEnd;     // the probe leaves when its stage ends
    bool endKeepsSounds;      // the end of its stage leaves the sounds playing
    bool stageCountsToLevel;  // its stage is one of those that finish the level
    DirtCheck check;          // runs on every move while it is held
};

// The tools of the bathroom, bedroom and kitchen.
enum RoomTool : int { kGreenSpray = 1, kWallSpray, kDuster, kBroom, kWaterCleaner };

// clang-format off
inline constexpr std::array<ToolSpec, 5> kRoomTools{{
    // picture                anchor        z   rock  tip    offset      button icon         at        home        sound when picked              jet               jet at      sound while moving    work            arrow  park   keep   counts  check
    {"KC_Green _Dirt.png",    {0.5f, 0},    10, 0,    true,  {-20, 100}, "KC_ToolObj_1.png", {46, 62}, {960, 646}, "Mouth Spray.mp3",             "fountain.plist", {60, 128},  nullptr,          0,     ToolWork::Fade, 30,    false, false, true,   &Room_Clean::Green_Check},
    {"KC_Wall_spray.png",     {0.5f, 0},    10, 0,    true,  {-30, 110}, "KC_ToolObj_2.png", {46, 69}, {960, 525}, "Mouth Spray.mp3",             "fountain.plist", {97, 153},  nullptr,          0,     ToolWork::Fade, 30,    false, false, true,   &Room_Clean::WallDurt_Check},
    {"KC_Use_dust_tool.png",  {0.2f, 0},    10, 0.1f, false, {},         "KC_ToolObj_3.png", {44, 60}, {960, 403}, "Web_Clean.mp3",               nullptr,          {},         nullptr,          0,     ToolWork::Fade, 30,    false, false, true,   &Room_Clean::Web_Check},
    {"KC_Use_broom.png",      {0.7f, 0.6f}, 10, 0.2f, true,  {-20, -200},"KC_ToolObj_4.png", {56, 73}, {960, 282}, "living_room_brush_sweep.mp3", nullptr,          {},         nullptr,          0,     ToolWork::Fade, 30,    true,  false, true,   &Room_Clean::Floor_Check},
    {"KC_Water_cleaner.png",  {0.3f, 0.6f}, 10, 0,    true,  {20, -160}, "KC_ToolObj_5.png", {53, 69}, {960, 159}, nullptr,                       nullptr,          {},         "WaterClean.mp3", 3.39f, ToolWork::Fade, 30,    true,  false, true,   &Room_Clean::Water_Check},
}};
// clang-format on

// The order in which the rooms add their tools in hand (it fixes their drawing order).
inline const std::vector<int> kRoomToolBuildOrder{kDuster, kBroom, kWaterCleaner, kGreenSpray,
                                                  kWallSpray};

// The rooms' tool table with one column of one tool changed.
template <typename T>
constexpr std::array<ToolSpec, 5> roomToolsWith(int tool, T ToolSpec::*column, T value) {
    std::array<ToolSpec, 5> tools = kRoomTools;
    tools[tool - 1].*column = value;
    return tools;
}

// The tray waits off screen at this x (scaled) until the tools come, and goes to this x
// (unscaled) while a tool is in hand.
inline constexpr float kTrayWaitingX = 1200;
inline constexpr float kTrayAwayX = 1500;

// The rooms' bin: it slides in at the start and takes every object.
inline const ContainerSpec kRoomBin{
    .picture = "KC_bin.png",
    .front = "KC_binFront.png",
    .shadow = "KC_Sedow.png",
    .shadowAt = {82, 17},
    .place = {946, 94},
    .slidesIn = true,
    .away = {1500, 94},
    .awayAfterOther = {1500, 94},
    .tag = kNoTag,
    .arrowAt = {978, 187},
    .sparkleAt = engine::Vec2{939, 170},
    .landing = {{45, 68}, 71, 73, 0.5f},
};

// Every container's mouth, where a dropped object appears, and the point it falls to first,
// in the container's coordinates.
inline constexpr engine::Vec2 kContainerMouth{73, 185};
inline constexpr engine::Vec2 kContainerDrop{73, 254};

}  // namespace rooms
