#pragma once

#include <string>
#include <vector>

namespace placeholder {

// The picture the placeholder particle files name: a soft white dot.
extern const char* const kParticlePicture;

struct ParticleFile {
    std::string name;
    std::string text;  // a particle-editor property list
};

// Simple particle files for the effects the game plays: a burst of sparks when a tool is
// done, falling stars, and two fountains.
std::vector<ParticleFile> particleFiles();

}  // namespace placeholder
