#include "game/screens/level_scenes.h"

#include "game/scenes/Aquarium_Clean.h"
#include "game/scenes/rooms/Bath_Clean.h"
#include "game/scenes/rooms/Bedroom_Clean.h"
#include "game/scenes/rooms/Kitchen_Clean.h"
#include "game/shared/globals.h"

engine::Scene* createLevelScene(int level) {
    switch (level) {
        case kLevelBedroom:
            return Bedroom_Clean::createScene();
        case kLevelAquarium:
            return Aquarium_Clean::createScene();
        case kLevelBathroom:
            return Bath_Clean::createScene();
        case kLevelKitchen:
            return Kitchen_Clean::createScene();
        default:
            return nullptr;
    }
}
