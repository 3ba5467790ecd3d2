#include "game/services/Hand_Indication.h"

#include <cstdint>

#include "engine/core/platform/audio.h"
#include "engine/core/scene/action.h"
#include "game/shared/scale_rule.h"
#include "game/shared/screen_layer.h"

namespace {

// A negative count wraps to a huge unsigned one: in effect for ever.
uint32_t cycles(int repeat) {
    return static_cast<uint32_t>(repeat);
}

// Every hint sprite stands, rotated and scaled, where it starts before it moves.
void poseAt(engine::Sprite* sprite, engine::Vec2 at, int rotation, float scale) {
    sprite->setRotation(static_cast<float>(rotation));
    sprite->setScale(particleScale(scale));
    sprite->setPosition(at);
}

// The idle state every hint ends in.
engine::ActionPtr goIdle() {
    return engine::sequence(engine::setOpacityNow(0), engine::place(kParked));
}

void makeIdle(engine::Sprite* sprite) {
    sprite->setOpacity(0);
    sprite->setPosition(kParked);
}

engine::Sprite* makeHintSprite(const char* picture, engine::Vec2 anchor) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setScale(0);
    sprite->setAnchorPoint(anchor);
    makeIdle(sprite);
    return sprite;
}

}  // namespace

Hand_Indication* Hand_Indication::create() {
    return engine::initialised(new Hand_Indication());
}

bool Hand_Indication::init() {
    if (!engine::Layer::init()) return false;
    // The hand points with its fingertip; the arrow with the tip at its bottom centre.
    hand = makeHintSprite("Hand_Indication.png", {0.3f, 1.0f});
    addChild(hand, 0);
    arrow = makeHintSprite("arrow.png", {0.5f, 0.0f});
    addChild(arrow, 0);
    return true;
}

void Hand_Indication::OneWayMove(engine::Vec2 from, engine::Vec2 to, int rotation, float delay,
                                 float scale, int repeat) {
    poseAt(hand, from, rotation, scale);
    // The jump back to the start comes after the fade, so the hand is never seen going back.
    auto cycle = engine::sequence(engine::setOpacityNow(255), engine::moveTo(1.0, to),
                                  engine::fadeTo(0.5, 0), engine::place(from));
    hand->runAction(engine::sequence(engine::delayTime(delay),
                                     engine::repeat(std::move(cycle), cycles(repeat)), goIdle()));
}

void Hand_Indication::Blink(engine::Vec2 position, int rotation, float delay, float scale,
                            int repeat) {
    hand->stopAllActions();
    poseAt(hand, position, rotation, scale);
    auto pulse = engine::sequence(engine::fadeTo(0.5, 255), engine::fadeTo(0.5, 0));
    hand->runAction(engine::sequence(engine::delayTime(delay),
                                     engine::repeat(std::move(pulse), cycles(repeat)), goIdle()));
}

void Hand_Indication::HideHand() {
    hand->stopAllActions();
    makeIdle(hand);
}

void Hand_Indication::ArrowHint(engine::Vec2 position, int rotation, float delay, float scale,
                                int repeat) {
    arrow->stopAllActions();
    poseAt(arrow, position, rotation, scale);
    auto bounce = engine::jumpBy(0.5, {0, 0}, 5, 2);
    arrow->runAction(engine::sequence(engine::delayTime(delay), engine::fadeTo(0.1, 255),
                                      engine::repeat(std::move(bounce), cycles(repeat)), goIdle()));
}

void Hand_Indication::HideArrow() {
    arrow->stopAllActions();
    makeIdle(arrow);
}

void Hand_Indication::Particle(engine::Vec2 position, float delay, bool big) {
    engine::ParticleSystem* burst =
        engine::ParticleSystem::create(big ? "fallingstar.plist" : "toolComplete.plist");
    burst->setScale(particleScale());
    burst->setPosition(position);
    burst->stopSystem();
    addChild(burst, 0);
    (big ? bigSparkle : smallSparkle) = burst;

    const char* sound = big ? "ending particle.mp3" : "Bathroom Object Put Sound.mp3";
    // The burst is this layer's child for the life of the scene, so the call may keep it.
    runAction(engine::sequence(engine::delayTime(delay), engine::callFunc([burst, sound] {
                                   burst->resetSystem();
                                   playEffect(sound);
                               })));
}
