/*
 * Builds the particle files as text from a few presets. particleFiles() fills one Emitter per
 * effect, changing only what differs from the defaults, and plist() turns each into an XML
 * property list. They all name kParticlePicture as their texture, so the picture has to be saved
 * under that same name.
 */
#include "tools/placeholder_art/particles.h"

#include <map>
#include <sstream>

namespace placeholder {

const char* const kParticlePicture = "placeholder_particle.png";

namespace {

// Angles are in degrees with 90 pointing up, and a negative gravityY pulls down. A duration of -1
// emits without end.
struct Emitter {
    int maxParticles = 60;
    float duration = -1, lifespan = 1, lifespanVariance = 0.3f;
    float angle = 90, angleVariance = 20, speed = 100, speedVariance = 30;
    float gravityX = 0, gravityY = 0;
    float startSize = 24, startSizeVariance = 8, finishSize = 6;
    float r = 1, g = 1, b = 1, finishAlpha = 0;
    float sourceVarianceX = 0, sourceVarianceY = 0;
    bool additive = true;
};

std::string plist(const Emitter& e) {
    // The map sorts by key, so the file's order does not depend on the order of these rows.
    std::map<std::string, double> keys = {
        {"emitterType", 0},
        {"maxParticles", e.maxParticles},
        {"duration", e.duration},
        {"particleLifespan", e.lifespan},
        {"particleLifespanVariance", e.lifespanVariance},
        {"angle", e.angle},
        {"angleVariance", e.angleVariance},
        {"speed", e.speed},
        {"speedVariance", e.speedVariance},
        {"gravityx", e.gravityX},
        {"gravityy", e.gravityY},
        {"startParticleSize", e.startSize},
        {"startParticleSizeVariance", e.startSizeVariance},
        {"finishParticleSize", e.finishSize},
        {"startColorRed", e.r},
        {"startColorGreen", e.g},
        {"startColorBlue", e.b},
        {"startColorAlpha", 1},
        {"finishColorRed", e.r},
        {"finishColorGreen", e.g},
        {"finishColorBlue", e.b},
        {"finishColorAlpha", e.finishAlpha},
        {"sourcePositionVariancex", e.sourceVarianceX},
        {"sourcePositionVariancey", e.sourceVarianceY},
        {"blendFuncSource", 770},  // source alpha
        {"blendFuncDestination", e.additive ? 1 : 771},
    };
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : keys)
        out << "    <key>" << key << "</key>\n    <real>" << value << "</real>\n";
    out << "    <key>textureFileName</key>\n    <string>" << kParticlePicture << "</string>\n";
    out << "</dict>\n</plist>\n";
    return out.str();
}

}  // namespace

std::vector<ParticleFile> particleFiles() {
    // A variance of 180 sends sparks in every direction. Emission stops after 0.4 s and a spark
    // lives at most 0.9 + 0.3 s, so all is over after about 1.6 s.
    Emitter burst;
    burst.maxParticles = 80, burst.duration = 0.4f, burst.lifespan = 0.9f;
    burst.angleVariance = 180, burst.speed = 220, burst.speedVariance = 80;
    burst.gravityY = -150, burst.r = 1, burst.g = 0.9f, burst.b = 0.4f;

    // Falls from a strip 1024 wide, 512 to either side, at a steady speed as there is no gravity:
    // about 160 * 3 = 480 units in a lifetime.
    Emitter stars;
    stars.maxParticles = 50, stars.lifespan = 3, stars.angle = 270, stars.angleVariance = 10;
    stars.speed = 160, stars.sourceVarianceX = 512, stars.startSize = 30;
    stars.g = 0.95f, stars.b = 0.6f;

    // A typical drop rises for 260 / 380 = 0.68 s and is back at launch height after 1.37 s, just
    // within its 1.4 s life.
    Emitter fountain;
    fountain.maxParticles = 120, fountain.lifespan = 1.4f, fountain.angleVariance = 12;
    fountain.speed = 260, fountain.gravityY = -380, fountain.startSize = 18;
    fountain.r = 0.45f, fountain.g = 0.75f, fountain.b = 1, fountain.finishAlpha = 0.2f;
    fountain.additive = false;

    // Copied once the fountain is set up, so later changes to its count, lifespan, spread or
    // blending carry over to this one.
    Emitter bubbles = fountain;
    bubbles.speed = 180, bubbles.gravityY = -200, bubbles.startSize = 26;
    bubbles.r = 0.85f, bubbles.g = 0.95f, bubbles.b = 1;

    return {{"toolComplete.plist", plist(burst)},
            {"fallingstar.plist", plist(stars)},
            {"fountain.plist", plist(fountain)},
            {"HD_fountain.plist", plist(bubbles)}};
}

}  // namespace placeholder
