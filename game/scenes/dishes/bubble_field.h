#pragma once

#include <array>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"

// The soap bubbles over the plate at the hand-washing spot. Each bubble's opacity is its
// state (0 hidden, 255 shown); every bubble pulses for ever, shown or not.
inline constexpr int kBubbleCount = 65;
using BubbleField = std::array<engine::Sprite*, kBubbleCount>;

// Where bubble i sits, in design points.
extern const engine::Vec2 kBubblePositions[kBubbleCount];

// The hidden bubbles, added to `layer` at z-order 0, each already pulsing; placeBubbles puts
// them where they belong.
void createBubbles(engine::Node* layer, BubbleField& bubbles);
// Each bubble at its position through the scale rule.
void placeBubbles(BubbleField& bubbles);
// Shows the hidden bubbles whose boxes meet `probe`; shown ones stay.
void revealBubblesUnder(BubbleField& bubbles, const engine::Rect& probe);
void revealAllBubbles(BubbleField& bubbles);
// Every bubble fades to hidden over `seconds`; the pulse goes on.
void washBubblesAway(BubbleField& bubbles, double seconds);
