#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace engine {

struct ParticleConfig;  // particle_config.h: what a ".plist" file describes

// A particle emitter node from a ".plist" file. A missing or malformed file gives an empty
// system (and one log line), never a crash.
class ParticleSystem : public Node {
  public:
    static ParticleSystem* create(const std::string& plistFile);
    const std::string& file() const { return file_; }
    // Starts emitting from the beginning (clears live particles).
    void resetSystem();
    // Stops emitting; live particles fade out by their own lifespans.
    void stopSystem();
    bool isActive() const { return active_; }
    bool isEmpty() const { return config_ == nullptr; }
    int liveParticles() const;
    int restarts() const { return restarts_; }
    const ParticleConfig* config() const { return config_.get(); }
    void update(float dt) override;
    const char* kind() const override { return "particle"; }
    std::string picture() const override;

    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
        float color[4] = {1, 1, 1, 1}, deltaColor[4] = {0, 0, 0, 0};
        float timeToLive = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

  protected:
    ParticleSystem();
    ~ParticleSystem() override;

  private:
    void emit();
    std::string file_;
    std::shared_ptr<const ParticleConfig> config_;
    std::vector<Particle> particles_;
    bool active_ = false;
    double emitCounter_ = 0;
    double elapsed_ = 0;
    int restarts_ = 0;
};

}  // namespace engine
