/*
 * Builds the shared press and hop actions; a press reads the window factors once, when it is made.
 */
#include "game/shared/screen_actions.h"

#include "engine/core/scene/node.h"
#include "game/shared/scale_rule.h"

engine::ActionPtr scalePress(float factor, double each) {
    const ScaleFactors f = scaleFactors();
    return engine::sequence(engine::scaleTo(each, f.x * factor, f.y * factor),
                            engine::scaleTo(each, f.x, f.y));
}

engine::ActionPtr pressFeedback(std::function<void()> then) {
    // An empty function must not reach callFunc, because calling an empty std::function throws.
    if (!then) return scalePress(0.9f, 0.2);
    return engine::sequence(scalePress(0.9f, 0.2), engine::callFunc(std::move(then)));
}

engine::ActionPtr bounceInPlace(double seconds, float height, int jumps) {
    return engine::jumpBy(seconds, {0, 0}, height, jumps);
}
