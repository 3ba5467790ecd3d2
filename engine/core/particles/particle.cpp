#include "engine/core/particles/particle.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

#include "engine/core/particles/internal/particle_config.h"
#include "engine/core/platform/art_budget.h"
#include "engine/core/platform/asset_uses.h"
#include "engine/core/platform/assets.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/random.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

// Uniform in [-1, 1], from the game's seedable source.
float randomMinus1To1() {
    return static_cast<float>(random32() / 4294967295.0 * 2.0 - 1.0);
}

// value ± variance. Draws nothing when there is no variance, so that files without variance
// leave the game's random sequence alone.
float vary(float value, float variance) {
    return variance == 0 ? value : value + variance * randomMinus1To1();
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Vec2 unitFromDegrees(float degrees) {
    float radians = degrees * kRadiansPerDegree;
    return {std::cos(radians), std::sin(radians)};
}

void advanceGravity(ParticleSystem::Particle& p, Vec2 gravity, float dt) {
    Vec2 accel = gravity;
    // Most files have neither acceleration: the distance to the start is then not needed.
    if (p.radialAccel != 0 || p.tangentialAccel != 0) {
        Vec2 offset = p.pos - p.start;
        float distance = std::hypot(offset.x, offset.y);
        Vec2 radial = distance > 0 ? offset * (1 / distance) : Vec2{};
        Vec2 tangential{-radial.y, radial.x};
        accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
    }
    p.dir = p.dir + accel * dt;
    p.pos = p.pos + p.dir * dt;
}

void advanceRadius(ParticleSystem::Particle& p, float dt) {
    p.angle += p.degreesPerSecond * dt;
    p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
    p.pos = p.start + unitFromDegrees(p.angle) * p.radius;
}

// Turns the particle to its direction of travel (rotation is clockwise, angles anticlockwise).
void faceTravel(ParticleSystem::Particle& p, ParticleConfig::EmitterType type) {
    if (type == ParticleConfig::EmitterType::Gravity) {
        if (p.dir.x != 0 || p.dir.y != 0)
            p.rotation = -std::atan2(p.dir.y, p.dir.x) / kRadiansPerDegree;
    } else {
        p.rotation = -(p.angle + (p.degreesPerSecond >= 0 ? 90.0f : -90.0f));
    }
}

// Parsed files by path, so that a sparkle made for every cleaned item does not read and parse
// its file again. A file changed on disk (size or time) is read anew.
std::shared_ptr<const ParticleConfig> cachedConfig(const std::string& path, std::string* problem) {
    struct Entry {
        off_t size;
        timespec time;
        std::shared_ptr<const ParticleConfig> config;
    };
    static std::unordered_map<std::string, Entry> cache;
    struct stat info {};
    const bool known = ::stat(path.c_str(), &info) == 0;
    if (known) {
        auto it = cache.find(path);
        if (it != cache.end() && it->second.size == info.st_size &&
            it->second.time.tv_sec == info.st_mtim.tv_sec &&
            it->second.time.tv_nsec == info.st_mtim.tv_nsec)
            return it->second.config;
    }
    auto config = loadParticleConfig(path, problem);
    if (config && !config->budgetNote.empty())
        log("particle file \"%s\": %s", path.c_str(), config->budgetNote.c_str());
    if (config && known) cache[path] = {info.st_size, info.st_mtim, config};
    return config;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    system->autorelease();
    system->file_ = plistFile;
    AssetUses::note(AssetUseKind::Particles, plistFile);

    std::string problem;
    if (auto path = Assets::instance().findFile(plistFile)) {
        system->config_ = cachedConfig(*path, &problem);
    } else {
        problem = "not found in the asset folders";
    }
    if (!system->config_) {
        log("particle file \"%s\": %s; the system stays empty", plistFile.c_str(), problem.c_str());
        return system;
    }
    system->start();
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const std::string& name,
                                                 std::shared_ptr<const ParticleConfig> config) {
    auto* system = new ParticleSystem();
    system->autorelease();
    system->file_ = name;
    system->config_ = std::move(config);
    if (system->config_) system->start();
    return system;
}

void ParticleSystem::start() {
    particles_.reserve(static_cast<size_t>(config_->maxParticles));
    textureFileFound_ = Assets::instance().findFile(config_->textureFileName).has_value();
    embeddedPictureKey_ = "embedded in " + file_;
    yFlip_ = config_->yCoordFlipped ? -1.0f : 1.0f;
    active_ = true;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    ++restarts_;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

int ParticleSystem::liveParticles() const {
    return static_cast<int>(particles_.size());
}

std::string ParticleSystem::picture() const {
    return config_ ? config_->textureFileName : std::string();
}

Affine ParticleSystem::originSpace() const {
    switch (config_ ? config_->positionType : ParticleConfig::PositionType::Grouped) {
        case ParticleConfig::PositionType::Free:
            return nodeToWorldTransform();
        case ParticleConfig::PositionType::Relative:
            return nodeToParentTransform();
        case ParticleConfig::PositionType::Grouped:
            break;
    }
    return Affine{0, 0, 0, 0, 0, 0};  // every origin is the same point: no offset
}

Affine ParticleSystem::originsToNode() const {
    if (!config_ || config_->positionType == ParticleConfig::PositionType::Grouped)
        return Affine{0, 0, 0, 0, 0, 0};
    return originSpace().inverse();
}

void ParticleSystem::update(float dt) {
    // A finished system (nothing to emit, nothing alive) costs nothing.
    if (!config_ || (!active_ && particles_.empty())) return;
    const ParticleConfig& config = *config_;

    // Age first, so that particles born this frame start at age zero.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = particles_.back();  // order does not matter; swap-remove keeps this O(1)
            particles_.pop_back();
            continue;
        }
        if (config.emitterType == ParticleConfig::EmitterType::Gravity) {
            advanceGravity(p, config.gravity, dt);
        } else {
            advanceRadius(p, dt);
        }
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (config.rotationIsDir) faceTravel(p, config.emitterType);
        for (int c = 0; c < 4; ++c) p.color[c] = clamp01(p.color[c] + p.deltaColor[c] * dt);
        ++i;
    }

    if (!active_) return;
    const size_t capacity = static_cast<size_t>(config.maxParticles);
    const float rate = config.emissionRate();
    // Particles that live no time at all are replaced in full every frame.
    emitCounter_ = std::isinf(rate) ? static_cast<double>(capacity)
                                    : emitCounter_ + static_cast<double>(dt) * rate;
    if (emitCounter_ >= 1 && particles_.size() < capacity) {
        const Vec2 origin = originSpace().apply({0, 0});
        while (emitCounter_ >= 1 && particles_.size() < capacity) {
            emit(origin);
            emitCounter_ -= 1;
        }
    }
    // A full system does not save up births for later bursts.
    if (particles_.size() >= capacity) emitCounter_ = std::min(emitCounter_, 1.0);

    elapsed_ += dt;
    // -1 is the editor's "for ever"; any other negative duration cannot end either.
    if (config.duration >= 0 && elapsed_ >= config.duration) stopSystem();
}

