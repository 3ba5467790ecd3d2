#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"

namespace engine {

struct ParticleConfig;  // internal/particle_config.h: what a ".plist" file describes

// A particle emitter node from a ".plist" file. A missing or malformed file gives an empty
// system (and one log line), never a crash.
class ParticleSystem : public Node {
  public:
    static ParticleSystem* create(const std::string& plistFile);
    // A system of an already parsed file (tests and fuzzing); `name` stands for its file in
    // log lines. A null config gives an empty system.
    static ParticleSystem* createWithConfig(const std::string& name,
                                            std::shared_ptr<const ParticleConfig> config);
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
    // Whether the picture the file names was found in the asset folders when the system was
    // made, and the name its embedded picture is cached under by the drawing code.
    bool textureFileFound() const { return textureFileFound_; }
    const std::string& embeddedPictureKey() const { return embeddedPictureKey_; }
    void update(float dt) override;
    // Until it has nothing to emit and nothing alive.
    bool movesOnItsOwn() const override { return config_ && (active_ || !particles_.empty()); }
    const char* kind() const override { return "particle"; }
    std::string picture() const override;

    // A particle's `pos` is in the node's space as it was at the particle's birth; `origin` is
    // where the emitter was then, in the space its position type keeps particles in (the
    // world for free ones, the parent's space for relative ones). Use positionInNode() to
    // place it now.
    struct Particle {
        Vec2 pos, start, dir, origin;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
        float color[4] = {1, 1, 1, 1}, deltaColor[4] = {0, 0, 0, 0};
        float timeToLive = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // Maps particles' birth origins to offsets in the node's space as it is now; computed once
    // per frame and then applied to each particle (zero for grouped systems).
    Affine originsToNode() const;
    // Where a particle is now in the node's space, mirrored when the file's y axis points down.
    Vec2 positionInNode(const Particle& p, const Affine& originsToNode) const {
        const Vec2 local{p.pos.x, yFlip_ * p.pos.y};
        return local + originsToNode.apply(p.origin);
    }
    // -1 when the effect is drawn mirrored top to bottom, else 1.
    float yFlip() const { return yFlip_; }

  protected:
    ParticleSystem();
    ~ParticleSystem() override;

  private:
    void start();  // ready to emit, once the config is there
    void emit(Vec2 origin);
    // The transform from the node's space into the space particles' origins are kept in.
    Affine originSpace() const;
    std::string file_;
    std::string embeddedPictureKey_;
    bool textureFileFound_ = false;
    std::shared_ptr<const ParticleConfig> config_;
    std::vector<Particle> particles_;
    bool active_ = false;
    double emitCounter_ = 0;
    double elapsed_ = 0;
    int restarts_ = 0;
    float yFlip_ = 1;
};

}  // namespace engine
