#pragma once

#include "engine/core/particles/particle.h"
#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"

// A transparent layer that shows the player what to do next: a pointing hand, a bouncing
// arrow and sparkle bursts. Positions are in the owning scene layer's coordinates.
class Hand_Indication : public engine::Layer {
  public:
    static Hand_Indication* create();
    bool init() override;

    // The repeat count is unsigned 32-bit: -1 (any negative value) runs in effect for ever.
    void OneWayMove(engine::Vec2 from, engine::Vec2 to, int rotation, float delay, float scale,
                    int repeat);
    void Blink(engine::Vec2 position, int rotation, float delay, float scale, int repeat);
    void HideHand();
    void ArrowHint(engine::Vec2 position, int rotation, float delay, float scale, int repeat);
    void HideArrow();
    void Particle(engine::Vec2 position, float delay, bool big);

    engine::Sprite* hand = nullptr;
    engine::Sprite* arrow = nullptr;
    engine::ParticleSystem* smallSparkle = nullptr;
    engine::ParticleSystem* bigSparkle = nullptr;

  protected:
    Hand_Indication() = default;
};
