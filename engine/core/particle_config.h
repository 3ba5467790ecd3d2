#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

// A colour with components in [0, 1].
struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const ParticleColor&) const = default;
};

// Everything a particle-editor ".plist" file describes. Angles are in degrees, times in
// seconds, distances in points, colours in [0, 1]. Each "Variance" widens its value to
// value ± variance, drawn per particle.
struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radius = 1 };
    // A finish size of this value means "keep the start size".
    static constexpr float kKeepStartSize = -1;
    // A duration of this value means "emit for ever".
    static constexpr float kForever = -1;
    // Blend factors as the editor writes them (graphics-library enum values).
    static constexpr int kBlendOne = 1;
    static constexpr int kBlendOneMinusSrcAlpha = 0x0303;

    EmitterType emitterType = EmitterType::Gravity;
    int maxParticles = 100;
    float duration = kForever;
    float lifespan = 1, lifespanVariance = 0;
    // Direction of emission (gravity mode) or the starting angle around the centre (radius).
    float angle = 0, angleVariance = 0;

    // Gravity mode.
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

    // Radius mode: particles circle the emission point while the radius runs from max to min.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    float startSize = 32, startSizeVariance = 0;
    float finishSize = kKeepStartSize, finishSizeVariance = 0;
    ParticleColor startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    ParticleColor finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;

    // Where particles are born, in the system's node space.
    Vec2 sourcePosition, sourcePositionVariance;

    int blendFuncSource = kBlendOne;
    int blendFuncDestination = kBlendOneMinusSrcAlpha;

    std::string textureFileName;
    // The picture embedded in the file (already decompressed), empty when there is none.
    std::vector<uint8_t> textureImageBytes;
    // Read from the embedded picture's header when it is a PNG; 0 when unknown.
    int textureWidth = 0, textureHeight = 0;

    // Particles per second: enough to keep maxParticles alive at the mean lifespan.
    float emissionRate() const { return lifespan > 0 ? maxParticles / lifespan : 0; }
};

// Parses a property-list text. On failure returns nullptr and, when `error` is given, says
// what is wrong (naming the key where there is one).
std::shared_ptr<const ParticleConfig> parseParticleConfig(const std::string& xmlText,
                                                          std::string* error);
std::shared_ptr<const ParticleConfig> loadParticleConfig(const std::string& path,
                                                         std::string* error);

}  // namespace engine
