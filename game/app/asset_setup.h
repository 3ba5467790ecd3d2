#pragma once

#include <string>
#include <vector>

// Where the game finds its pictures and sounds: the given asset folders first (real files win,
// name by name), then the generated placeholders; picture sizes from the manifest.
void setUpGameAssets(const std::vector<std::string>& assetDirs);
