#include <string>

#include "game/scenes/aquarium/aquarium_tables.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "tests/game/aquarium_fixture.h"

namespace {

using namespace aquarium;
using engine::Vec2;
using A = Aquarium_Clean;

bool panelShown(const setting_panel& p) {
    return p.settingsItem->isVisible();
}

// The spray and the sponge put down before their step ends keep what they did, go back to
// the tray at 255 and can be taken again; the panel hides while they are held.
TEST_F(AquariumTest, ASprayOrSpongePutDownEarlyKeepsItsWorkAndCanBeTakenAgain) {
    openAquarium();
    playTo(6);

    // The spray: three bubbles, then the finger lifts.
    const Vec2 tip = kHeldTools[A::kSpray].tipOffset;
    clearTrace();
    pressOn(tank().tools[A::kSpray]);
    EXPECT_FALSE(panelShown(panel()));
    EXPECT_EQ(countTrace("sound \"Mouth Spray.mp3\" loop"), 1);
    for (int i = 0; i < 3; ++i)
        slideUntil([&, i] { return fingerToReach(tank().bubbles[i], tip); },
                   [&, i] { return tank().bubbles[i]->getOpacity() == kLocked; });
    lift();
    EXPECT_TRUE(panelShown(panel()));
    EXPECT_TRUE(traced("sound-stop-all"));
    settle();
    EXPECT_EQ(tank().tools[A::kSpray]->getOpacity(), kActive);
    EXPECT_EQ(tank().sprayInHand->getOpacity(), 0);
    EXPECT_EQ(tank().sprayedCount, 3);
    for (int i = 0; i < A::kBubbleCount; ++i) {
        EXPECT_EQ(tank().bubbles[i]->isVisible(), i < 3) << i;
        EXPECT_EQ(tank().bubbles[i]->getOpacity(), i < 3 ? kLocked : kActive) << i;
    }
    pressOn(tank().tools[A::kSpray]);
    EXPECT_EQ(countTrace("sound \"Mouth Spray.mp3\" loop"), 2);
    EXPECT_TRUE(tank().isDragging);
    lift();
    settle();
    sprayAll();
    EXPECT_EQ(tank().sprayedCount, A::kBubbleCount);

    // The sponge: ten strokes on the first patch, then the finger lifts.
    pressOn(tank().tools[A::kSponge]);
    EXPECT_FALSE(panelShown(panel()));
    for (int n = 0; n < 10; ++n)
        slide(onScreen(tank().smallDirt[0]) + Vec2{n % 2 ? 1.0f : -1.0f, 0});
    const int scrubbed = tank().smallDirt[0]->getOpacity();
    EXPECT_LT(scrubbed, 255);
    EXPECT_GE(scrubbed, 255 - 10 * kScrubStep);
    lift();
    settle();
    EXPECT_TRUE(panelShown(panel()));
    EXPECT_EQ(tank().tools[A::kSponge]->getOpacity(), kActive);
    EXPECT_EQ(tank().smallDirt[0]->getOpacity(), scrubbed);
    scrubAll();
    EXPECT_EQ(tank().cleanedCount, A::kPatchCount);
    EXPECT_EQ(sparkles(), 1 + A::kPatchCount);  // the bin's, then one per patch
}

// A patch needs 49 strokes of 5 from 255 before it vanishes with a sparkle.
TEST_F(AquariumTest, APatchVanishesOnItsFortyNinthStroke) {
    openAquarium();
    playTo(7);
    pressOn(tank().tools[A::kSponge]);
    // Round the other patches to a point where the sponge meets patch 1 alone.
    slideTo({700, fingerAt().y});
    slideTo({700, 370});
    int strokes = 0, lastSeen = tank().smallDirt[1]->getOpacity();
    for (int n = 0; n < 80 && tank().smallDirt[1]->getOpacity() != kGone; ++n) {
        slide(n == 0 ? Vec2{600, 370} : Vec2{600 + (n % 2 ? 0.5f : -0.5f), 370});
        const int now = tank().smallDirt[1]->getOpacity();
        if (now != lastSeen) ++strokes;
        if (now != kGone) lastSeen = now;
    }
    EXPECT_EQ(strokes, 49);
    EXPECT_EQ(lastSeen, 255 - 48 * kScrubStep);
    EXPECT_EQ(tank().cleanedCount, 1);
    for (int i : {0, 2, 3}) EXPECT_EQ(tank().smallDirt[i]->getOpacity(), 255) << i;
    EXPECT_EQ(sparkles(), 2);  // the bin's and this patch's
}

// The lump let go outside the bin slides home and is drawn above the other z-0 sprites.
TEST_F(AquariumTest, TheLumpDroppedOutsideTheBinSlidesHomeThenDrawsAtZOne) {
    openAquarium();
    playTo(5);
    pressOn(tank().bigDirt);
    EXPECT_EQ(tank().bigDirt->getLocalZOrder(), 3);
    slide({700, 200});
    EXPECT_EQ(tank().bigDirt->getPosition(), Vec2(700, 200));
    lift();
    wait(0.1);
    EXPECT_EQ(tank().bigDirt->getLocalZOrder(), 3);
    wait(0.15);
    EXPECT_EQ(tank().bigDirt->getPosition(), kDirtHome);
    EXPECT_EQ(tank().bigDirt->getLocalZOrder(), 1);
    EXPECT_EQ(tank().bigDirt->getOpacity(), kActive);
    EXPECT_EQ(tank().tools[A::kSpray]->getOpacity(), kLocked);
    EXPECT_FALSE(tank().binDirt->isVisible());

    binLump();
    EXPECT_EQ(tank().bigDirt->getOpacity(), kGone);
    EXPECT_TRUE(tank().binDirt->isVisible());
    EXPECT_EQ(tank().tools[A::kSpray]->getOpacity(), kActive);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_EQ(hint0().smallSparkle->getPosition(), kBinSparkleAt);
}

// Touches are lost in the first second, while the water runs and 0.2 s after a put-down.
TEST_F(AquariumTest, TouchesAreLostWhileInputIsOff) {
    startApp();
    engine::Director::instance().replaceScene(Aquarium_Clean::createScene());
    host().frame();
    wait(0.5);
    tapOn(tank().cap);
    EXPECT_EQ(tank().cap->getOpacity(), kActive);
    wait(0.55);
    playTo(2);
    EXPECT_EQ(tank().cap->getOpacity(), kGone);

    playSteps(2, 3);
    tapOn(tank().greenButton);
    tapOn(tank().tapLeft);
    wait(2.0);
    tapOn(tank().greenButton);
    EXPECT_EQ(tank().greenButton->getOpacity(), kSecondPress);
    ASSERT_TRUE(waitUntil([&] { return inputOn(); }, 3));
    tapOn(tank().greenButton);
    EXPECT_EQ(tank().bigDirt->getOpacity(), kActive);

    pressOn(tank().bigDirt);
    slide({700, 200});
    lift();
    wait(0.1);
    EXPECT_FALSE(inputOn());
    tapOn(tank().bigDirt);
    EXPECT_FALSE(tank().isDragging);
    wait(0.15);
    pressOn(tank().bigDirt);
    EXPECT_TRUE(tank().isDragging);
}

struct WaterCase {
    const char* name;
    const WaterSide* side;
    int step;  // the step that starts it
};

class AquariumWaterTest : public AquariumTest, public ::testing::WithParamInterface<WaterCase> {};

// Emptying and filling: the tap drips for 2 s, the bar runs with touches off, then the hand
// blinks on the button again.
TEST_P(AquariumWaterTest, TheWaterRunsWithTheTapDrippingAndTouchesOffThenTheHandBlinks) {
    const WaterSide& side = *GetParam().side;
    openAquarium();
    playTo(GetParam().step);
    engine::Sprite* tap = tank().*side.tap;
    tapOn(tank().*side.button);
    EXPECT_EQ((tank().*side.button)->getTexture(), side.pressedPicture);
    EXPECT_EQ(hint0().hand->getPosition(), side.tapBlinkAt);
    clearTrace();
    tapOn(tap);
    EXPECT_EQ(countTrace(std::string("sound \"") + side.sound + "\""), 1);
    EXPECT_FALSE(inputOn());
    wait(0.05);
    EXPECT_EQ(tap->getTexture(), "AC_taps2.png");
    wait(0.1);
    EXPECT_EQ(tap->getTexture(), "AC_taps1.png");
    wait(side.seconds / 2 - 0.15);
    EXPECT_NEAR(tank().waterBar->getPercentage(), 50, 1);
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(hint0().hand->getOpacity(), 0);
    EXPECT_EQ(hint0().hand->getPosition(), side.doneBlinkAt);
    wait(side.seconds / 2 + 0.05);
    EXPECT_FLOAT_EQ(tank().waterBar->getPercentage(), side.toPercent);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(tap->getTexture(), "AC_taps1.png");
    wait(0.3);
    EXPECT_GT(hint0().hand->getOpacity(), 0);
    EXPECT_EQ((tank().*side.button)->getOpacity(), kSecondPress);
}

INSTANTIATE_TEST_SUITE_P(BothSides, AquariumWaterTest,
                         ::testing::Values(WaterCase{"emptying", &kEmptyWater, 3},
                                           WaterCase{"filling", &kFillWater, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
