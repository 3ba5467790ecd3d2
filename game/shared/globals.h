#pragma once

#include <string>
#include <vector>

#include "engine/core/skeleton/skeleton.h"

class Hand_Indication;
class setting_panel;

// Level index: the same integer names a level everywhere.
enum Level : int {
    kLevelBedroom = 0,
    kLevelAquarium = 1,
    kLevelBathroom = 2,
    kLevelDiningHall = 3,
    kLevelDishWashing = 4,
    kLevelKitchen = 5,
};

// The in-level panel's layouts, the values of `how_open`: a row along the top edge from the
// left, a column down the left edge, a column down the right edge.
enum class PanelLayout : int { AlongTop = 0, DownLeft = 1, DownRight = 2 };
constexpr int kPanelLayoutCount = 3;

// Process-wide state that outlives a screen. Plain variables: everything runs on the main loop.
extern int selectedLevel;
extern int how_open;
extern int isMusic;
extern float ScaleXY;
// Completion flag per level index, one per row of the level table (sized when it is
// registered).
extern std::vector<bool> isLevel_Done;
extern float heightY;
extern bool adShown;
// Set at start-up for the small-phone frame sizes and read by nothing: kept as the device
// class the app has always recorded.
extern bool isIphon4;
extern bool isIphon5;

extern engine::SkeletonMap skeleRendererFish1;
extern engine::SkeletonMap skeleRendererFish2;
extern engine::SkeletonMap skeleRendererFish3;
extern engine::SkeletonMap skeleRendererFish4;
// Preloaded with the others and never read: the app has always kept a fifth fish loaded.
extern engine::SkeletonMap skeleRendererFish5;

// Where the Java methods the bridge calls live (a build setting).
extern const char* const activityClassPath;

// Persisted keys.
inline constexpr const char* kFirstRunKey = "isFirst";
std::string levelDoneKey(int level);  // "isLevelDone%d"

// Global slots: each cleaning scene's hint indicators and in-level panel, written while that
// scene is built and never cleared.
extern Hand_Indication* hnd_BedroomClean[13];
extern Hand_Indication* hnd_AquariumClean[13];
extern Hand_Indication* hnd_Bath[11];
extern Hand_Indication* hnd_DinningHall[13];
extern Hand_Indication* hnd_Kitchen[5];
extern Hand_Indication* hnd_Hand_Dishwash[1];
extern Hand_Indication* hnd_MachineDish[1];
extern setting_panel* stn_BedroomClean;
extern setting_panel* stn_AquariumClean;
extern setting_panel* stn_Bath;
extern setting_panel* stn_DinningHall;
extern setting_panel* stn_Kitchen;
extern setting_panel* stn_Hand_Dishwash;
extern setting_panel* stn_MachineDish;

// Back to the values at process start (tests start each case from a fresh app).
void resetGlobals();
