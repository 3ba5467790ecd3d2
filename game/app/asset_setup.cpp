/*
 * Registers the folders in search order, then loads the picture-size manifests, all into the one
 * shared engine::Assets.
 */
#include "game/app/asset_setup.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/platform/assets.h"

void setUpGameAssets(const std::vector<std::string>& assetDirs) {
    auto& assets = engine::Assets::instance();
    for (const auto& dir : assetDirs) {
        const auto& paths = assets.searchPaths();
        if (std::find(paths.begin(), paths.end(), dir) == paths.end()) assets.addSearchPath(dir);
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(GW_PLACEHOLDER_DIR, ec)) assets.addSearchPath(GW_PLACEHOLDER_DIR);
    std::vector<fs::path> manifests;
    // With ec passed, a missing manifest folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator(GW_MANIFEST_DIR, ec))
        if (entry.path().extension() == ".txt") manifests.push_back(entry.path());
    // Directory iteration has no specified order; sorting by path fixes the load order.
    std::sort(manifests.begin(), manifests.end());
    for (const auto& m : manifests) assets.loadManifest(m.string());
}
