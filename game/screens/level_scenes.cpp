#include "game/screens/level_scenes.h"

#include "game/shared/globals.h"

engine::Scene* createLevelScene(int level) {
    switch (level) {
        default:
            return nullptr;
    }
}
