#pragma once

#include <array>

#include "engine/core/geometry.h"
#include "game/scenes/rooms/room_plan.h"

// The five cleaning tools and their tray, the same in every room.
struct ToolSpec {
    const char* picture;     // the tool in hand
    engine::Vec2 anchor;     // where the finger holds it
    float rockStep;          // seconds per step of its rocking; 0: it does not rock
    bool probesWithTip;      // false: the tool's own box is its working end
    engine::Vec2 tipOffset;  // the probe's place from the finger, design points
    const char* pickSound;   // looping while held; null: none
    const char* jetFile;     // a jet inside the tool; null: none
    engine::Vec2 jetAt;      // in the tool's own coordinates
};

// Indexed by tool number - 1.
// clang-format off
inline const std::array<ToolSpec, kToolCount> kTools{{
    // picture                 anchor      rock  tip    offset      sound when picked              jet               jet at
    {"KC_Green _Dirt.png",     {0.5f, 0},  0,    true,  {-20, 100}, "Mouth Spray.mp3",             "fountain.plist", {60, 128}},
    {"KC_Wall_spray.png",      {0.5f, 0},  0,    true,  {-30, 110}, "Mouth Spray.mp3",             "fountain.plist", {97, 153}},
    {"KC_Use_dust_tool.png",   {0.2f, 0},  0.1f, false, {},         "Web_Clean.mp3",               nullptr,          {}},
    {"KC_Use_broom.png",       {0.7f, 0.6f}, 0.2f, true, {-20, -200}, "living_room_brush_sweep.mp3", nullptr,        {}},
    {"KC_Water_cleaner.png",   {0.3f, 0.6f}, 0,  true,  {20, -160}, nullptr,                       nullptr,          {}},
}};
// clang-format on

inline const ToolSpec& toolSpec(int tool) {
    return kTools[tool - 1];
}

// The order in which the tools in hand are added to the layer (it fixes their drawing order).
inline constexpr std::array<int, kToolCount> kToolBuildOrder{kDuster, kBroom, kWaterCleaner,
                                                             kGreenSpray, kWallSpray};

// The tray: each button's home on screen and the place of its picture inside it.
inline constexpr std::array<engine::Vec2, kToolCount> kToolHome{
    {{960, 646}, {960, 525}, {960, 403}, {960, 282}, {960, 159}}};
inline constexpr std::array<engine::Vec2, kToolCount> kIconOffset{
    {{46, 62}, {46, 69}, {44, 60}, {56, 73}, {53, 69}}};
inline constexpr float kTrayWaitingX = 1200;  // scaled
inline constexpr float kTrayAwayX = 1500;     // unscaled

// The bin: where it stands, where it waits off screen, and the landing rule inside it.
inline constexpr engine::Vec2 kBinPlace{946, 94};
inline constexpr engine::Vec2 kBinAway{1500, 94};
inline constexpr engine::Vec2 kBinMouth{73, 185};
inline constexpr engine::Vec2 kBinDrop{73, 254};
inline constexpr engine::Vec2 kBinShadowAt{82, 17};
inline constexpr engine::Vec2 kBinArrowAt{978, 187};
inline constexpr engine::Vec2 kBinSparkleAt{939, 170};
