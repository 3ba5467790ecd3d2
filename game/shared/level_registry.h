#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"
#include "game/shared/globals.h"

class DemoFinger;
class Hand_Indication;
class setting_panel;

// A scene's global hint array: the slots it fills (0 to count - 1) and the array's size.
struct HintSlots {
    Hand_Indication** slots = nullptr;
    int count = 0;
    int capacity = 0;
};
template <std::size_t N>
constexpr HintSlots hintSlots(Hand_Indication* (&array)[N], int filled) {
    return {array, filled, static_cast<int>(N)};
}

// Everything the game knows about one level, in one row: what the level map shows and opens,
// where the level's scene publishes its panel and hint indicators, and what the self-playing
// demo does there. The map, the scene factory, the demo, the monkey test and the screenshot
// tool all read these rows; adding a level is adding its row (game/levels/level_table.cpp).
// Plain data and function pointers, so that every layer can read a row without knowing the
// scenes it names.
struct LevelRow {
    int level;          // the level index; row i is level i
    const char* place;  // one word: the demo's report and the screenshots' file names
    const char* scene;  // the name of the scene the map opens
    // Builds that scene; null while the level is not built (its icon then does nothing).
    engine::Scene* (*create)();
    engine::Vec2 icon;          // centre of map icon n = level + 1, design points
    const char* dirtyIcon;      // the icon's picture until the level is done
    const char* cleanIcon;      // and once it is
    HintSlots hints;            // none for a level without hint indicators
    setting_panel** panelSlot;  // null: the scene has no in-level panel
    PanelLayout panel;          // the panel's layout, set in `how_open` before it is built
    // Plays the running scene of the level to its end and says whether it was completed;
    // null: the demo leaves the level out.
    bool (*demo)(DemoFinger& finger);
};

// The level table, registered by the app at start-up (the game's rows live in game/levels,
// above the scenes they name) and read here by every layer. Registering sizes the done flags.
void registerLevels(std::span<const LevelRow> rows);
int levelCount();

// All rows, by level index.
std::span<const LevelRow> levelRows();
bool isLevelIndex(int level);
// The row of a level index (which must be one).
const LevelRow& levelRow(int level);

// The done flags read from the stored keys ("isLevelDone%d"), one per level of the table.
void readLevelFlags();
// Every level's stored key set to `done` (false: the first run and each title screen).
void writeLevelFlags(bool done);

// One line per level, "level INDEX PLACE SCENE ICON_X ICON_Y built|unbuilt", for tools that
// walk the levels (the screenshot script).
std::string levelListing();
