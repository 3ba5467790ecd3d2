#include "engine/core/scene/action.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene/node.h"
#include "tests/engine/support/counted.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::CountedNode;
using testing_support::EngineTest;

struct EaseCase {
    Ease ease;
    float t;
    float value;
};

TEST(EaseTest, ValuesAtSamplePoints) {
    const EaseCase cases[] = {
        {Ease::BackIn, 0, 0},
        {Ease::BackIn, 0.25f, -0.0641366f},
        {Ease::BackIn, 0.5f, -0.0876975f},
        {Ease::BackIn, 0.8f, 0.2941978f},
        {Ease::BackIn, 1, 1},
        {Ease::BackOut, 0, 0},
        {Ease::BackOut, 0.2f, 0.7058022f},
        {Ease::BackOut, 0.5f, 1.0876975f},
        {Ease::BackOut, 0.75f, 1.0641366f},
        {Ease::BackOut, 1, 1},
        {Ease::BackInOut, 0, 0},
        {Ease::BackInOut, 0.2f, -0.0925557f},
        {Ease::BackInOut, 0.25f, -0.0996818f},
        {Ease::BackInOut, 0.5f, 0.5f},
        {Ease::BackInOut, 0.75f, 1.0996818f},
        {Ease::BackInOut, 1, 1},
        {Ease::BounceOut, 0, 0},
        {Ease::BounceOut, 0.2f, 0.3025f},
        {Ease::BounceOut, 0.5f, 0.765625f},
        {Ease::BounceOut, 0.8f, 0.94f},
        {Ease::BounceOut, 0.95f, 0.9845312f},
        {Ease::BounceOut, 1, 1},
        {Ease::BounceInOut, 0, 0},
        {Ease::BounceInOut, 0.1f, 0.03f},
        {Ease::BounceInOut, 0.25f, 0.1171875f},
        {Ease::BounceInOut, 0.5f, 0.5f},
        {Ease::BounceInOut, 0.75f, 0.8828125f},
        {Ease::BounceInOut, 0.95f, 0.9940625f},
        {Ease::BounceInOut, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " t " << c.t);
        EXPECT_NEAR(easeValue(c.ease, c.t), c.value, 2e-6);
    }
}

// Actions run on nodes of a running scene, one frame at a time.
class ActionTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        startScene();
    }
    Node* onStage(Vec2 at = {0, 0}) {
        Node* n = Node::create();
        n->setPosition(at);
        scene()->addChild(n);
        return n;
    }
};

struct EasedMoveCase {
    const char* name;
    ActionPtr (*wrap)(ActionPtr);
    float xAtQuarter;
};

