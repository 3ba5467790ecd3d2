// A steady frame does no heap work: actions in sequences, repeats and easings, per-frame
// timers and a finger dragging across a listener allocate nothing once they run.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/input.h"
#include "engine/core/scene/node.h"
#include "tests/engine/support/allocation_count.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::AllocationCount;
using testing_support::EngineTest;

TEST_F(EngineTest, SteadyFramesAndDragsAllocateNothing) {
    if (!AllocationCount::available())
        GTEST_SKIP() << "allocations are counted in sanitizer builds";
    startScene();
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    for (int i = 0; i < 50; ++i) {
        Sprite* s = sprite("steady-sprite", {32, 32});
        s->setPosition(static_cast<float>(i * 20), 300);
        // The move lasts 0.30 s for the first sprite and 0.79 s for the last, so a whole round
        // takes 0.85 s to 1.34 s and the sprites drift out of step. The 180 counted frames last 3
        // s, so even the slowest sprite starts over twice while allocations are counted.
        s->runAction(repeatForever(sequence(easeBackOut(moveBy(0.3 + 0.01 * i, {12, 0})),
                                            easeBounceOut(scaleTo(0.2, 1.2f)), delayTime(0.1),
                                            spawn(rotateBy(0.25, 90), fadeTo(0.25, 200)))));
        layer->addChild(s);
    }
    float moved = 0;
    layer->scheduleUpdate([&moved](float dt) { moved += dt; }, "tick");
    auto listener = std::make_shared<TouchListener>();
    Vec2 finger;
    listener->onTouchBegan = [&finger](Touch* t, Event*) {
        finger = t->getLocation();
        return true;
    };
    listener->onTouchMoved = [&finger](Touch* t, Event*) { finger = t->getLocation(); };
    director().getEventDispatcher().addTouchListener(listener, layer);

    EventDispatcher& input = director().getEventDispatcher();
    // The finger goes down before counting starts and lifts after it stops, so only the cost of
    // dragging is measured, not that of a press or a release.
    input.touchBegan(0, {100, 100});
    auto dragFrame = [&](int i) {
        input.touchMoved(0, {100.0f + static_cast<float>(i % 40), 100});
        frames(1);
    };
    for (int i = 0; i < 30; ++i) dragFrame(i);  // every list has grown to its size
    AllocationCount count;
    count.start();
    for (int i = 0; i < 120; ++i) dragFrame(i);
    // The finger now rests while actions and the timer run on, still counted.
    frames(60);
    EXPECT_EQ(count.stop(), 0u);
    // A count of zero would prove nothing if the timer or the listener had not run, so both must
    // have left a mark.
    EXPECT_GT(moved, 0);
    EXPECT_NE(finger.x, 0);
    input.touchEnded(0, {100, 100});
}

}  // namespace
}  // namespace engine