void ParticleSystem::emit(Vec2 origin) {
    const ParticleConfig& config = *config_;
    Particle& p = particles_.emplace_back();
    p.origin = origin;

    p.timeToLive = std::max(0.0f, vary(config.lifespan, config.lifespanVariance));
    // Deltas are per second over the particle's life; a zero life dies on the next update.
    const float perSecond = p.timeToLive > 0 ? 1 / p.timeToLive : 0;

    // The file's source position is where the editor's canvas had the emitter; the game places
    // the node itself, so particles are born at the node's origin.
    p.start = {vary(0, config.sourcePositionVariance.x), vary(0, config.sourcePositionVariance.y)};
    p.pos = p.start;

    const float startColor[4] = {config.startColor.r, config.startColor.g, config.startColor.b,
                                 config.startColor.a};
    const float startVariance[4] = {config.startColorVariance.r, config.startColorVariance.g,
                                    config.startColorVariance.b, config.startColorVariance.a};
    const float finishColor[4] = {config.finishColor.r, config.finishColor.g, config.finishColor.b,
                                  config.finishColor.a};
    const float finishVariance[4] = {config.finishColorVariance.r, config.finishColorVariance.g,
                                     config.finishColorVariance.b, config.finishColorVariance.a};
    for (int c = 0; c < 4; ++c) {
        p.color[c] = clamp01(vary(startColor[c], startVariance[c]));
        float finish = clamp01(vary(finishColor[c], finishVariance[c]));
        p.deltaColor[c] = (finish - p.color[c]) * perSecond;
    }

    // Sizes stay within the budget's largest, which the count was cut for.
    p.size = std::clamp(vary(config.startSize, config.startSizeVariance), 0.0f,
                        art_budget::kParticleSize);
    if (config.finishSize == ParticleConfig::kKeepStartSize) {
        p.deltaSize = 0;
    } else {
        float finish = std::clamp(vary(config.finishSize, config.finishSizeVariance), 0.0f,
                                  art_budget::kParticleSize);
        p.deltaSize = (finish - p.size) * perSecond;
    }

    p.rotation = vary(config.rotationStart, config.rotationStartVariance);
    p.deltaRotation =
        (vary(config.rotationEnd, config.rotationEndVariance) - p.rotation) * perSecond;

    const float angle = vary(config.angle, config.angleVariance);
    if (config.emitterType == ParticleConfig::EmitterType::Gravity) {
        p.dir = unitFromDegrees(angle) * vary(config.speed, config.speedVariance);
        p.radialAccel = vary(config.radialAcceleration, config.radialAccelerationVariance);
        p.tangentialAccel =
            vary(config.tangentialAcceleration, config.tangentialAccelerationVariance);
    } else {
        p.angle = angle;
        p.radius = std::max(0.0f, vary(config.maxRadius, config.maxRadiusVariance));
        float endRadius = std::max(0.0f, vary(config.minRadius, config.minRadiusVariance));
        p.deltaRadius = (endRadius - p.radius) * perSecond;
        p.degreesPerSecond = vary(config.rotatePerSecond, config.rotatePerSecondVariance);
        p.pos = p.start + unitFromDegrees(p.angle) * p.radius;
    }
    if (config.rotationIsDir) faceTravel(p, config.emitterType);
}

}  // namespace engine