// The easing reaches the node: a 1 s move of 100 points, looked at after 15 frames.
TEST_F(ActionTest, EasedMoveFollowsTheCurveAndEndsOnTarget) {
    const EasedMoveCase cases[] = {
        {"back in", easeBackIn, -6.41366f},
        {"back out", easeBackOut, 81.74097f},
        {"back in-out", easeBackInOut, -9.96818f},
        {"bounce out", easeBounceOut, 47.26562f},
        {"bounce in-out", easeBounceInOut, 11.71875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = onStage();
        n->runAction(c.wrap(moveBy(1.0, {100, 0})));
        frames(15);
        EXPECT_NEAR(n->getPositionX(), c.xAtQuarter, 2e-3);
        frames(45);
        EXPECT_FLOAT_EQ(n->getPositionX(), 100);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

struct IntervalCase {
    const char* name;
    ActionPtr action;
    float (*read)(Node*);
    float halfway, end;
    float tolerance = 0.01f;
};

// Every interval action, from the same start state: position (10, 20), scale 1, rotation 30,
// opacity 255. Catches a step that writes the wrong property or reads the wrong start value.
TEST_F(ActionTest, EachIntervalActionPassesHalfwayAndEndsOnTarget) {
    auto x = [](Node* n) { return n->getPositionX(); };
    auto y = [](Node* n) { return n->getPositionY(); };
    auto sx = [](Node* n) { return n->getScaleX(); };
    auto sy = [](Node* n) { return n->getScaleY(); };
    auto rot = [](Node* n) { return n->getRotation(); };
    auto op = [](Node* n) { return static_cast<float>(n->getOpacity()); };
    IntervalCase cases[] = {
        {"moveTo x", moveTo(1, {110, 220}), x, 60, 110},
        {"moveTo y", moveTo(1, {110, 220}), y, 120, 220},
        {"moveBy y", moveBy(1, {0, -40}), y, 0, -20},
        {"jumpTo x", jumpTo(1, {110, 20}, 50, 1), x, 60, 110},
        {"jumpTo y", jumpTo(1, {110, 20}, 50, 1), y, 70, 20},
        {"scaleTo", scaleTo(1, 3), sx, 2, 3},
        {"scaleTo x of two", scaleTo(1, 3, -1), sx, 2, 3},
        {"scaleTo y of two", scaleTo(1, 3, -1), sy, 0, -1},
        {"rotateTo", rotateTo(1, 90), rot, 60, 90},
        {"rotateTo past a turn", rotateTo(1, 750), rot, 390, 750},
        {"rotateBy", rotateBy(1, -90), rot, -15, -60},
        {"fadeTo", fadeTo(1, 55), op, 155, 55, 1},
        {"fadeOut", fadeOut(1), op, 128, 0, 1},
        {"delayTime", delayTime(1), x, 10, 10},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = onStage({10, 20});
        n->setRotation(30);
        n->runAction(std::move(c.action));
        frames(30);
        EXPECT_NEAR(c.read(n), c.halfway, c.tolerance);
        frames(30);
        EXPECT_FLOAT_EQ(c.read(n), c.end);
    }
}

TEST_F(ActionTest, FadeInFromTransparent) {
    Node* n = onStage();
    n->setOpacity(0);
    n->runAction(fadeIn(0.5));
    frames(30);
    EXPECT_EQ(n->getOpacity(), 255);
}

// Steps shorter than a frame: each frame's leftover time goes on to the next step, so a long
// sequence ends when its durations add up to, not one frame per step later.
TEST_F(ActionTest, SequenceCarriesLeftoverTimeSoShortStepsDoNotDrift) {
    Node* n = onStage();
    std::vector<ActionPtr> steps;
    for (int i = 0; i < 100; ++i) steps.push_back(moveBy(0.025, {1, 0}));
    n->runAction(sequence(std::move(steps)));
    frames(75);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    frames(75);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatCarriesLeftoverTime) {
    Node* n = onStage();
    n->runAction(repeat(sequence(moveBy(0.02, {1, 0}), moveBy(0.005, {0, 1})), 40));
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 20, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 40);
    EXPECT_FLOAT_EQ(n->getPositionY(), 40);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, SpawnRunsPartsTogetherAndPassesOnItsLeftover) {
    Node* n = onStage();
    n->runAction(sequence(spawn(moveBy(0.5, {50, 0}), rotateBy(0.25, 90)), moveBy(0.5, {0, 50})));
    frames(15);
    EXPECT_FLOAT_EQ(n->getRotation(), 90);
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 25, 1e-3);
}

// Zero-length steps act in the frame in which the sequence reaches them, and a sequence that
// starts with one acts as soon as it runs.
TEST_F(ActionTest, ZeroLengthStepsTakeEffectInTheFrameTheyAreReached) {
    Node* n = onStage();
    uint64_t calledAt = 0;
    n->runAction(sequence(place({5, 5}), hide(), delayTime(0.5), show(),
                          callFunc([&] { calledAt = director().frames(); }), setOpacityNow(7),
                          delayTime(0.5), moveTo(0, {9, 9})));
    EXPECT_EQ(n->getPosition(), (Vec2{5, 5}));
    EXPECT_FALSE(n->isVisible());
    const uint64_t started = director().frames();
    frames(29);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(calledAt, 0u);
    frames(1);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(calledAt, started + 30);
    EXPECT_EQ(n->getOpacity(), 7);
    frames(30);
    EXPECT_EQ(n->getPosition(), (Vec2{9, 9}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatWithTheLargestCountRunsOnAndOn) {
    Node* n = onStage();
    int ticks = 0;
    n->runAction(repeat(sequence(delayTime(0.1), callFunc([&] { ++ticks; })), uint32_t(-1)));
    frames(600);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

// A repeated instant step must not spin inside one frame: it runs once per frame.
TEST_F(ActionTest, RepeatedInstantStepRunsOncePerFrame) {
    Node* n = onStage();
    int calls = 0;
    n->runAction(repeat(callFunc([&] { ++calls; }), uint32_t(-1)));
    const int before = calls;
    frames(10);
    EXPECT_EQ(calls, before + 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(ActionTest, RepeatForeverKeepsGoing) {
    Node* n = onStage();
    n->runAction(repeatForever(rotateBy(0.5, 90)));
    frames(600);
    EXPECT_NEAR(n->getRotation(), 1800, 0.01);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(ActionTest, StartValuesAreCapturedWhenTheActionStarts) {
    // Made, then the node moves, then run: the move starts from where the node is then.
    Node* madeEarly = onStage({0, 0});
    ActionPtr move = moveBy(0.5, {100, 0});
    madeEarly->setPosition(40, 0);
    madeEarly->runAction(std::move(move));

    // A later step of a sequence starts when the sequence reaches it.
    Node* laterStep = onStage({0, 0});
    laterStep->runAction(sequence(delayTime(0.25), scaleTo(0.5, 3)));
    frames(5);
    laterStep->setScale(2);

    // Run on a node off stage: it starts when the node enters the running scene, and the
    // frames after that count in full.
    Node* offStage = Node::create();
    offStage->runAction(moveTo(0.25, {0, 100}));
    offStage->setPosition(0, 50);
    scene()->addChild(offStage);

    frames(10);
    EXPECT_NEAR(laterStep->getScaleX(), 2, 1e-4);  // the delay is just over
    EXPECT_NEAR(offStage->getPositionY(), 50 + 50 * 10.0f / 15, 1e-3);
    frames(15);
    EXPECT_FLOAT_EQ(madeEarly->getPositionX(), 140);
    EXPECT_NEAR(laterStep->getScaleX(), 2.5f, 1e-3);
    EXPECT_FLOAT_EQ(offStage->getPositionY(), 100);
}

TEST_F(ActionTest, NumberOfRunningActionsCountsUnfinishedOnes) {
    Node* n = onStage();
    n->runAction(moveBy(0.5, {10, 0}));
    n->runAction(delayTime(1));
    n->runAction(place({1, 1}));  // over at once
    EXPECT_EQ(n->getNumberOfRunningActions(), 2);
    frames(30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    frames(30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    n->runAction(delayTime(1))->setTag(4);
    n->runAction(delayTime(1));
    n->stopActionByTag(4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// The action handed back may be tagged even when it was over at once.
TEST_F(ActionTest, ActionOverAtOnceCanStillBeTagged) {
    Node* n = onStage();
    Action* placed = n->runAction(place({3, 3}));
    placed->setTag(5);
    EXPECT_EQ(n->getPosition(), (Vec2{3, 3}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    n->runAction(delayTime(1))->setTag(5);
    n->stopActionByTag(5);  // stops the one still running
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// Only interval actions have a curve to ease; anything else still runs, at its own pace.
TEST_F(ActionTest, EasedSequenceStillRunsItsSteps) {
    Node* n = onStage();
    bool called = false;
    n->runAction(easeBackOut(sequence(moveBy(0.5, {50, 0}), callFunc([&] { called = true; }))));
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    frames(15);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);
    EXPECT_TRUE(called);
}

TEST_F(ActionTest, PauseFreezesActionsAndTimersUntilResume) {
    Node* n = onStage();
    n->runAction(moveBy(1, {60, 0}));
    uint64_t firedAt = 0;
    n->scheduleOnce([&] { firedAt = director().frames(); }, 0.5f);
    const uint64_t start = director().frames();
    frames(15);
    n->pause();
    frames(60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 15);
    EXPECT_EQ(firedAt, 0u);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    n->resume();
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(firedAt, start + 90);
}

// A callback that stops the actions of its own node stops the sequence that is calling it.
TEST_F(ActionTest, CallbackMayStopTheSequenceRunningIt) {
    Node* n = onStage();
    n->runAction(sequence(moveBy(0.1, {10, 0}), callFunc([n] { n->stopAllActions(); }),
                          moveBy(1, {1000, 0}), callFunc([] { ADD_FAILURE() << "ran on"; })));
    frames(120);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, CallbackMayReplaceTheActionsOfItsNode) {
    Node* n = onStage();
    n->runAction(sequence(callFunc([n] {
                              n->stopAllActions();
                              n->runAction(moveBy(0.5, {0, 50}));
                          }),
                          moveBy(1, {1000, 0})));
    frames(60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    EXPECT_FLOAT_EQ(n->getPositionY(), 50);
}

// A node that removes itself mid-frame stays readable by later nodes of the same frame and
// is freed when the frame is over.
TEST_F(ActionTest, RemoveSelfKeepsTheNodeAliveUntilTheFrameEnds) {
    int alive = 0;
    Node* leaving = CountedNode::create(alive);
    scene()->addChild(leaving, 0);
    leaving->runAction(sequence(delayTime(0.25), removeSelf(), moveBy(1, {100, 0})));

    Node* watcher = Node::create();
    scene()->addChild(watcher, 1);  // ticks after `leaving`
    bool seenRemoved = false;
    watcher->scheduleUpdate(
        [&](float) {
            if (seenRemoved || alive == 0) return;
            if (leaving->getParent() == nullptr) {
                seenRemoved = true;
                EXPECT_FALSE(leaving->isRunning());
                EXPECT_EQ(leaving->getNumberOfRunningActions(), 0);
            }
        },
        "watch");
    frames(15);
    EXPECT_TRUE(seenRemoved);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene()->getChildren().size(), 1u);
}

TEST_F(ActionTest, RemoveSelfRunBetweenFramesFreesAtTheNextFrameEnd) {
    int alive = 0;
    Node* leaving = CountedNode::create(alive);
    scene()->addChild(leaving);
    frames(1);
    leaving->runAction(removeSelf());
    EXPECT_EQ(leaving->getParent(), nullptr);
    EXPECT_EQ(alive, 1);
    frames(1);
    EXPECT_EQ(alive, 0);
}

struct JumpCase {
    int jumps;
    int frame;
    float x, y;
};

TEST_F(ActionTest, JumpByFollowsOneParabolaPerJump) {
    const JumpCase cases[] = {
        {1, 15, 25, 37.5f}, {1, 30, 50, 50}, {1, 45, 75, 37.5f},
        {1, 60, 100, 0},    {2, 15, 25, 50}, {2, 30, 50, 0},
        {2, 45, 75, 50},    {2, 60, 100, 0}, {3, 10, 100.f / 6, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumps << " jumps, frame " << c.frame);
        Node* n = onStage({0, 10});
        n->runAction(jumpBy(1, {100, -10}, 50, c.jumps));
        frames(c.frame);
        EXPECT_NEAR(n->getPositionX(), c.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), c.y + 10 - 10 * (c.frame / 60.0f), 1e-3);
    }
}

// A hop in place that starts while the node still slides in: both land, neither is undone.
TEST_F(ActionTest, JumpsAndMovesOnOneNodeAddUp) {
    Node* n = onStage({1500, 280});
    n->runAction(easeBackInOut(moveTo(1.0, {833, 280})));
    n->runAction(sequence(delayTime(0.5), jumpBy(1.0, {0, 0}, 5, 3)));
    frames(45);  // mid-slide, mid-hop
    EXPECT_GT(n->getPositionY(), 280);
    EXPECT_LT(n->getPositionX(), 1500);
    frames(45);  // the slide is over, the hop is not
    EXPECT_FLOAT_EQ(n->getPositionX(), 833);
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 833);
    EXPECT_NEAR(n->getPositionY(), 280, 1e-3);
}

TEST_F(ActionTest, AnimateShowsEachPictureForItsShareOfTheTime) {
    Sprite* s = sprite("walk-0", {10, 10});
    sprite("walk-1", {20, 10});
    sprite("walk-2", {30, 10});
    scene()->addChild(s);
    s->runAction(animate({"walk-0", "walk-1", "walk-2"}, 0.1));
    struct Sample {
        int frame;
        const char* picture;
        float width;
    };
    const Sample samples[] = {{0, "walk-0", 10},  {3, "walk-0", 10},  {9, "walk-1", 20},
                              {15, "walk-2", 30}, {18, "walk-2", 30}, {30, "walk-2", 30}};
    int at = 0;
    for (const auto& sample : samples) {
        frames(sample.frame - at);
        at = sample.frame;
        SCOPED_TRACE(sample.frame);
        EXPECT_EQ(s->getTexture(), sample.picture);
        EXPECT_EQ(s->getContentSize().width, sample.width);
    }
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

}  // namespace
}  // namespace engine
