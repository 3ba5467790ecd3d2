/*
 * Drives the director frame by frame and checks how scenes are replaced: when a request is taken
 * up, what a transition draws, when input is off and when old scenes are freed. A request made
 * with replaceScene waits until the next frame, so tests call frames(1) before they look at its
 * effect, and count a transition's length from there at 60 frames a second. Results are read from
 * the director itself, from the trace lines for scenes and input, and from a count of living
 * scenes. Further tests cover the mapping between view and design coordinates and the stopping of
 * animation.
 */
#include "engine/core/scene/director.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene/input.h"
#include "engine/core/scene/node.h"
#include "tests/engine/support/counted.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::CountedScene;
using testing_support::EngineTest;
using testing_support::frameOf;

class DirectorTest : public EngineTest {
  protected:
    // A scene with a full-window listener that claims every touch and counts it.
    Scene* sceneWithListener(const std::string& name, int& touches) {
        Scene* s = CountedScene::create(alive, name);
        auto listener = std::make_shared<TouchListener>();
        listener->onTouchBegan = [&touches](Touch*, Event*) {
            ++touches;
            return true;
        };
        director().getEventDispatcher().addTouchListener(listener, s);
        return s;
    }
    // Began and ended use the same id and point, so no touch stays open between two taps.
    void tap() {
        director().getEventDispatcher().touchBegan(0, {500, 300});
        director().getEventDispatcher().touchEnded(0, {500, 300});
    }
    std::vector<std::string> sceneLines() const { return traced("scene"); }

    // The number of scenes from CountedScene::create that still exist; a scene that leaked after a
    // replacement would keep it above 1.
    int alive = 0;
};

TEST_F(DirectorTest, PlainReplaceTakesEffectAtTheNextFrame) {
    Scene* first = CountedScene::create(alive, "First");
    int firstUpdates = 0;
    first->scheduleUpdate([&](float) { ++firstUpdates; }, "count");
    startScene(first);
    frames(4);
    ASSERT_EQ(firstUpdates, 4);

    director().replaceScene(CountedScene::create(alive, "Second"));
    EXPECT_EQ(director().getRunningScene(), first);
    // The trace line for a scene is written when the director takes it up, so the request alone
    // adds nothing.
    EXPECT_EQ(sceneLines(), std::vector<std::string>{"scene First none"});
    frames(1);
    EXPECT_EQ(director().getRunningScene()->getName(), "Second");
    EXPECT_EQ(sceneLines(), (std::vector<std::string>{"scene First none", "scene Second none"}));
    EXPECT_EQ(alive, 1);  // the first scene is gone
    // Still 4, not 5: the frame that takes up the second scene no longer updates the first.
    EXPECT_EQ(firstUpdates, 4);
    EXPECT_TRUE(traced("input").empty());
}

// A transition and the trace line it must produce, with the seconds written to three decimals.
struct TransitionCase {
    TransitionKind kind;
    double seconds;
    const char* sceneLine;
};

