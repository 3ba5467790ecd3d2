/*
 * Turns a level index into a newly created scene for the room or popup that plays it.
 */
#include "game/screens/level_scenes.h"

#include "game/scenes/rooms/Bath_Clean.h"
#include "game/scenes/rooms/Bedroom_Clean.h"
#include "game/scenes/rooms/Kitchen_Clean.h"
#include "game/screens/Dish_Wash_Popup.h"
#include "game/shared/globals.h"

engine::Scene* createLevelScene(int level) {
    switch (level) {
        case kLevelBedroom:
            return Bedroom_Clean::createScene();
        case kLevelBathroom:
            return Bath_Clean::createScene();
        case kLevelDishWashing:
            return Dish_Wash_Popup::createScene();
        case kLevelKitchen:
            return Kitchen_Clean::createScene();
        default:
            // Any index without a case ends here, so callers must test for null before changing
            // scenes.
            return nullptr;
    }
}
