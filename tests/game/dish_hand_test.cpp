/*
 * Plays the hand washing scene step by step through the touch helpers of HandDishTest and checks
 * what it shows, sounds and counts. One plate passes through steps 1 to 6: to the spot, soap,
 * sponge, water on, water off, basket; then the step returns to 1 for the next plate. The tests
 * lean on two signs: opacity, where 255 marks a thing as ready and 250 as shown but waiting, and
 * the trace, which is cleared before a stretch whose lines are to be counted. Many waits end just
 * before or after a moment the scene sets.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/particles/particle.h"
#include "engine/core/platform/log.h"
#include "engine/core/scene/director.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "tests/game/dish_fixture.h"
#include "tests/game/support/screen_points.h"

namespace {

using engine::Vec2;

constexpr const char* kTapSound = "sound \"tap button.mp3\"";
constexpr const char* kScrubSound = "sound \"Toilet Cleaning Brush.mp3\"";

// Places reached by a slide are floats, so less than half a point on either axis counts as the
// same place.
bool near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f;
}

using HandWashing = HandDishTest;

TEST_F(HandWashing, PlateVariantsComeFromTheSeedAndFollowThePlateToTheSpotAndTheBasket) {
    auto variantsWithSeed = [this](uint32_t seed) {
        // Seed first, then a reset director and a new scene: each call returns the tags of a
        // freshly built stack.
        options.seed = seed;
        engine::Director::instance().reset();
        openHandWashing();
        std::vector<int> tags;
        for (int i = 0; i < Hand_Dishwash::kPlateCount; ++i)
            tags.push_back(scene().dirtyPlate(i)->getTag());
        return tags;
    };
    const std::vector<int> first = variantsWithSeed(5);
    EXPECT_EQ(variantsWithSeed(5), first);
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 4; ++seed)
        for (int v : variantsWithSeed(seed)) seen.insert(v);
    // Four seeds of eight plates give 32 draws; comparing whole sets catches a variant that never
    // comes up as well as a tag outside 1 to 3.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));

    // The variant shows on the stack, at the washing spot and in the basket.
    for (int i = 0; i < 2; ++i) {
        // Read before the plate leaves the stack. With tag 2, for example, HD_DurtPlate_2.png must
        // show on the stack and at the spot, and HD_Plate_2.png in the basket.
        const int v = scene().dirtyPlate(i)->getTag();
        EXPECT_EQ(scene().dirtyPlate(i)->getTexture(), engine::format("HD_DurtPlate_%d.png", v));
        plateToSpot();
        EXPECT_EQ(scene().washingPlate()->getTexture(), engine::format("HD_DurtPlate_%d.png", v));
        pourSoap();
        scrubClean();
        waterOn();
        waterOff();
        plateToBasket();
        EXPECT_EQ(scene().basketPlate(i)->getTexture(), engine::format("HD_Plate_%d.png", v));
        EXPECT_EQ(scene().basketPlate(i)->getOpacity(), 255);
    }
}

// Tries every wrong source on the list in every step: six touches in step 1, whose own plate is
// not listed, and five in each later step, 31 in all.
TEST_F(HandWashing, OnlyTheCurrentStepsSourceCanBeTaken) {
    openHandWashing();
    // Everything a child might touch, by name.
    struct Spot {
        const char* name;
        std::function<Vec2()> at;
    };
    const std::vector<Spot> spots{
        // The bottom of the stack, clear of the plate on top.
        {"another plate", [&] { return scene().dirtyPlate(7)->getPosition(); }},
        {"bottle", [&] { return bottleAt(); }},
        {"rack", [&] { return rackAt(); }},
        {"blue handle", [&] { return blueHandleAt(); }},
        {"red handle", [&] { return redHandleAt(); }},
        {"washing spot", [&] { return washSpot(); }},
    };
    // The source of each step, and how to finish the step.
    struct Step {
        int step;
        // Names left out of the trial because taking them is right in this step; they must match
        // Spot::name exactly.
        std::set<std::string> takes;
        std::function<void()> finish;
    };
    const std::vector<Step> steps{
        {1, {}, [&] { plateToSpot(); }},          {2, {"bottle"}, [&] { pourSoap(); }},
        {3, {"rack"}, [&] { scrubClean(); }},     {4, {"blue handle"}, [&] { waterOn(); }},
        {5, {"red handle"}, [&] { waterOff(); }}, {6, {"washing spot"}, [&] { plateToBasket(); }},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(scene().step(), s.step);
        for (const Spot& spot : spots) {
            if (s.takes.count(spot.name)) continue;
            SCOPED_TRACE(std::string("step ") + std::to_string(s.step) + ", " + spot.name);
            clearTrace();
            const Vec2 p = spot.at();
            press(p);
            slide(p + Vec2{40, 40});
            lift();
            // Without this pause the next press could fall into the gap after a release and be
            // refused for the wrong reason.
            settle();
            EXPECT_EQ(countTrace(kTapSound), 0);
            EXPECT_FALSE(scene().isHolding());
            EXPECT_EQ(scene().step(), s.step);
        }
        s.finish();
    }
    EXPECT_EQ(scene().platesWashed(), 1);
    EXPECT_EQ(scene().step(), 1);
}

TEST_F(HandWashing, EachFailedReleaseReturnsItsItemAndTheStepStays) {
    openHandWashing();
    // A release here hits neither the washing spot nor a basket slot, so each drag that ends here
    // fails.
    const Vec2 nowhere{700, 150};

    // The plate slides back to its place on the stack.
    const Vec2 stack = currentPlateAt();
    press(stack);
    slide(nowhere);
    lift();
    settle();
    EXPECT_TRUE(near(currentPlateAt(), stack));
    EXPECT_EQ(scene().step(), 1);
    plateToSpot();

    // The bottle goes back to the shelf and is ready again 0.3 s after the release.
    press(bottleAt());
    slide(nowhere);
    lift();
    // 0.25 s is still short of the 0.3 s and 0.35 s is past it, so the two looks bracket the
    // moment.
    wait(0.25);
    EXPECT_NE(scene().bottle()->getOpacity(), 255);
    wait(0.1);
    EXPECT_EQ(scene().bottle()->getOpacity(), 255);
    EXPECT_EQ(scene().bottleInHand()->getOpacity(), 0);
    EXPECT_EQ(scene().puddle()->getOpacity(), 0);
    EXPECT_EQ(scene().step(), 2);
    pourSoap();

    // The sponge goes back to its rack; the dirt scrubbed and the bubbles shown stay.
    takeSpongeAndScrub(10);
    // Taken while the sponge is still held, to compare after the release: ten moves leave 255 - 50
    // = 205.
    const int dirt = scene().washingDirt()->getOpacity();
    const int bubbles = shownBubbles();
    lift();
    settle();
    EXPECT_EQ(scene().spongeRack()->getOpacity(), 255);
    EXPECT_EQ(scene().sponge()->getOpacity(), 0);
    EXPECT_EQ(scene().washingDirt()->getOpacity(), dirt);
    EXPECT_EQ(shownBubbles(), bubbles);
    EXPECT_EQ(dirt, 255 - 10 * 5);
    EXPECT_GT(bubbles, 0);
    // 10 + 39 = 49 moves: the step ends here only if the scrubbing done before the release still
    // counts.
    takeSpongeAndScrub(39);
    lift();
    settle();
    EXPECT_EQ(scene().step(), 4);
    waterOn();
    waterOff();

    // The washed plate goes back to the washing spot.
    press(washSpot());
    slide(nowhere);
    lift();
    settle();
    EXPECT_EQ(scene().washingPlate()->getOpacity(), 255);
    // The plate returns to the washing spot and not to the stack, where its first picture stays
    // hidden.
    EXPECT_EQ(scene().dirtyPlate(0)->getOpacity(), 0);
    EXPECT_EQ(scene().step(), 6);
    plateToBasket();
    EXPECT_EQ(scene().platesWashed(), 1);
}

TEST_F(HandWashing, EveryPourDropsThreeDropsAndTheBottleStaysTilted) {
    openHandWashing();
    for (int plate = 0; plate < 2; ++plate) {
        SCOPED_TRACE(plate);
        plateToSpot();
        clearTrace();
        press(bottleAt());
        if (plate == 1) {
            // Checked right at the press, before any move: the bottle is already tilted from plate
            // 0.
            EXPECT_FLOAT_EQ(scene().bottleInHand()->getRotation(), -90);
        }
        slide(washSpot() + Vec2{0, 60});
        lift();
        // The puddle rises by 70 with each drop, then stands at 255 when pouring ends (the
        // third drop's 210 and the 255 fall in one frame).
        std::vector<int> puddle;
        // Looks at the opacity each frame but keeps only changes, until the pour moves the step on
        // to 3. The last value is added after the loop, because the frame that sets 255 also ends
        // the step.
        while (scene().step() == 2) {
            if (puddle.empty() || puddle.back() != scene().puddle()->getOpacity())
                puddle.push_back(scene().puddle()->getOpacity());
            host().frame();
        }
        puddle.push_back(scene().puddle()->getOpacity());
        EXPECT_EQ(puddle, (std::vector<int>{0, 70, 140, 255}));
        EXPECT_EQ(countTrace("sound \"Drop.mp3\""), 3);
        EXPECT_EQ(scene().spongeRack()->getOpacity(), 255);
        wait(0.35);
        EXPECT_FLOAT_EQ(scene().bottleInHand()->getRotation(), -90);
        // The bottle is back on the shelf but waits at 250, as the rack is now the source to take.
        EXPECT_EQ(scene().bottle()->getOpacity(), 250);
        scrubClean();
        waterOn();
        waterOff();
        plateToBasket();
    }
}

TEST_F(HandWashing, ScrubbingTakes49OverlappingStepsAndBubblesRiseOnlyUnderThem) {
    openHandWashing();
    plateToSpot();
    pourSoap();
    press(rackAt());
    // Beside the plate nothing changes.
    for (int n = 0; n < 20; ++n) slide(besideThePlate() + Vec2{n % 2 ? 1.0f : -1.0f, 0});
    EXPECT_EQ(scene().washingDirt()->getOpacity(), 255);
    EXPECT_EQ(scene().puddle()->getOpacity(), 255);
    EXPECT_EQ(shownBubbles(), 0);

    // Over the plate each step takes 5 of dirt and soap, and shows what the probe covers.
    for (int n = 1; n <= 48; ++n) {
        slide(washSpot() + Vec2{n % 2 ? 1.0f : -1.0f, 0});
        ASSERT_EQ(scene().washingDirt()->getOpacity(), 255 - 5 * n);
        ASSERT_EQ(scene().puddle()->getOpacity(), 255 - 5 * n);
    }
    // The probe went back and forth by a point: what it covered then shows, nothing else.
    const engine::Rect probe = scene().probe()->getBoundingBox();
    // The finger swung between -1 and +1, so the probe's other end position lies 2 points to one
    // side. Widening by 2 on both sides covers it whichever end came last.
    const engine::Rect swept{probe.minX() - 2, probe.minY(), probe.size.width + 4,
                             probe.size.height};
    int covered = 0;
    for (int i = 0; i < kBubbleCount; ++i) {
        const engine::Rect box = scene().bubble(i)->getBoundingBox();
        const bool shown = scene().bubble(i)->getOpacity() == 255;
        // Two halves of one rule: what lies under the probe now must show, and what shows must lie
        // in the swept strip. A bubble that only touches the margin may be either.
        EXPECT_TRUE(shown || !box.intersectsRect(probe)) << "bubble " << i;
        EXPECT_TRUE(!shown || box.intersectsRect(swept)) << "bubble " << i;
        covered += box.intersectsRect(probe) ? 1 : 0;
    }
    // Guards against a pass without proof: some bubbles must lie under the probe and some must
    // still be hidden.
    EXPECT_GT(covered, 0);
    EXPECT_LT(shownBubbles(), kBubbleCount);
    EXPECT_EQ(scene().step(), 3);
    EXPECT_EQ(scene().blueHandle()->getOpacity(), 250);

    // The 49th move does not just go from 15 to 10: dirt and soap drop to 0, all bubbles show and
    // the sponge leaves the hand with the finger still down.
    slide(washSpot());
    EXPECT_EQ(scene().washingDirt()->getOpacity(), 0);
    EXPECT_EQ(scene().puddle()->getOpacity(), 0);
    EXPECT_EQ(shownBubbles(), kBubbleCount);
    EXPECT_EQ(scene().step(), 4);
    EXPECT_EQ(scene().blueHandle()->getOpacity(), 255);
    EXPECT_FALSE(scene().isHolding());
    // The sponge flies back to the rack, which waits for the next plate.
    lift();
    wait(0.35);
    EXPECT_EQ(scene().spongeRack()->getOpacity(), 250);
    EXPECT_EQ(scene().sponge()->getOpacity(), 0);
}

TEST_F(HandWashing, TheScrubSoundRestartsOnlyAfter415SecondsOrARelease) {
    openHandWashing();
    plateToSpot();
    pourSoap();
    clearTrace();
    press(rackAt());
    const double start = engine::Director::instance().time();
    // Scrubbing beside the plate, one move a frame, so that the plate does not get clean.
    auto scrubUntil = [&](double seconds) {
        // The tiny margin keeps a rounding error in the summed frame times from adding one more
        // move.
        while (engine::Director::instance().time() - start < seconds - 1e-6)
            slide(besideThePlate() + Vec2{wiggle++ % 2 ? 1.0f : -1.0f, 0});
    };
    struct Sample {
        double until;
        int starts;
    };
    // The sound may restart about 4.15 s after its last start. So 4.1 s still has one start, 4.2 s
    // has two, and at 8.2 s the third, due near 8.3 s, has not come.
    for (const Sample s : {Sample{0.1, 1}, Sample{4.1, 1}, Sample{4.2, 2}, Sample{8.2, 2}}) {
        scrubUntil(s.until);
        EXPECT_EQ(countTrace(kScrubSound), s.starts) << "after " << s.until << " s";
    }
    lift();
    settle();
    press(rackAt());
    slide(besideThePlate());
    EXPECT_EQ(countTrace(kScrubSound), 3);
    lift();
}

TEST_F(HandWashing, TheWaterWashesEveryBubbleAwayBeforeTheRedHandleAnswers) {
    openHandWashing();
    plateToSpot();
    pourSoap();
    scrubClean();
    clearTrace();
    const double start = engine::Director::instance().time();
    tap(blueHandleAt());
    EXPECT_TRUE(traced("sound \"Shower.mp3\" loop"));
    EXPECT_TRUE(scene().water()->isActive());
    EXPECT_EQ(scene().blueHandle()->getOpacity(), 250);
    wait(0.15);
    EXPECT_EQ(shownBubbles(), kBubbleCount);  // the fade starts 0.2 s after the handle
    wait(0.2);
    EXPECT_LT(shownBubbles(), kBubbleCount);

    // The red handle is refused until the water is done, 2.2 s after the blue one.
    const int tapsBefore = countTrace(kTapSound);
    for (double until : {0.35, 2.1}) {
        // Waits only for what is left until the given moment, counted from the blue handle, so
        // that time already spent does not add up.
        wait(until - (engine::Director::instance().time() - start));
        tap(redHandleAt());
        EXPECT_EQ(countTrace(kTapSound), tapsBefore) << until;
        EXPECT_EQ(scene().step(), 4) << until;
    }
    wait(0.15);
    EXPECT_EQ(scene().step(), 5);
    for (int i = 0; i < kBubbleCount; ++i) ASSERT_EQ(scene().bubble(i)->getOpacity(), 0) << i;
    EXPECT_EQ(scene().floorDirt()->getOpacity(), 255);

    std::string showerId;
    // The last word of the latest shower line is taken as the sound's id; the stop below must name
    // the same one, or some other sound was silenced.
    for (const std::string& l : traceLines())
        if (l.find("Shower.mp3") != std::string::npos) showerId = l.substr(l.rfind(' ') + 1);
    tap(redHandleAt());
    EXPECT_TRUE(traced("sound-stop " + showerId));
    EXPECT_FALSE(scene().water()->isActive());
    EXPECT_EQ(scene().step(), 6);
    EXPECT_EQ(scene().redHandle()->getOpacity(), 250);

    // The next plate starts with an empty field.
    plateToBasket();
    plateToSpot();
    pourSoap();
    EXPECT_EQ(shownBubbles(), 0);
}

TEST_F(HandWashing, HintsShowOnlyForTheFirstPlateAndTheSparkleMarksTheNextSlot) {
    openHandWashing();
    // The hand shows the way through each step of the first plate.
    auto handBusy = [this] { return hint().hand->getNumberOfRunningActions() > 0; };
    EXPECT_TRUE(handBusy());
    plateToSpot();
    EXPECT_TRUE(handBusy());
    pourSoap();
    EXPECT_TRUE(handBusy());
    scrubClean();
    EXPECT_TRUE(handBusy());
    waterOn();
    EXPECT_TRUE(handBusy());
    waterOff();
    EXPECT_TRUE(handBusy());
    press(washSpot());
    EXPECT_GT(hint().arrow->getNumberOfRunningActions(), 0);
    slide(slotAt(0));
    lift();
    wait(0.25);
    // The drop filled slot 0, so the mark belongs on slot 1. The ASSERT ends the test before a
    // null sparkle is read.
    ASSERT_NE(hint().smallSparkle, nullptr);
    EXPECT_TRUE(near(hint().smallSparkle->getPosition(), slotAt(1)));
    settle();

    // From the second plate on, no hint shows.
    for (int i = 0; i < 6; ++i) {
        // Case 5 only presses, so the checks below see a plate in the hand, the moment at which
        // plate 0 showed its arrow.
        switch (i) {
            case 0:
                plateToSpot();
                break;
            case 1:
                pourSoap();
                break;
            case 2:
                scrubClean();
                break;
            case 3:
                waterOn();
                break;
            case 4:
                waterOff();
                break;
            case 5:
                press(washSpot());
                break;
        }
        EXPECT_FALSE(handBusy()) << "step " << i + 1;
        // A hand that stands still but can be seen would pass the check before this one.
        EXPECT_EQ(hint().hand->getOpacity(), 0);
        EXPECT_EQ(hint().arrow->getNumberOfRunningActions(), 0);
    }
    lift();
}

TEST_F(HandWashing, TheArrowOverThePlateShowsAgainOnlyWhenTheSpongeIsTakenBackAtADirtOf25) {
    openHandWashing();
    plateToSpot();
    pourSoap();
    auto arrowShows = [this] { return hint().arrow->getNumberOfRunningActions() > 0; };
    // Scrub steps before each release, and whether taking the sponge again shows the arrow.
    struct Take {
        // Dirt expected when the sponge is let go. The scrubbing adds up over the rows: 255, then
        // 255 - 45 * 5 = 30, then one more move to 25.
        int dirt;
        int stepsBefore;
        bool arrow;
    };
    for (const Take t : {Take{255, 0, false}, Take{30, 45, false}, Take{25, 1, true}}) {
        takeSpongeAndScrub(0);
        for (int n = 0; n < t.stepsBefore; ++n)
            slide(washSpot() + Vec2{(wiggle++ % 2) ? 1.0f : -1.0f, 0});
        ASSERT_EQ(scene().washingDirt()->getOpacity(), t.dirt);
        lift();
        settle();
        takeSpongeAndScrub(0);
        EXPECT_EQ(arrowShows(), t.arrow) << "taken back at " << t.dirt;
        if (t.arrow) {
            EXPECT_TRUE(near(hint().arrow->getPosition(), washSpot()));
            // The next scrub step over the plate takes it away.
            slide(washSpot());
            EXPECT_FALSE(arrowShows());
        }
        lift();
        settle();
    }
}

TEST_F(HandWashing, TheEighthPlateCompletesTheLevelAndLaterTouchesFindNoNinthPlate) {
    openHandWashing();
    // Seven of eight, to see that nothing is stored as done one plate too early.
    for (int i = 0; i < Hand_Dishwash::kPlateCount - 1; ++i) washOnePlate();
    EXPECT_FALSE(traced("store \"isLevelDone4\" true"));
    EXPECT_EQ(praises(), 7);
    washOnePlate();
    EXPECT_TRUE(traced("store \"isLevelDone4\" true"));
    EXPECT_TRUE(isLevel_Done[kLevelDishWashing]);
    EXPECT_TRUE(panel().settingsOpen);
    ASSERT_NE(hint().bigSparkle, nullptr);
    EXPECT_TRUE(near(hint().bigSparkle->getPosition(), {512, 384}));
    EXPECT_EQ(scene().platesWashed(), 8);
    for (int i = 0; i < Hand_Dishwash::kPlateCount; ++i)
        EXPECT_EQ(scene().basketPlate(i)->getOpacity(), 255);

    // Touches on everything the scene shows while the completion panel is open do nothing.
    wait(1.0);
    clearTrace();
    // currentPlateAt cannot serve here: 8 plates are washed and the last index is 7, so the first
    // and last plate are named directly.
    const std::vector<Vec2> everywhere{scene().dirtyPlate(0)->getPosition(),
                                       scene().dirtyPlate(7)->getPosition(),
                                       washSpot(),
                                       bottleAt(),
                                       rackAt(),
                                       blueHandleAt(),
                                       redHandleAt(),
                                       slotAt(7),
                                       {700, 150},
                                       {136, 91}};
    for (const Vec2& p : everywhere) {
        press(p);
        slide(p + Vec2{-30, 20});
        slide(slotAt(0));
        lift();
        settle();
    }
    EXPECT_EQ(countTrace("sound"), 0) << trace();
    EXPECT_FALSE(scene().isHolding());
    EXPECT_EQ(scene().platesWashed(), 8);
    // The step is back at 1 even after the last plate, so the step alone does not tell that the
    // level is over.
    EXPECT_EQ(scene().step(), 1);
    EXPECT_EQ(runningSceneName(), "Hand_Dishwash");

    // The panel's pulsing level-map button still leads on.
    tap(kPanelLevelMapButton);
    EXPECT_TRUE(waitUntil([&] { return runningSceneName() == "Level_Screen"; }, 1));
}

}  // namespace
