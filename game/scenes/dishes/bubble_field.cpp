/*
 * Builds a fixed field of bubbles and moves each between hidden and shown through its opacity
 * alone. createBubbles fills the caller's array, and the other functions here follow those
 * pointers, so it has to run first. placeBubbles comes next, because revealBubblesUnder compares
 * the bubbles' boxes with the probe where they stand.
 */
#include "game/scenes/dishes/bubble_field.h"

#include "engine/core/scene/action.h"
#include "game/scenes/opacity.h"
#include "game/shared/scale_rule.h"

using engine::Vec2;

// clang-format off
const Vec2 kBubblePositions[kBubbleCount] = {
    /*  0 */ {410, 326}, {408, 362}, {434, 376}, {462, 382}, {488, 391},
    /*  5 */ {486, 361}, {464, 358}, {446, 363}, {479, 375}, {428, 355},
    /* 10 */ {428, 332}, {454, 334}, {479, 341}, {482, 318}, {461, 312},
    /* 15 */ {444, 321}, {428, 308}, {451, 297}, {481, 300}, {510, 298},
    /* 20 */ {517, 314}, {527, 335}, {532, 359}, {540, 379}, {563, 380},
    /* 25 */ {580, 364}, {583, 343}, {572, 320}, {558, 359}, {565, 342},
    /* 30 */ {546, 330}, {552, 307}, {532, 307}, {500, 324}, {506, 353},
    /* 35 */ {503, 383}, {524, 389}, {549, 402}, {585, 379}, {593, 323},
    /* 40 */ {503, 406}, {546, 388}, {544, 350}, {500, 339}, {489, 290},
    /* 45 */ {466, 282}, {485, 277}, {508, 278}, {527, 292}, {532, 280},
    /* 50 */ {548, 292}, {567, 298}, {585, 313}, {518, 333}, {518, 351},
    /* 55 */ {498, 370}, {487, 406}, {469, 399}, {448, 384}, {431, 396},
    /* 60 */ {396, 341}, {573, 374}, {599, 365}, {556, 321}, {536, 318},
};
// clang-format on

namespace {
// Neighbours pulse out of step: even bubbles rest 0.2 s between pulses, odd ones 0.4 s.
constexpr double kRestEven = 0.2;
constexpr double kRestOdd = 0.4;
// One way of a pulse, so a full round takes 0.2 + 0.2 + 0.2 = 0.6 s for even bubbles and 0.8 s for
// odd ones.
constexpr double kPulseHalf = 0.2;
}  // namespace

void createBubbles(engine::Node* layer, BubbleField& bubbles) {
    const ScaleFactors f = scaleFactors();
    // One size for both axes, the mean of the two factors: 1.0 and 0.8 give 0.9, and the pulse
    // dips to 0.81.
    const float s = (f.x + f.y) * 0.5f;
    for (int i = 0; i < kBubbleCount; ++i) {
        engine::Sprite* b = engine::Sprite::create("HD_bubble_front.png");
        scaleToWindow(b);
        layer->addChild(b, 0);
        b->setOpacity(kGone);
        b->runAction(engine::repeatForever(engine::sequence(
            engine::delayTime(i % 2 == 0 ? kRestEven : kRestOdd),
            engine::scaleTo(kPulseHalf, 0.9f * s), engine::scaleTo(kPulseHalf, s))));
        bubbles[i] = b;
    }
}

void placeBubbles(BubbleField& bubbles) {
    for (int i = 0; i < kBubbleCount; ++i) bubbles[i]->setPosition(scaled(kBubblePositions[i]));
}

void revealBubblesUnder(BubbleField& bubbles, const engine::Rect& probe) {
    // Only opacity exactly 0 counts as hidden, so a bubble still partway through a wash fade is
    // passed over.
    for (engine::Sprite* b : bubbles)
        if (b->getBoundingBox().intersectsRect(probe) && b->getOpacity() == kGone)
            b->setOpacity(kActive);
}

void revealAllBubbles(BubbleField& bubbles) {
    for (engine::Sprite* b : bubbles) b->setOpacity(kActive);
}

void washBubblesAway(BubbleField& bubbles, double seconds) {
    // The fade works on opacity and the pulse on scale, so both run at once; a bubble that ends at
    // kGone can be revealed again.
    for (engine::Sprite* b : bubbles) b->runAction(engine::fadeTo(seconds, kGone));
}