TEST_F(DirectorTest, TransitionsSwitchInputOffForTheirLength) {
    const TransitionCase cases[] = {
        {TransitionKind::Fade, 0.5, "scene Next fade 0.500"},
        {TransitionKind::CrossFade, 1.0, "scene Next crossfade 1.000"},
        {TransitionKind::Fade, 0.25, "scene Next fade 0.250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sceneLine);
        // The cases share one director and one trace, so both are emptied; otherwise the exact
        // input lines below would include those of the case before.
        director().reset();
        clearTrace();
        int oldTouches = 0, newTouches = 0;
        startScene(sceneWithListener("Old", oldTouches));
        director().replaceScene(sceneWithListener("Next", newTouches), c.kind, c.seconds);
        frames(1);
        // The frame that took up the request is frame 0 of the transition, and the end is measured
        // from it.
        const uint64_t started = director().frames();
        EXPECT_TRUE(director().isTransitionRunning());
        EXPECT_EQ(sceneLines().back(), c.sceneLine);
        EXPECT_EQ(traced("input"), std::vector<std::string>{"input off"});

        // 0.5 seconds is 30 frames. After 29 of them the transition must still run and swallow the
        // tap, and one more frame ends it.
        const int length = static_cast<int>(c.seconds * 60);
        frames(length - 1);
        tap();
        EXPECT_TRUE(director().isTransitionRunning());
        EXPECT_EQ(oldTouches + newTouches, 0);  // dropped, not kept for later
        frames(1);
        EXPECT_FALSE(director().isTransitionRunning());
        EXPECT_EQ(traced("input"), (std::vector<std::string>{"input off", "input on"}));
        // The last trace line is "input on", so its frame number shows that input returned exactly
        // when the transition's length had passed, not a frame later.
        EXPECT_EQ(frameOf(traceLines().back()), started + length);
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(newTouches, 0);
        // The same tap that was dropped before now reaches the new scene only.
        tap();
        EXPECT_EQ(newTouches, 1);
        EXPECT_EQ(oldTouches, 0);
    }
}

// The expected picture at one point of a transition: the scenes drawn, in order with their
// opacity, and the strength of the black cover.
struct LayoutCase {
    TransitionKind kind;
    int framesIn;  // of a 60-frame transition
    std::vector<std::pair<std::string, float>> parts;
    float cover;
};

// A fade shows one scene at a time under black that is full at the halfway point: at frame 15 the
// cover has risen to 15/30, and at frame 45 it has fallen to (60 - 45)/30, both 0.5. A cross-fade
// keeps the old scene solid and lays the new one over it at 15/60 = 0.25. At frame 60 only the new
// scene is left.
TEST_F(DirectorTest, FrameLayoutShowsWhatEachTransitionDraws) {
    const LayoutCase cases[] = {
        {TransitionKind::Fade, 15, {{"Old", 1.0f}}, 0.5f},
        {TransitionKind::Fade, 45, {{"Next", 1.0f}}, 0.5f},
        {TransitionKind::CrossFade, 15, {{"Old", 1.0f}, {"Next", 0.25f}}, 0},
        {TransitionKind::CrossFade, 60, {{"Next", 1.0f}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " at " << c.framesIn);
        director().reset();
        startScene(CountedScene::create(alive, "Old"));
        director().replaceScene(CountedScene::create(alive, "Next"), c.kind, 1.0);
        // The extra frame takes up the request and stands at progress 0, so framesIn counts from
        // there.
        frames(1 + c.framesIn);
        FrameLayout layout = director().currentFrame();
        ASSERT_EQ(layout.parts.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(layout.parts[i].root->getName(), c.parts[i].first);
            EXPECT_NEAR(layout.parts[i].opacity, c.parts[i].second, 1e-4);
        }
        EXPECT_NEAR(layout.blackCover, c.cover, 1e-4);
    }
}

// Each new request wins over a transition still running or a request not yet taken up; every
// scene left behind is freed.
TEST_F(DirectorTest, ReplacingWhileATransitionRunsFreesEveryReplacedScene) {
    startScene(CountedScene::create(alive, "A"));
    director().replaceScene(CountedScene::create(alive, "B"), TransitionKind::Fade, 1.0);
    frames(10);
    director().replaceScene(CountedScene::create(alive, "C"), TransitionKind::CrossFade, 0.5);
    frames(1);
    EXPECT_EQ(director().getRunningScene()->getName(), "C");
    // Taking up C cut the fade from A to B short, which freed A at once rather than after B's full
    // 60 frames.
    EXPECT_EQ(alive, 2);  // C, and B fading out
    frames(5);
    director().replaceScene(CountedScene::create(alive, "D"), TransitionKind::Fade, 1.0);
    // D is replaced before a frame could take it up. It never runs and leaves no scene line, yet
    // it must be freed as well.
    director().replaceScene(CountedScene::create(alive, "E"), TransitionKind::Fade, 0.5);
    frames(1);
    EXPECT_EQ(director().getRunningScene()->getName(), "E");
    EXPECT_EQ(alive, 2);  // E, and C fading out
    // Half a second at 60 frames a second, just enough for the last fade to end.
    frames(30);
    EXPECT_FALSE(director().isTransitionRunning());
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(sceneLines(),
              (std::vector<std::string>{"scene A none", "scene B fade 1.000",
                                        "scene C crossfade 0.500", "scene E fade 0.500"}));
    // The running scene belongs to the director, so it goes only with the reset.
    director().reset();
    EXPECT_EQ(alive, 0);
}

// A newer request that interrupts a one-second fade, and the frame at which input must come back.
struct InterruptCase {
    const char* name;
    TransitionKind newer;
    double seconds;
    std::vector<std::string> inputLines;
    int framesUntilInput;  // after the newer request is taken up
};

// Input comes back only when no transition follows: a transition cut short by another never
// lets a touch through in between.
TEST_F(DirectorTest, InputReturnsOnlyWhenTheLastTransitionEnds) {
    // The fade gives input back 30 frames after it is taken up (0.5 x 60). A plain replacement has
    // no length, so input returns in the very frame that takes it up. In both cases one "input
    // off" covers the whole stretch.
    const InterruptCase cases[] = {
        {"fade after fade", TransitionKind::Fade, 0.5, {"input off", "input on"}, 30},
        {"plain after fade", TransitionKind::None, 0, {"input off", "input on"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director().reset();
        clearTrace();
        startScene(CountedScene::create(alive, "A"));
        director().replaceScene(CountedScene::create(alive, "B"), TransitionKind::Fade, 1.0);
        frames(10);
        director().replaceScene(CountedScene::create(alive, "C"), c.newer, c.seconds);
        frames(1);
        const uint64_t takenUp = director().frames();
        // Longer than the 30 frames of the newer fade but shorter than what remained of the first
        // one, so input coming back at the old fade's end would be missing here.
        frames(40);
        EXPECT_EQ(traced("input"), c.inputLines);
        EXPECT_EQ(frameOf(traceLines().back()), takenUp + c.framesUntilInput);
    }
}

struct SceneLineCase {
    std::string name;
    TransitionKind kind;
    double seconds;
    const char* line;
};

// A transition needs both a kind and a length above zero: None with 2 seconds and Fade with 0
// seconds are both traced as "none", without a number. A scene with an empty name is traced as
// "Scene".
TEST_F(DirectorTest, SceneTraceLineNamesSceneTransitionAndSeconds) {
    const SceneLineCase cases[] = {
        {"Title_Screen", TransitionKind::Fade, 1.0, "scene Title_Screen fade 1.000"},
        {"Level_Map", TransitionKind::CrossFade, 0.25, "scene Level_Map crossfade 0.250"},
        {"Room", TransitionKind::None, 0, "scene Room none"},
        {"Room", TransitionKind::None, 2.0, "scene Room none"},
        {"Room", TransitionKind::Fade, 0, "scene Room none"},
        {"", TransitionKind::None, 0, "scene Scene none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        director().reset();
        startScene();
        // Cleared after startScene, because starting a scene writes a scene line too.
        clearTrace();
        Scene* next = Scene::create();
        next->setName(c.name);
        director().replaceScene(next, c.kind, c.seconds);
        frames(1);
        EXPECT_EQ(sceneLines(), std::vector<std::string>{c.line});
    }
}

struct ViewCase {
    Size frame;
    Vec2 view, gl;
};

// View points count y downwards from the top, design points upwards from the bottom of a 1024 x
// 768 area, and the two axes are scaled separately. For {80, 540} in an 800 x 600 frame, x is 80 x
// 1024 / 800 = 102.4 and y is (600 - 540) x 768 / 600 = 76.8.
TEST_F(DirectorTest, ViewPointsMapOntoTheDesignAreaWhateverTheFrameSize) {
    const ViewCase cases[] = {
        {{1024, 768}, {0, 0}, {0, 768}},          {{1024, 768}, {100, 700}, {100, 68}},
        {{2048, 1536}, {0, 0}, {0, 768}},         {{2048, 1536}, {2048, 1536}, {1024, 0}},
        {{2048, 1536}, {1024, 384}, {512, 576}},  {{800, 600}, {400, 300}, {512, 384}},
        {{800, 600}, {80, 540}, {102.4f, 76.8f}}, {{1920, 1080}, {960, 0}, {512, 768}},
        {{1920, 1080}, {480, 810}, {256, 192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " at "
                                        << c.view.x << "," << c.view.y);
        director().reset();
        director().setOpenGLView(std::make_unique<GLView>("test", c.frame));
        int touches = 0;
        startScene(sceneWithListener("S", touches));
        Vec2 seen{-1, -1};
        auto listener = std::make_shared<TouchListener>();
        // The probe sits on a child added above the scene, whose own listener claims touches. It
        // records the location and returns false, so it does not claim the touch itself.
        listener->onTouchBegan = [&seen](Touch* t, Event*) {
            seen = t->getLocation();
            return false;
        };
        Node* n = Node::create();
        scene()->addChild(n, 1);
        director().getEventDispatcher().addTouchListener(listener, n);

        director().getEventDispatcher().touchBegan(0, c.view);
        EXPECT_NEAR(seen.x, c.gl.x, 1e-3);
        EXPECT_NEAR(seen.y, c.gl.y, 1e-3);
        // The way back must give the original view point, so the two conversions stay inverse to
        // each other.
        Vec2 back = director().convertToView(c.gl);
        EXPECT_NEAR(back.x, c.view.x, 1e-3);
        EXPECT_NEAR(back.y, c.view.y, 1e-3);
    }
}

TEST_F(DirectorTest, StoppedAnimationFreezesTheScene) {
    startScene();
    Node* n = Node::create();
    scene()->addChild(n);
    int updates = 0;
    n->scheduleUpdate([&](float) { ++updates; }, "count");
    director().stopAnimation();
    frames(10);
    EXPECT_EQ(updates, 0);
    director().startAnimation();
    frames(10);
    // Exactly 10: the frames that passed while stopped are not made up for.
    EXPECT_EQ(updates, 10);
}

}  // namespace
}  // namespace engine
