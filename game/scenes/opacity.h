#pragma once

#include <cstdint>

#include "engine/core/scene/node.h"

// Opacity is state, in every scene: a sprite can be taken or tapped only at exactly kActive.
// The other values are states of their own; kLocked, kSecondPress and kDone look opaque but
// refuse every touch, on purpose. Test `isActive` (== kActive) to pick, never `> 0`.
enum Opacity : uint8_t {
    kActive = 255,       // the next touch may take or tap it
    kLocked = 254,       // refuses touches: a foamed stain, a tool not unlocked yet, a bubble the
                         // spray showed, a machine item back in the basket clean
    kSecondPress = 252,  // the aquarium's water button, waiting for its second press
    kDone = 250,         // done or waiting: binned, placed, fixed, a source waiting for its step,
                         // a button or tap at rest, a choice taken
    kWashed = 245,       // the machine's door after the wash, waiting to be opened
    kUsedUp = 180,       // a tool after its stage
    kFaint = 150,        // a faint place hint
    kGone = 0,           // clean, hidden or taken
};

inline bool isActive(const engine::Node* n) {
    return n->getOpacity() == kActive;
}
