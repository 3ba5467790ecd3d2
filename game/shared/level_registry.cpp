/*
 * Keeps a copy of the level table and answers lookups by level index. registerLevels has to come
 * first, since it also sizes isLevel_Done, which readLevelFlags fills by index. writeLevelFlags
 * changes the stored keys alone and leaves isLevel_Done as it is until the flags are read again.
 */
#include "game/shared/level_registry.h"

#include <cassert>
#include <vector>

#include "engine/core/platform/log.h"
#include "engine/core/platform/store.h"
#include "engine/core/scene/director.h"
#include "game/shared/globals.h"

namespace {
std::vector<LevelRow>& rows() {
    static std::vector<LevelRow> registered;
    return registered;
}
}  // namespace

void registerLevels(std::span<const LevelRow> table) {
    // Replaces earlier rows rather than adding to them, so spans and references handed out before
    // must not be kept. Rows are copied, but the strings they point to are not and must outlive
    // the table.
    rows().assign(table.begin(), table.end());
    for (int i = 0; i < static_cast<int>(rows().size()); ++i) {
        const LevelRow& r = rows()[i];
        assert(r.level == i && "row i is level i");
        assert(r.hints.count <= r.hints.capacity && "hint count within its array");
        (void)r;
    }
    // Flags already set survive a second registration; only added ones start false.
    isLevel_Done.resize(rows().size(), false);
}

int levelCount() {
    return static_cast<int>(rows().size());
}

std::span<const LevelRow> levelRows() {
    return rows();
}

bool isLevelIndex(int level) {
    return level >= 0 && level < levelCount();
}

const LevelRow& levelRow(int level) {
    assert(isLevelIndex(level));
    return rows()[level];
}

void readLevelFlags() {
    const engine::KeyValueStore& store = engine::Director::instance().store();
    for (int level = 0; level < levelCount(); ++level)
        isLevel_Done[level] = store.getBool(levelDoneKey(level));
}

void writeLevelFlags(bool done) {
    engine::KeyValueStore& store = engine::Director::instance().store();
    for (int level = 0; level < levelCount(); ++level) store.setBool(levelDoneKey(level), done);
}

std::string levelListing() {
    std::string out;
    for (const LevelRow& r : rows())
        out += engine::format("level %d %s %s %g %g %s\n", r.level, r.place, r.scene, r.icon.x,
                              r.icon.y, r.create ? "built" : "unbuilt");
    return out;
}
