#pragma once

#include <functional>

#include "engine/core/scene/action.h"

// Actions the screens share.

// A press: scale to `factor` times the scale-rule factors over `each` seconds, then back.
engine::ActionPtr scalePress(float factor, double each);

// A button press: down to 0.9 times the scale-rule factors over 0.2 s, back over 0.2 s, then
// `then` (when given).
engine::ActionPtr pressFeedback(std::function<void()> then = {});

// Hops in place: a jump by (0, 0) of `jumps` arcs of `height` over `seconds`. Jumps stack
// with moves, so a button may still be sliding in while its first hop starts.
engine::ActionPtr bounceInPlace(double seconds, float height, int jumps);
