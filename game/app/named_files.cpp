#include "game/app/named_files.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"
#include "game/app/asset_setup.h"
#include "game/app/java_stand_ins.h"

namespace {

std::string runningSceneName() {
    const engine::Scene* s = engine::Director::instance().getRunningScene();
    return s && !s->getName().empty() ? s->getName() : kStartUpScene;
}

void addOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

size_t commonStart(const std::string& a, const std::string& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// Manifest pictures the walk never saw shown (a state the demo does not reach: the sound
// button off, lids it does not choose) go with the seen picture whose name begins most like
// theirs: their siblings (the other lids, the sound button's other state).
void addUnseenManifestPictures(std::vector<NamedFile>& files) {
    std::vector<std::string> unseen;
    for (const auto& entry : engine::Assets::instance().manifest()) {
        const bool seen = std::any_of(files.begin(), files.end(), [&](const NamedFile& f) {
            return f.kind == engine::AssetUseKind::Picture && f.name == entry.first;
        });
        if (!seen) unseen.push_back(entry.first);
    }
    std::sort(unseen.begin(), unseen.end());
    const size_t seenCount = files.size();
    for (const std::string& name : unseen) {
        const NamedFile* sibling = nullptr;
        size_t best = 0;
        for (size_t i = 0; i < seenCount; ++i) {
            const size_t common = commonStart(files[i].name, name);
            if (files[i].kind == engine::AssetUseKind::Picture && common > best)
                best = common, sibling = &files[i];
        }
        std::vector<std::string> scenes =
            sibling ? sibling->scenes : std::vector<std::string>{kStartUpScene};
        files.push_back({engine::AssetUseKind::Picture, name, {}, {}, std::move(scenes)});
    }
}

}  // namespace

std::vector<NamedFile> foldUses(const std::vector<engine::AssetUse>& uses) {
    using engine::AssetUseKind;
    std::vector<NamedFile> files;
    std::map<std::pair<AssetUseKind, std::string>, size_t> index;
    auto fileFor = [&](AssetUseKind kind, const std::string& name) -> NamedFile& {
        auto [it, added] = index.try_emplace({kind, name}, files.size());
        if (added) files.push_back({kind, name, {}, {}, {}});
        return files[it->second];
    };
    for (const engine::AssetUse& use : uses) {
        // An animation belongs to its skeleton's entry.
        const AssetUseKind kind =
            use.kind == AssetUseKind::Animation ? AssetUseKind::Skeleton : use.kind;
        NamedFile& f = fileFor(kind, use.name);
        addOnce(f.scenes, use.scene);
        if (use.kind == AssetUseKind::Skeleton && f.atlas.empty()) f.atlas = use.detail;
        if (use.kind == AssetUseKind::Animation) addOnce(f.animations, use.detail);
    }
    return files;
}

std::vector<NamedFile> gatherNamedFiles(const std::function<void()>& play) {
    setUpGameAssets({});
    registerJavaStandIns();
    // The walk is silent: its log lines and the demo's report are not the checker's output.
    std::ostringstream quiet;
    engine::trace::setSink(&quiet);
    engine::AssetUses::start(runningSceneName);
    play();
    std::vector<NamedFile> files = foldUses(engine::AssetUses::stop());
    engine::trace::setSink(nullptr);

    addUnseenManifestPictures(files);
    return files;
}
