/*
 * Turns design positions and scales into window ones, from the window size at the time of each
 * call, so nothing placed earlier follows a later resize by itself.
 */
#include "game/shared/scale_rule.h"

#include "engine/core/scene/director.h"

ScaleFactors scaleFactors() {
    const engine::Size win = engine::Director::instance().getWinSize();
    const float w = win.width, h = win.height;
    // The longer side is measured against 1024 and the shorter against 768: a 1536 x 768 window
    // gives x = 1.5 and y = 1. A square window uses 1024 for both.
    return {h > w ? w / 768.0f : w / 1024.0f, w > h ? h / 768.0f : h / 1024.0f};
}

engine::Vec2 scaled(float x, float y) {
    const ScaleFactors f = scaleFactors();
    return {x * f.x, y * f.y};
}

void scaleToWindow(engine::Node* node, float f) {
    const ScaleFactors s = scaleFactors();
    node->setScale(s.x * f, s.y * f);
}

float particleScale(float f) {
    const ScaleFactors s = scaleFactors();
    return (s.x + s.y) * 0.5f * f;
}

engine::Vec2 centrePoint() {
    const engine::Size win = engine::Director::instance().getWinSize();
    // In design units, so it still has to go through scaled().
    return win.height > win.width ? engine::Vec2{384, 512} : engine::Vec2{512, 384};
}

engine::Sprite* placeSprite(engine::Node* parent, const std::string& picture, engine::Vec2 at,
                            float f) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setPosition(scaled(at));
    scaleToWindow(sprite, f);
    parent->addChild(sprite, 0);
    return sprite;
}
