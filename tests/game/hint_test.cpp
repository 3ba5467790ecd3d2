/*
 * Starts the hand, arrow and sparkle hints directly on the panel test's hint layers and samples
 * the sprites while the clock runs. A test steps time with wait() or single frames and compares
 * position, opacity and running actions with an expected timeline. Where a hint ends or is hidden,
 * isIdle() checks that it has also put its sprite away. Waits within a test add up, so changing
 * one shifts the checks after it.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/particles/particle.h"
#include "game/services/Hand_Indication.h"
#include "game/shared/scale_rule.h"
#include "tests/game/support/panel_host_fixture.h"

namespace {

using engine::Vec2;

// Idle means invisible, parked at kParked and with no action left running. Opacity alone would not
// do: a hint waiting out its delay is invisible too, but already stands at its target. Scale is
// not looked at.
bool isIdle(const engine::Sprite* s) {
    return s->getOpacity() == 0 && s->getPositionX() == kParked.x &&
           s->getPositionY() == kParked.y && s->getNumberOfRunningActions() == 0;
}

bool isAt(const engine::Node* n, Vec2 p, float tolerance = 0.01f) {
    return std::fabs(n->getPositionX() - p.x) <= tolerance &&
           std::fabs(n->getPositionY() - p.y) <= tolerance;
}

// The scene drives its hints; the tests call them as the scene would and let the clock run.
class HintTest : public PanelHostTest {
  protected:
    void SetUp() override {
        PanelHostTest::SetUp();
        openHostSceneReady();
    }
    Hand_Indication& hint(int slot = 0) { return *hnd_PanelTest[slot]; }
};

TEST_F(HintTest, NewHintLayersAreIdleAndUnscaled) {
    for (Hand_Indication* h : hnd_PanelTest) {
        for (engine::Sprite* s : {h->hand, h->arrow}) {
            EXPECT_TRUE(isIdle(s));
            EXPECT_EQ(s->getScaleX(), 0.0f);
            EXPECT_EQ(s->getScaleY(), 0.0f);
        }
        EXPECT_EQ(h->getLocalZOrder(), 100);
        EXPECT_EQ(h->smallSparkle, nullptr);
        EXPECT_EQ(h->bigSparkle, nullptr);
    }
}

TEST_F(HintTest, BlinkPulsesTwiceAfterItsDelayThenParks) {
    engine::Sprite* hand = hint().hand;
    hint().Blink({400, 300}, -30, 0.1f, 0.5f, 2);
    EXPECT_TRUE(isAt(hand, {400, 300}));
    EXPECT_FLOAT_EQ(hand->getRotation(), -30.0f);
    EXPECT_FLOAT_EQ(hand->getScaleX(), particleScale(0.5f));

    // Seconds after the call, and the opacity the player sees then.
    struct Sample {
        double at;
        int opacity;
    };
    // With a 0.1 s delay and 0.5 s for each fade, a pulse lasts 1 s and two end at 2.1 s. At 0.35
    // s the first fade in is half done, so about 128; at 2.05 s a tenth of the last fade out is
    // left, 255 * 0.1 = 25.5.
    const Sample samples[] = {{0.1, 0}, {0.35, 128}, {0.6, 255}, {0.85, 128},
                              {1.1, 0}, {1.35, 128}, {1.6, 255}, {2.05, 26}};
    double now = 0;
    for (const Sample& s : samples) {
        wait(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(hand->getOpacity(), s.opacity, 2);
        EXPECT_TRUE(isAt(hand, {400, 300}));
    }
    wait(0.05);
    EXPECT_TRUE(isIdle(hand));
}

TEST_F(HintTest, BlinkReplacesARunningHandHint) {
    engine::Sprite* hand = hint().hand;
    hint().OneWayMove({100, 100}, {500, 400}, -30, 0, 0.5f, -1);
    hint().OneWayMove({100, 100}, {500, 400}, -30, 0, 0.5f, -1);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 2);  // both moves run together
    // Blink clears both moves before starting its own action, so 1 is left, not 3. With no delay,
    // its single pulse is over after 2 * 0.5 = 1 s.
    hint().Blink({400, 300}, 0, 0, 0.5f, 1);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1);
    wait(1.0);
    EXPECT_TRUE(isIdle(hand));
}

TEST_F(HintTest, RepeatedMoveReappearsAtItsStartFullyOpaque) {
    const Vec2 from{100, 100}, to{500, 400};
    engine::Sprite* hand = hint().hand;
    hint().OneWayMove(from, to, -30, 0, 0.5f, 3);
    EXPECT_FLOAT_EQ(hand->getRotation(), -30.0f);

    int starts = 0;
    Vec2 last = hand->getPosition();
    // Three runs of 1.5 s take 4.5 s, so 300 frames at 60 per second also cover the parking at the
    // end.
    for (int frame = 0; frame < 5 * 60; ++frame) {
        // A restart is a jump: opaque near the start now, more than 100 points further right a
        // frame ago. The first run is not counted, because last begins at the start point itself,
        // so three runs give two.
        if (isAt(hand, from, 8.0f) && hand->getOpacity() == 255 && last.x > from.x + 100) ++starts;
        // Whenever the hand can be seen, it is on its way forwards or resting at the target.
        if (hand->getOpacity() > 0 && !isIdle(hand)) {
            if (hand->getPositionX() < last.x) {
                EXPECT_TRUE(isAt(hand, from, 8.0f)) << "seen travelling back at frame " << frame;
                EXPECT_EQ(hand->getOpacity(), 255);
            }
        }
        last = hand->getPosition();
        host().frame();
    }
    EXPECT_EQ(starts, 2);  // two reappearances after the first run
    EXPECT_TRUE(isIdle(hand));
}

TEST_F(HintTest, MoveCycleTimings) {
    const Vec2 from{100, 100}, to{500, 400};
    engine::Sprite* hand = hint().hand;
    // 0.5 s of delay, 1 s until the hand stands at the target, then a 0.5 s fade out there: 2 s in
    // all, of which the part after the delay is one cycle of 1.5 s.
    hint().OneWayMove(from, to, 0, 0.5f, 0.5f, 1);
    wait(0.5);
    EXPECT_EQ(hand->getOpacity(), 255);
    EXPECT_TRUE(isAt(hand, from, 1.0f));
    wait(1.0);
    EXPECT_TRUE(isAt(hand, to));
    EXPECT_EQ(hand->getOpacity(), 255);
    wait(0.25);
    EXPECT_NEAR(hand->getOpacity(), 128, 2);
    EXPECT_TRUE(isAt(hand, to));
    wait(0.25);
    EXPECT_TRUE(isIdle(hand));
}

TEST_F(HintTest, ArrowTurnsClockwiseAboutItsTip) {
    engine::Sprite* arrow = hint(1).arrow;
    const Vec2 tip{300, 200};
    hint(1).ArrowHint(tip, 30, 0, 0.5f, -1);
    const engine::Size size = arrow->getContentSize();
    const engine::Affine toLayer = arrow->nodeToParentTransform();

    // The bottom centre of the picture is the pivot and must land on the tip. At 30 degrees the
    // top then lies length * 0.5 to the right and length * 0.87 above; a counterclockwise turn
    // would put it to the left.
    const Vec2 bottomCentre = toLayer.apply({size.width / 2, 0});
    EXPECT_NEAR(bottomCentre.x, tip.x, 0.01f);
    EXPECT_NEAR(bottomCentre.y, tip.y, 0.01f);
    const float length = size.height * particleScale(0.5f);
    const float rad = 30.0f * 3.14159265f / 180.0f;
    const Vec2 topCentre = toLayer.apply({size.width / 2, size.height});
    EXPECT_NEAR(topCentre.x, tip.x + length * std::sin(rad), 0.05f);
    EXPECT_NEAR(topCentre.y, tip.y + length * std::cos(rad), 0.05f);
}

TEST_F(HintTest, ArrowFadesInThenHopsTwicePerHalfSecond) {
    engine::Sprite* arrow = hint(2).arrow;
    const Vec2 at{300, 200};
    hint(2).ArrowHint(at, -30, 0.2f, 0.5f, 2);
    // Delay until 0.2 s, fade in until 0.3 s, then two cycles of 0.5 s with two hops each, which
    // ends at 1.3 s.
    wait(0.2);
    EXPECT_EQ(arrow->getOpacity(), 0);
    wait(0.05);
    EXPECT_NEAR(arrow->getOpacity(), 128, 2);
    wait(0.05);
    EXPECT_EQ(arrow->getOpacity(), 255);
    EXPECT_TRUE(isAt(arrow, at));
    // Each hop takes a quarter second and rises 5 points; it lands where it took off.
    for (int hop = 0; hop < 2; ++hop) {
        float highest = at.y;
        for (int frame = 0; frame < 15; ++frame) {
            host().frame();
            highest = std::max(highest, arrow->getPositionY());
            EXPECT_FLOAT_EQ(arrow->getPositionX(), at.x);
        }
        EXPECT_NEAR(highest, at.y + 5, 0.1f);
        EXPECT_TRUE(isAt(arrow, at, 0.05f));
    }
    wait(0.25);  // halfway through the second cycle: between its two hops
    EXPECT_TRUE(isAt(arrow, at, 0.05f));
    EXPECT_EQ(arrow->getOpacity(), 255);
    wait(0.25);
    EXPECT_TRUE(isIdle(arrow));
}

TEST_F(HintTest, RepeatZeroShowsNothingButTheArrowsFadeIn) {
    engine::Sprite* hand = hint().hand;
    engine::Sprite* arrow = hint().arrow;
    hint().OneWayMove({100, 100}, {500, 400}, 0, 0.2f, 0.5f, 0);
    // This goes to slot 1 because Blink would replace the move just started on slot 0's hand. The
    // arrow can share slot 0, being a sprite of its own.
    hint(1).Blink({400, 300}, 0, 0.2f, 0.5f, 0);
    hint().ArrowHint({300, 200}, 0, 0.2f, 0.5f, 0);
    // 12 frames are the 0.2 s delay. With no repeats the hands park right after it, while the
    // arrow still plays its 0.1 s fade in and parks at 0.3 s.
    for (int frame = 0; frame < 12; ++frame) {
        EXPECT_EQ(hand->getOpacity(), 0);
        EXPECT_EQ(hint(1).hand->getOpacity(), 0);
        host().frame();
    }
    EXPECT_TRUE(isIdle(hand));
    EXPECT_TRUE(isIdle(hint(1).hand));
    wait(0.05);
    EXPECT_NEAR(arrow->getOpacity(), 128, 2);
    wait(0.05);
    EXPECT_TRUE(isIdle(arrow));
}

TEST_F(HintTest, EndlessHintsRunUntilHidden) {
    Hand_Indication& h = hint();
    h.OneWayMove({100, 100}, {500, 400}, -30, 0, 0.5f, -1);
    h.ArrowHint({300, 200}, 30, 0, 0.5f, -7);
    // Repeat counts of -1 and -7 both run without end. 60 s is a whole number of 1.5 s move
    // cycles, so the hand has just reappeared, opaque and close to its start.
    wait(60.0);  // 40 move cycles, 120 hops
    EXPECT_EQ(h.hand->getOpacity(), 255);
    EXPECT_TRUE(isAt(h.hand, {100, 100}, 8.0f));
    EXPECT_EQ(h.arrow->getOpacity(), 255);
    EXPECT_EQ(h.arrow->getNumberOfRunningActions(), 1);

    h.HideHand();
    h.HideArrow();
    EXPECT_TRUE(isIdle(h.hand));
    EXPECT_TRUE(isIdle(h.arrow));
    wait(2.0);
    EXPECT_TRUE(isIdle(h.hand));
    EXPECT_TRUE(isIdle(h.arrow));

    // Hiding what is already idle changes nothing.
    h.HideHand();
    h.HideArrow();
    EXPECT_TRUE(isIdle(h.hand));
    EXPECT_TRUE(isIdle(h.arrow));
}

TEST_F(HintTest, SparklesStartAfterTheirDelayAndTheLastOfEachKindIsKept) {
    Hand_Indication& h = hint();
    h.Particle({512, 384}, 0.1f, true);
    engine::ParticleSystem* first = h.bigSparkle;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->file(), "fallingstar.plist");
    EXPECT_EQ(first->getParent(), &h);
    EXPECT_TRUE(isAt(first, {512, 384}));
    EXPECT_FLOAT_EQ(first->getScaleX(), particleScale());
    EXPECT_FALSE(first->isActive());

    // The 0.1 s delay is 6 frames: after 5 nothing has started, and the sixth brings the restart
    // and the sound together.
    wait(5.0 / 60);
    EXPECT_EQ(first->restarts(), 0);
    EXPECT_FALSE(traced("sound \"ending particle.mp3\""));
    wait(1.0 / 60);
    EXPECT_EQ(first->restarts(), 1);
    EXPECT_EQ(countTrace("sound \"ending particle.mp3\" -> "), 1);

    // Only the pointer is replaced: the first system stays a child of the layer, so two big and
    // one small make 3.
    h.Particle({512, 384}, 0, true);
    h.Particle({200, 150}, 0, false);
    EXPECT_NE(h.bigSparkle, first);
    EXPECT_EQ(first->getParent(), &h);
    ASSERT_NE(h.smallSparkle, nullptr);
    EXPECT_EQ(h.smallSparkle->file(), "toolComplete.plist");
    int systems = 0;
    for (engine::Node* child : h.getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(child)) ++systems;
    EXPECT_EQ(systems, 3);

    wait(1.0 / 60);
    EXPECT_EQ(countTrace("sound \"ending particle.mp3\" -> "), 2);
    EXPECT_EQ(countTrace("sound \"Bathroom Object Put Sound.mp3\" -> "), 1);
    EXPECT_EQ(first->restarts(), 1);
}

}  // namespace
