#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace placeholder {

// Sound file names the game's sources mention (string literals ending in ".mp3"; a "%d" in
// one stands for the numbers 0 to 12).
std::set<std::string> soundNamesIn(const std::string& sourceDir);

// A short sound of its own for each name, as WAV data (players recognise the format by the
// content, so the ".mp3" names play): a tune for the background music, a rising chime for
// praise, a hiss for running water and tools, a blip for everything else.
std::vector<uint8_t> soundFor(const std::string& name);

}  // namespace placeholder
