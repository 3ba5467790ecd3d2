/*
 * Defines the variables the screens share, with their start values, and builds the stored key of a
 * level's done flag. The start values stand twice, here and in resetGlobals, so a new variable or
 * a changed start value has to go into both or a reset app will differ from a fresh one.
 */
#include "game/shared/globals.h"

#include <algorithm>

#include "engine/core/platform/log.h"

int selectedLevel = 1;
int how_open = 1;
int isMusic = 1;
float ScaleXY = 1.0f;
std::vector<bool> isLevel_Done;
float heightY = 0;
bool adShown = false;
bool isIphon4 = false;
bool isIphon5 = false;

engine::SkeletonMap skeleRendererFish1;
engine::SkeletonMap skeleRendererFish2;
engine::SkeletonMap skeleRendererFish3;
engine::SkeletonMap skeleRendererFish4;
engine::SkeletonMap skeleRendererFish5;

const char* const activityClassPath = GW_ACTIVITY_CLASS_PATH;

Hand_Indication* hnd_BedroomClean[13] = {};
Hand_Indication* hnd_AquariumClean[13] = {};
Hand_Indication* hnd_Bath[11] = {};
Hand_Indication* hnd_DinningHall[13] = {};
Hand_Indication* hnd_Kitchen[5] = {};
Hand_Indication* hnd_Hand_Dishwash[1] = {};
Hand_Indication* hnd_MachineDish[1] = {};
setting_panel* stn_BedroomClean = nullptr;
setting_panel* stn_AquariumClean = nullptr;
setting_panel* stn_Bath = nullptr;
setting_panel* stn_DinningHall = nullptr;
setting_panel* stn_Kitchen = nullptr;
setting_panel* stn_Hand_Dishwash = nullptr;
setting_panel* stn_MachineDish = nullptr;

// Level 3 gives "isLevelDone3". Flags are both read and written under this key, so another format
// would leave those already stored unread.
std::string levelDoneKey(int level) {
    return engine::format("isLevelDone%d", level);
}

void resetGlobals() {
    selectedLevel = 1;
    how_open = 1;
    isMusic = 1;
    ScaleXY = 1.0f;
    // Clears the flags but keeps the vector's length, so levels registered before the reset can
    // still be indexed without registering them again.
    std::fill(isLevel_Done.begin(), isLevel_Done.end(), false);
    heightY = 0;
    adShown = false;
    isIphon4 = isIphon5 = false;
    for (auto* m : {&skeleRendererFish1, &skeleRendererFish2, &skeleRendererFish3,
                    &skeleRendererFish4, &skeleRendererFish5})
        m->clear();
    // Only the pointers are emptied here; the objects they pointed to are not deleted.
    std::fill(std::begin(hnd_BedroomClean), std::end(hnd_BedroomClean), nullptr);
    std::fill(std::begin(hnd_AquariumClean), std::end(hnd_AquariumClean), nullptr);
    std::fill(std::begin(hnd_Bath), std::end(hnd_Bath), nullptr);
    std::fill(std::begin(hnd_DinningHall), std::end(hnd_DinningHall), nullptr);
    std::fill(std::begin(hnd_Kitchen), std::end(hnd_Kitchen), nullptr);
    hnd_Hand_Dishwash[0] = hnd_MachineDish[0] = nullptr;
    stn_BedroomClean = stn_AquariumClean = stn_Bath = stn_DinningHall = stn_Kitchen =
        stn_Hand_Dishwash = stn_MachineDish = nullptr;
}
