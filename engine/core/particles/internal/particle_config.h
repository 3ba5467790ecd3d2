#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene/geometry.h"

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
    // Where live particles stay when the emitter moves: Free leaves them where they were born
    // in the world (a moving emitter draws a trail), Relative carries them along with the
    // emitter's parent, Grouped with the emitter itself.
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    // A finish size of this value means "keep the start size".
    static constexpr float kKeepStartSize = -1;
    // A duration of this value means "emit for ever".
    static constexpr float kForever = -1;
    // Blend factors as the editor writes them (graphics-library enum values).
    static constexpr int kBlendZero = 0;
    static constexpr int kBlendOne = 1;
    static constexpr int kBlendSrcColor = 0x0300;
    static constexpr int kBlendOneMinusSrcColor = 0x0301;
    static constexpr int kBlendSrcAlpha = 0x0302;
    static constexpr int kBlendOneMinusSrcAlpha = 0x0303;
    static constexpr int kBlendDstAlpha = 0x0304;
    static constexpr int kBlendOneMinusDstAlpha = 0x0305;
    static constexpr int kBlendDstColor = 0x0306;
    static constexpr int kBlendOneMinusDstColor = 0x0307;

    EmitterType emitterType = EmitterType::Gravity;
    PositionType positionType = PositionType::Free;
    int maxParticles = 100;
    // Particles per second as the file gives it; below zero when it does not.
    float emissionRateKey = -1;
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

    // The file's y axis points down (its value -1): the effect is drawn mirrored top to bottom.
    bool yCoordFlipped = false;
    // Each particle turns to face its direction of travel.
    bool rotationIsDir = false;

    std::string textureFileName;
    // The picture embedded in the file (already decompressed), empty when there is none.
    std::vector<uint8_t> textureImageBytes;
    // Read from the embedded picture's header when it is a PNG; 0 when unknown.
    int textureWidth = 0, textureHeight = 0;

    // What the budget cut (the count, the sizes), for the loader's one log line; empty when
    // the file is within it.
    std::string budgetNote;

    // The mean life of a particle: lifespan ± variance, clamped at zero.
    float meanLifespan() const;
    // Particles per second: the file's emissionRate, else enough to keep maxParticles alive
    // at the mean life. A system whose particles live no time at all fills up every frame
    // (infinity).
    float emissionRate() const;
};

// Parses a property list, XML or binary, from its bytes. Never throws: on any failure
// (including running out of memory) returns nullptr and, when `error` is given, says what is
// wrong, naming the key where there is one. Sizes and nesting are bounded.
std::shared_ptr<const ParticleConfig> parseParticleConfig(std::string_view bytes,
                                                          std::string* error) noexcept;
std::shared_ptr<const ParticleConfig> loadParticleConfig(const std::string& path,
                                                         std::string* error);

}  // namespace engine
