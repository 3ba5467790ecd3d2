/*
 * Registers the level table, then hands the shell two functions, so it needs neither class's
 * header.
 */
#include "game/app/game_links.h"

#include "game/levels/level_table.h"
#include "game/screens/Level_Screen.h"
#include "game/services/BridgeClass.h"
#include "game/shared/shell_links.h"

void linkGame() {
    registerLevels(gameLevels());
    linkShell({.levelMap = Level_Screen::createScene, .viewScale = BridgeClass::scaleMyView});
}
