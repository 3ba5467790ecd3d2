/*
 * Steps the engine frame by frame and checks on which frame timers, actions and update callbacks
 * run. A frame is a sixtieth of a second, so one second is 60 frames. Callbacks either write trace
 * lines, which frameWhen turns back into frame numbers, or note the director's frame counter, and
 * the test compares that with the frame where counting began. Loops that search the trace reset
 * the director and clear the trace on each pass; otherwise the first match could belong to an
 * earlier pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform/trace.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/node.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineTest;
using testing_support::frameOf;

class SchedulerTest : public EngineTest {
  protected:
    // Frame of the first trace line whose text after the time starts with `text`; 0 if none.
    uint64_t frameWhen(const std::string& text) const {
        for (const std::string& line : traceLines()) {
            // A line without a space is compared whole, since find gives npos and npos + 1 wraps
            // to 0.
            if (line.substr(line.find(' ') + 1).starts_with(text)) return frameOf(line);
        }
        return 0;
    }
    // A node that says "NAME-timer" and "NAME-action" one second after it starts counting.
    static Node* oneSecondNode(const std::string& name) {
        Node* n = Node::create();
        // The callbacks capture name by value because they run long after this function has
        // returned.
        n->scheduleOnce([name] { trace::line(name + "-timer"); }, 1.0f);
        n->runAction(sequence(delayTime(1.0), callFunc([name] { trace::line(name + "-action"); })));
        return n;
    }
};

struct SceneStartCase {
    const char* name;
    bool afterAnotherScene;
    TransitionKind kind;
    double seconds;
};

TEST_F(SchedulerTest, TimersAndActionsCountFromTheFrameTheSceneStarts) {
    const SceneStartCase cases[] = {
        {"first scene", false, TransitionKind::None, 0},
        {"plain replace", true, TransitionKind::None, 0},
        {"fade", true, TransitionKind::Fade, 0.5},
        {"crossfade", true, TransitionKind::CrossFade, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director().reset();
        clearTrace();
        if (c.afterAnotherScene) {
            Scene* old = Scene::create();
            old->setName("Old");
            startScene(old);
            frames(3);
        }
        Scene* fresh = Scene::create();
        fresh->setName("Fresh");
        fresh->addChild(oneSecondNode("child"));
        fresh->scheduleOnce([] { trace::line("scene-timer"); }, 1.0f);
        // Built early and kept: time before the scene runs does not count.
        fresh->retain();
        // If time counted from creation, these two frames would make the timers fire early.
        frames(2);
        director().replaceScene(fresh, c.kind, c.seconds);
        fresh->release();
        // 80 frames leave 20 beyond the 60 the timers need, so a scene that started later than
        // that would leave its timers out of the trace.
        frames(80);

        const uint64_t started = frameWhen("scene Fresh");
        // 0 means the line was never traced, and started + 60 would then be a meaningless target.
        ASSERT_NE(started, 0u);
        EXPECT_EQ(frameWhen("child-timer"), started + 60);
        EXPECT_EQ(frameWhen("child-action"), started + 60);
        EXPECT_EQ(frameWhen("scene-timer"), started + 60);
    }
}

// A node added to the running scene, between frames or by a callback during a frame, counts
// from then: one second later is exactly 60 frames later.
TEST_F(SchedulerTest, NodeAddedToTheRunningSceneCountsFromWhenItEntered) {
    for (bool duringFrame : {false, true}) {
        SCOPED_TRACE(duringFrame ? "added during a frame" : "added between frames");
        director().reset();
        clearTrace();
        startScene();
        frames(5);
        uint64_t entered = 0;
        auto add = [&entered, this] {
            entered = director().frames();
            scene()->addChild(oneSecondNode("late"));
        };
        if (duringFrame) {
            // 0.1 s is six frames, so the late node's second still ends within the 80 frames
            // below.
            scene()->scheduleOnce(add, 0.1f);
        } else {
            add();
        }
        frames(80);
        ASSERT_NE(entered, 0u);
        EXPECT_EQ(frameWhen("late-timer"), entered + 60);
        EXPECT_EQ(frameWhen("late-action"), entered + 60);
    }
}

struct DelayCase {
    float delay;
    uint64_t framesLater;
};

TEST_F(SchedulerTest, ScheduleOnceFiresAfterItsDelayInWholeFrames) {
    // At 60 frames a second, 0.05 s is 3 frames and 2 s is 120. A delay of 0 still waits for the
    // next frame instead of running at once.
    const DelayCase cases[] = {{0, 1}, {1.0f / 60, 1}, {0.05f, 3}, {0.5f, 30}, {2.0f, 120}};
    startScene();
    for (const auto& c : cases) {
        for (bool duringFrame : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "delay " << c.delay << (duringFrame ? " during a frame" : ""));
            uint64_t scheduledAt = 0, firedAt = 0;
            auto schedule = [&] {
                scheduledAt = director().frames();
                scene()->scheduleOnce([&] { firedAt = director().frames(); }, c.delay, "probe");
            };
            if (duringFrame) {
                scene()->scheduleOnce(schedule, 0, "scheduler");
            } else {
                schedule();
            }
            // 130 frames cover the one that may pass before schedule runs and the longest wait of
            // 120.
            frames(130);
            // A probe that never fires leaves firedAt at 0, which cannot match because framesLater
            // is at least 1.
            EXPECT_EQ(firedAt, scheduledAt + c.framesLater);
        }
    }
}

struct RemovalCase {
    const char* name;
    bool duringFrame;
    bool cleanup;
    bool fires;
};

TEST_F(SchedulerTest, TimersOfANodeRemovedWithCleanupNeverFire) {
    const RemovalCase cases[] = {
        {"cleanup between frames", false, true, false},
        {"cleanup during a frame", true, true, false},
        {"moved elsewhere without cleanup", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director().reset();
        clearTrace();
        startScene();
        // The holder stays in the tree and owns the removal timer, so the callback does not belong
        // to the node it removes.
        Node* holder = Node::create();
        scene()->addChild(holder);
        Node* parent = oneSecondNode("parent");
        Node* child = oneSecondNode("child");
        // The child is never removed by itself; it shows that cleanup reaches the nodes below.
        parent->addChild(child);
        holder->addChild(parent);
        frames(10);
        // Removal comes after 10 frames, or about 25 in the timed case, well before the 60 the
        // timers need. Without cleanup the subtree goes back under the scene and must still fire.
        auto remove = [&] {
            parent->removeFromParent(c.cleanup);
            if (!c.cleanup) scene()->addChild(parent);
        };
        if (c.duringFrame) {
            holder->scheduleOnce(remove, 0.25f);
        } else {
            remove();
        }
        frames(120);
        for (const char* what : {"parent-timer", "parent-action", "child-timer", "child-action"}) {
            EXPECT_EQ(frameWhen(what) != 0, c.fires) << what;
        }
    }
}

TEST_F(SchedulerTest, KeysNameTimersForReplacingAndCancelling) {
    startScene();
    std::vector<std::string> fired;
    Node* n = scene();
    n->scheduleOnce([&] { fired.push_back("first"); }, 0.5f, "k");
    // The same key replaces the pending timer, so of the two due after 30 frames only the second
    // runs.
    n->scheduleOnce([&] { fired.push_back("second"); }, 0.5f, "k");
    n->scheduleOnce([&] { fired.push_back("cancelled"); }, 0.5f, "c");
    EXPECT_TRUE(n->isScheduled("c"));
    n->unschedule("c");
    EXPECT_FALSE(n->isScheduled("c"));
    frames(60);
    EXPECT_EQ(fired, std::vector<std::string>{"second"});
    EXPECT_FALSE(n->isScheduled("k"));
}

// A timer that schedules itself again under its own key keeps a steady beat.
TEST_F(SchedulerTest, TimerMayRescheduleItselfFromItsCallback) {
    startScene();
    std::vector<uint64_t> beats;
    // A lambda held in auto could not name itself in its own initializer, so beat is a
    // std::function captured by reference.
    std::function<void()> beat = [&] {
        beats.push_back(director().frames());
        scene()->scheduleOnce(beat, 0.25f, "beat");
    };
    const uint64_t start = director().frames();
    scene()->scheduleOnce(beat, 0.25f, "beat");
    frames(60);
    // 0.25 s is 15 frames. A frame lost at each restart would give 16, 32 and 48 instead.
    EXPECT_EQ(beats, (std::vector<uint64_t>{start + 15, start + 30, start + 45, start + 60}));
}

TEST_F(SchedulerTest, UpdateCallbackGetsEveryFramesStepUntilUnscheduled) {
    startScene();
    int calls = 0;
    double total = 0;
    scene()->scheduleUpdate(
        [&](float dt) {
            ++calls;
            total += dt;
        },
        "update");
    frames(30);
    EXPECT_EQ(calls, 30);
    EXPECT_NEAR(total, 0.5, 1e-5);
    scene()->unschedule("update");
    frames(10);
    EXPECT_EQ(calls, 30);
}

// The frame keeps its list of nodes with work while the tree stays the same; every change
// between frames (new work, new order, removal, a new parent) shows in the next frame.
TEST_F(SchedulerTest, WorkAndOrderChangedBetweenFramesShowInTheNextFrame) {
    startScene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    for (Node* n : {a, b, c}) scene()->addChild(n);
    frames(3);  // idle nodes: nothing to advance
    std::vector<std::string> order;
    auto says = [&order](const char* name) {
        return [&order, name](float) { order.push_back(name); };
    };
    c->scheduleUpdate(says("c"), "say");
    a->scheduleUpdate(says("a"), "say");
    b->scheduleUpdate(says("b"), "say");
    c->setLocalZOrder(-1);
    struct Step {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> next;
    };
    // Each step starts from the tree the last one left. b is removed without cleanup, so its
    // callback survives and runs again under a without being scheduled anew. A parent runs before
    // its child here, and b still runs once a has no work.
    const Step steps[] = {
        {"work given, c moved first", [] {}, {"c", "a", "b"}},
        {"a moved last", [&] { a->setLocalZOrder(5); }, {"c", "b", "a"}},
        {"b removed",
         [&] {
             b->retain();  // kept for re-adding
             b->removeFromParent(false);
         },
         {"c", "a"}},
        {"b under a",
         [&] {
             a->addChild(b);
             // Released only after a has taken it, so b is held throughout the move.
             b->release();
         },
         {"c", "a", "b"}},
        {"a's work ended", [&] { a->unschedule("say"); }, {"c", "b"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        order.clear();
        frames(1);
        EXPECT_EQ(order, step.next);
    }
    Node* idle = Node::create();
    scene()->addChild(idle);
    frames(2);
    // 10 units over two frames makes 5 after the first; starting a frame late would leave 0.
    idle->runAction(moveBy(2 * testing_support::kFrame, {10, 0}));
    frames(1);
    EXPECT_NEAR(idle->getPositionX(), 5, 1e-3) << "an action given between frames runs at once";
}

}  // namespace
}  // namespace engine
