#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "game/app/named_files.h"

// One line of the asset check: a file the game needs (or an animation it plays), whether the
// folder has it and it reads all the way through, and for pictures its size against the size
// the placeholder has for the same role.
struct AssetCheckRow {
    enum class Status { Ok, Missing, Unreadable };
    std::string scene;  // the first scene that names it
    std::string kind;   // picture, sound, particles, particle picture, skeleton, atlas, page,
                        // animation
    std::string name;
    Status status = Status::Ok;
    std::string note;  // what was found wrong, or what the file is
    std::optional<engine::Size> size, expected;
    bool sizeFarOff = false;  // a side under two thirds or over one and a half of the expected
    std::vector<std::string> scenes;
};

struct AssetCheckReport {
    std::string folder;
    std::vector<AssetCheckRow> rows;  // scene by scene, in the order the game reaches them
    bool passed() const;              // every row found and readable
};

// Checks `folder` (as given with --assets) for every file in `files`: pictures, sounds and
// particle files by their names; the pictures particle files name (or their embedded one);
// skeletons with their atlas, the atlas's pages and the animations the game plays. Expected
// picture sizes come from the loaded manifests.
AssetCheckReport checkAssetFolder(const std::string& folder, const std::vector<NamedFile>& files);

// For people: a line per file under a heading per scene, then the totals.
void printAssetTable(const AssetCheckReport& report, std::ostream& out);
// For scripts: one JSON document (see the README).
void printAssetJson(const AssetCheckReport& report, std::ostream& out);

// `glimmerwick --check-assets DIR [--json]`: walks the game for its files (`play`, see
// gatherNamedFiles), checks DIR, prints
// the table (or JSON) and returns 0 when everything the game needs is there and readable, 1
// otherwise, 2 when DIR is no folder.
int runAssetCheck(const std::string& folder, bool json, const std::function<void()>& play,
                  std::ostream& out, std::ostream& err);

inline constexpr const char* kCheckAssetsOption = "--check-assets";
inline constexpr const char* kJsonFlag = "--json";
// The same when the command line asks for it (`--check-assets DIR`, optionally `--json`, and
// nothing else: status 2 for anything more); nothing when it does not.
std::optional<int> runAssetCheckIfAsked(int argc, char** argv, const std::function<void()>& play,
                                        std::ostream& out, std::ostream& err);
