#include "game/shared/screen_actions.h"

#include "engine/core/node.h"
#include "game/shared/scale_rule.h"

engine::ActionPtr pressFeedback(std::function<void()> then) {
    const ScaleFactors f = scaleFactors();
    std::vector<engine::ActionPtr> steps;
    steps.push_back(engine::scaleTo(0.2, f.x * 0.9f, f.y * 0.9f));
    steps.push_back(engine::scaleTo(0.2, f.x, f.y));
    if (then) steps.push_back(engine::callFunc(std::move(then)));
    return engine::sequence(std::move(steps));
}

engine::ActionPtr bounceInPlace(double seconds, float height, int jumps) {
    return engine::jumpBy(seconds, {0, 0}, height, jumps);
}
