/*
 * Collects named asset requests in one shared Recording between start and stop, tagging each with
 * a scene.
 */
#include "engine/core/platform/asset_uses.h"

#include <utility>

namespace engine {
namespace {
struct Recording {
    std::function<std::string()> runningScene;
    std::string building;  // the scene being built, or empty
    std::vector<AssetUse> uses;
};
Recording& state() {
    static Recording r;
    return r;
}
}  // namespace

bool AssetUses::recording_ = false;

void AssetUses::start(std::function<std::string()> runningScene) {
    // Replaces the whole state, so uses left from an earlier recording are dropped.
    state() = Recording{std::move(runningScene), {}, {}};
    recording_ = true;
}

std::vector<AssetUse> AssetUses::stop() {
    recording_ = false;
    std::vector<AssetUse> uses = std::move(state().uses);
    // Also releases the scene callback and whatever it captured.
    state() = Recording{};
    return uses;
}

void AssetUses::add(AssetUseKind kind, const std::string& name, const std::string& detail) {
    if (name.empty()) return;
    Recording& r = state();
    std::string scene = r.building;
    // A scene under construction wins; the callback is asked only when there is none.
    if (scene.empty() && r.runningScene) scene = r.runningScene();
    r.uses.push_back({kind, name, detail, std::move(scene)});
}

AssetUses::Building::Building(const char* scene) {
    if (!recording_) return;
    // Saved so that nested builds return to the enclosing scene's name.
    outer_ = state().building;
    state().building = scene ? scene : "";
}

AssetUses::Building::~Building() {
    if (recording_) state().building = outer_;
}

}  // namespace engine
