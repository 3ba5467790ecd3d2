#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform/asset_uses.h"

// A file the game names, with every scene that names it (the first first). A skeleton also
// carries its atlas and the animations the game plays on it.
struct NamedFile {
    engine::AssetUseKind kind;
    std::string name;
    std::string atlas;
    std::vector<std::string> animations;
    std::vector<std::string> scenes;
};

// The scene a file is listed under when nothing runs yet (the application's start).
inline constexpr const char* kStartUpScene = "start-up";

// Every file the game names, found by playing it: `play` starts the game (headless, on the
// placeholder art set up here) with asset recording on and lets its self-playing demo play
// every level of the level table through the touch path; every picture, sound, particle
// file, skeleton and animation asked for on the way is noted with its scene. Pictures of the
// manifests that the walk did not ask for are added under the scene their manifest names them for
// (see below), so the list is the game's own: its code and its manifests, nothing copied. Ordered
// by first use.
std::vector<NamedFile> gatherNamedFiles(const std::function<void()>& play);

// Folds recorded uses into named files: one per kind and name, skeletons with their atlas
// and the animations played on them.
std::vector<NamedFile> foldUses(const std::vector<engine::AssetUse>& uses);
