#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "game/scenes/aquarium/Aquarium_Clean.h"
#include "game/scenes/opacity.h"

namespace aquarium {

// The aquarium's facts as data: the opacity codes, the build order, the fish, the water and
// the tools, and the decoration's popups. The scene's logic reads these and nothing else.

// Opacity is the state (game/scenes/opacity.h): the buttons and taps rest at kDone, the net
// too after its first trip; a tool not unlocked yet is kLocked.

// --- the build order: the order of the rows is the drawing order at equal z-orders ---
using SpriteField = engine::Sprite* Aquarium_Clean::*;
using BuildStep = void (Aquarium_Clean::*)();
struct AquariumRow {
    SpriteField field = nullptr;  // a plain picture kept in this field...
    const char* picture = nullptr;
    engine::Vec2 at{};
    int z = 0;
    uint8_t opacity = kActive;
    BuildStep part = nullptr;  // ...or a part built by the scene
};

namespace tank {
inline AquariumRow picture(SpriteField field, const char* file, engine::Vec2 at, int z = 0,
                           uint8_t opacity = kActive) {
    return {field, file, at, z, opacity, nullptr};
}
inline AquariumRow part(BuildStep step) {
    return {nullptr, nullptr, {}, 0, kActive, step};
}
}  // namespace tank

// --- the fish: swim from A to B, turn by scale, swim back, turn, for ever ---
struct SwimRow {
    engine::Vec2 a;
    engine::Vec2 scaleA;  // (x, y); a negative x mirrors the fish
    engine::Vec2 b;
    engine::Vec2 scaleB;
    float seconds;  // each move; 0: does not swim
};
// clang-format off
inline const std::array<SwimRow, Aquarium_Clean::kFishCount> kBigFishSwim{{
    // start A      scale S1        goes to B      scale S2       each move
    {{817, 366},  {0.3f, 0.3f},   {220, 368},  {-0.3f, 0.3f},  8},
    {{225, 324},  {-0.3f, 0.3f},  {817, 324},  {0.3f, 0.3f},   9},
    {{324, 290},  {-0.3f, 0.3f},  {739, 276},  {0.3f, 0.3f},   10},
    {{790, 271},  {0.3f, 0.3f},   {599, 268},  {-0.3f, 0.3f},  10},
}};
inline const std::array<SwimRow, Aquarium_Clean::kFishCount> kBowlFishSwim{{
    {{169, 50},   {0.15f, 0.15f},  {48, 52},   {-0.15f, 0.15f}, 5},
    {{48, 50},    {-0.15f, 0.15f}, {169, 48},  {0.15f, 0.15f},  5.5f},
    {{65, 25},    {-0.15f, 0.15f}, {142, 27},  {0.15f, 0.15f},  4.5f},
    {{142, 27},   {0.15f, 0.15f},  {65, 25},   {-0.15f, 0.15f}, 5.3f},
}};
inline const std::array<SwimRow, Aquarium_Clean::kFishCount> kNetFishPose{{
    {{82, 5},     {0.25f, 0.25f},  {}, {}, 0},
    {{105, 7},    {-0.25f, 0.25f}, {}, {}, 0},
    {{65, 10},    {-0.25f, 0.25f}, {}, {}, 0},
    {{69, 35},    {0.25f, 0.25f},  {}, {}, 0},
}};
// clang-format on
inline constexpr const char* kFishAnimation = "Idle_EB";

// --- dirt, bubbles, tools ---
inline constexpr const char* kPatchPicture = "AC_dirt%d.png";  // patches 2 to 5
inline constexpr std::array<engine::Vec2, Aquarium_Clean::kPatchCount> kPatchAt{
    {{517, 466}, {514, 394}, {489, 493}, {507, 403}}};
inline constexpr std::array<engine::Vec2, Aquarium_Clean::kBubbleCount> kBubbleAt{{{214, 476},
                                                                                   {232, 375},
                                                                                   {377, 381},
                                                                                   {371, 462},
                                                                                   {584, 470},
                                                                                   {604, 362},
                                                                                   {674, 420},
                                                                                   {813, 473}}};
inline constexpr std::array<engine::Vec2, 4> kToolAt{
    {{205, 151}, {420, 167}, {576, 116}, {773, 121}}};
inline constexpr engine::Vec2 kDirtHome{502, 336};
inline constexpr engine::Vec2 kBinStart{1500, 94};
inline constexpr engine::Vec2 kBinPlace{953, 77};
inline constexpr engine::Vec2 kBinAway{1500, 77};
inline constexpr engine::Vec2 kToolsAway{487, -200};
inline constexpr engine::Vec2 kBinSparkleAt{939, 170};
inline constexpr engine::Vec2 kBinArrowAt{973, 164};

// A patch loses this much per scrubbing move and is gone once below kCleanBelow.
inline constexpr int kScrubStep = 5;
inline constexpr int kCleanBelow = 11;

// What each tool does in the hand, indexed by `currentTool` (the bowl is never taken).
struct HeldTool {
    int index;
    SpriteField inHand;                            // null: cannot be held
    SpriteField alsoShown;                         // shown with it when taken; null: none
    bool toFingerWhenTaken;                        // the net stays where it is until the first move
    engine::ParticleSystem* Aquarium_Clean::*jet;  // runs while held; null: none
    bool arrowOnFirstPatch;
    const char* loopSound;             // while held; null: none
    engine::Vec2 tipOffset;            // the working end from the tool, design points
    void (Aquarium_Clean::*onMove)();  // run on every move
    const char* moveSound;             // once per moveSoundSeconds while moving; null: none
    bool putDownOnLift;                // false: lifting the finger leaves it in the hand
};
// clang-format off
inline const std::array<HeldTool, 4> kHeldTools{{
    // index                  in hand                        also shown                to finger  jet                              arrow  looping sound      tip offset    on every move                       sound of moving                 put down on lift
    {Aquarium_Clean::kBowl,   nullptr,                       nullptr,                  false,     nullptr,                         false, nullptr,           {},           nullptr,                            nullptr,                        false},
    {Aquarium_Clean::kSpray,  &Aquarium_Clean::sprayInHand,  nullptr,                  true,      &Aquarium_Clean::sprayParticle,  false, "Mouth Spray.mp3", {-40, 100},   &Aquarium_Clean::WaterSpred_Check,  nullptr,                        true},
    {Aquarium_Clean::kSponge, &Aquarium_Clean::spongeInHand, nullptr,                  true,      nullptr,                         true,  nullptr,           {0, 0},       &Aquarium_Clean::DustRemove_Check,  "aquarium wipe with brush.mp3", true},
    {Aquarium_Clean::kNet,    &Aquarium_Clean::netInHand,    &Aquarium_Clean::netFront, false,    nullptr,                         false, nullptr,           {-190, -110}, &Aquarium_Clean::netTask,           nullptr,                        false},
}};
// clang-format on
inline constexpr float kMoveSoundSeconds = 1.28f;
inline constexpr const char* kFishInBowlSound = "fish put  in bowl.mp3";

// --- the net task: where the net drops its catch, by stage ---
inline constexpr int kNetAllCaught = 4;
inline constexpr int kNetOverBowl = 5;
inline constexpr int kNetInBowl = 6;
inline constexpr int kNetFromBowl = 7;
inline constexpr int kNetBackInTank = 8;
inline constexpr engine::Vec2 kBowlArrowAt{185, 214};
inline constexpr engine::Vec2 kTankArrowAt{541, 564};

// --- emptying and filling the tank ---
struct WaterSide {
    void (Aquarium_Clean::*run)();
    SpriteField button;
    SpriteField tap;
    const char* pressedPicture;
    const char* restPicture;
    engine::Vec2 tapBlinkAt;  // after the first press: the hand on the tap
    const char* sound;
    float fromPercent, toPercent;
    float seconds;
    engine::Vec2 doneBlinkAt;  // once the water has run: the hand on the button again
};
// clang-format off
inline const WaterSide kEmptyWater{&Aquarium_Clean::Empty_Water, &Aquarium_Clean::greenButton, &Aquarium_Clean::tapLeft, "AC_Green_2.png", "AC_Green_1.png",
                                   {153, 689}, "aquarium empty.mp3",            100, 0,   3.81f, {86, 509}};
inline const WaterSide kFillWater {&Aquarium_Clean::Fill_Water,  &Aquarium_Clean::redButton,   &Aquarium_Clean::tapRight, "AC_Red_2.png", "AC_Red_1.png",
                                   {873, 696}, "aquarium fill with water.mp3", 0,   100, 4.64f, {971, 498}};
// clang-format on
inline const std::vector<std::string> kTapFrames{"AC_taps2.png", "AC_taps1.png"};
inline constexpr double kTapFrameSeconds = 0.1;
inline constexpr int kTapDrips = 10;

// --- hints: when they show, and where ---
inline constexpr float kHintDelay = 0.1f;
inline constexpr engine::Vec2 kGreenBlinkAt{79, 522};
inline constexpr engine::Vec2 kRedBlinkAt{960, 517};

// --- decoration ---
inline constexpr std::array<engine::Vec2, 3> kDecoButtonAt{{{963, 534}, {963, 402}, {963, 269}}};
inline constexpr float kDecoButtonAwayX = 1500;  // unscaled
inline constexpr engine::Vec2 kPopupAway{-500, 321};
inline constexpr engine::Vec2 kPopupShown{136, 321};
inline constexpr int kPopupZ = 10;

struct ThumbList {
    const char* picture;  // "%d" from 1
    std::vector<engine::Vec2> places;
    bool scaledPlaces;  // the lids' places get no scale-rule factors
};
// clang-format off
inline const ThumbList kCapThumbList{"AC_Cap_Thumb_%d.png",
    {{103, 526}, {103, 426}, {103, 326}, {103, 226}, {103, 126}}, false};
inline const ThumbList kSandThumbList{"AC_Sand_Thumb_%d.png",
    {{51, 305}, {144, 405}, {105, 89}, {84, 531}, {147, 205}}, true};
inline const ThumbList kSeaThumbList{"AC_Sea_Use_%d.png",
    {{62, 339}, {126, 207}, {101, 71}, {102, 517}}, true};
inline const std::array<engine::Vec2, Aquarium_Clean::kSandItemCount> kSandItemAt{
    {{434, 346}, {321, 368}, {757, 343}, {326, 319}, {673, 348}}};
// clang-format on
inline constexpr const char* kSandItemPicture = "AC_Sand_Use_%d.png";
inline constexpr const char* kCapPicture = "AC_Aquiramcap_%d.png";

struct SeaAnimalRow {
    const char* skeleton;
    const char* atlas;
    engine::Vec2 at;  // unscaled
    const char* animation;
    engine::Vec2 scale;
};
// clang-format off
inline const std::array<SeaAnimalRow, Aquarium_Clean::kSeaAnimalCount> kSeaAnimalRows{{
    {"fish.json",      "fish.atlas",      {230, 273}, "Idle_EB",      {-0.6f, 0.6f}},
    {"Octopus.json",   "Octopus.atlas",   {667, 336}, "Animiation_1", {0.15f, 0.15f}},
    {"Star_Fish.json", "Star_Fish.atlas", {757, 250}, "Animation_2",  {1.0f, 1.0f}},
    {"Turtule.json",   "Turtule.atlas",   {293, 268}, "Idle_EB",      {-0.2f, 0.2f}},
}};
// clang-format on

// A thumbnail's pulse when touched: it refuses touches while it runs.
inline constexpr float kThumbPulseScale = 0.9f;
inline constexpr double kThumbPulseSeconds = 0.2;
// The selected button's wobble.
inline constexpr double kWobbleStep = 0.2;
inline constexpr float kWobbleDegrees = 10;

}  // namespace aquarium
