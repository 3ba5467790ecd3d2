#include <algorithm>
#include <string>
#include <vector>

#include "game/scenes/aquarium/aquarium_tables.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "tests/game/aquarium_fixture.h"

namespace {

using namespace aquarium;
using engine::Vec2;
using A = Aquarium_Clean;

const Vec2 kNetTip = kHeldTools[A::kNet].tipOffset;

// Lifting the finger never puts the net down: the next touch's first move takes it on.
TEST_F(AquariumTest, LiftingTheFingerFromTheNetChangesNothingAndTheNextMoveMakesItJump) {
    openAquarium();
    playTo(2);
    pressOn(tank().tools[A::kNet]);
    slide({600, 600});
    slideUntil([&] { return fingerToReach(tank().bigFish[0], kNetTip); },
               [&] { return tank().netStage == 1; });
    lift();
    wait(0.5);
    EXPECT_TRUE(tank().isDragging);
    EXPECT_EQ(tank().currentTool, A::kNet);
    EXPECT_EQ(tank().netStage, 1);
    EXPECT_EQ(tank().tools[A::kNet]->getOpacity(), kGone);
    EXPECT_EQ(tank().greenButton->getOpacity(), kDone);
    EXPECT_EQ(tank().redButton->getOpacity(), kDone);
    EXPECT_FALSE(panel().settingsItem->isVisible());
    EXPECT_TRUE(inputOn());

    // A new touch far away: the net jumps there on the first move.
    press({300, 700});
    EXPECT_NE(tank().netInHand->getPosition(), Vec2(300, 700));
    slide({310, 700});
    EXPECT_EQ(tank().netInHand->getPosition(), Vec2(310, 700));
    EXPECT_EQ(tank().toolTip->getPosition(), Vec2(310, 700) + kNetTip);

    // The drop arrow stays where it is when the finger lifts during the drop.
    slideUntil([&] { return fingerToReach(tank().bigFish[1], kNetTip); },
               [&] { return !tank().bigFish[1]->isVisible(); });
    catchAllFish();
    ASSERT_EQ(tank().netStage, kNetOverBowl);
    lift();
    wait(0.5);
    EXPECT_FLOAT_EQ(hint0().arrow->getPositionX(), kBowlArrowAt.x);
    EXPECT_NEAR(hint0().arrow->getPositionY(), kBowlArrowAt.y, 5);  // it bounces in place
}

// Each fish counts once, and the catch is dropped only on the arrow, not on the bowl.
TEST_F(AquariumTest, EachFishCountsOnceAndTheDropTargetsAreTheArrows) {
    openAquarium();
    playTo(2);
    pressOn(tank().tools[A::kNet]);
    slideUntil([&] { return fingerToReach(tank().bigFish[2], kNetTip); },
               [&] { return !tank().bigFish[2]->isVisible(); });
    // The caught fish's tank copy is hidden but still swims: the net follows it, and only
    // other fish it happens to meet on the way add to the count.
    for (int n = 0; n < 40; ++n) slide(fingerToReach(tank().bigFish[2], kNetTip));
    int caught = 0;
    for (int i = 0; i < A::kFishCount; ++i) {
        EXPECT_NE(tank().bigFish[i]->isVisible(), tank().netFish[i]->isVisible()) << i;
        caught += tank().netFish[i]->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(tank().netStage, caught);
    EXPECT_TRUE(tank().netFish[2]->isVisible());

    catchAllFish();
    EXPECT_EQ(tank().netStage, kNetOverBowl);
    EXPECT_FLOAT_EQ(hint0().arrow->getPositionX(), kBowlArrowAt.x);
    // Over the bowl itself, away from the arrow: still waiting.
    slideTo(fingerToReach(tank().tools[A::kBowl], kNetTip) + Vec2{60, -40});
    ASSERT_TRUE(
        tank().toolTip->getBoundingBox().intersectsRect(tank().tools[A::kBowl]->getBoundingBox()));
    EXPECT_EQ(tank().netStage, kNetOverBowl);
    slideUntil([&] { return fingerToReach(hint0().arrow, kNetTip); },
               [&] { return tank().netStage == kNetInBowl; });
    EXPECT_TRUE(traced("sound \"fish put  in bowl.mp3\""));
    for (int i = 0; i < A::kFishCount; ++i) {
        EXPECT_TRUE(tank().bowlFish[i]->isVisible());
        EXPECT_FALSE(tank().netFish[i]->isVisible());
    }
    lift();
    settle();

    // Back: the bowl fills the net, and the arrow over the tank takes the fish.
    playSteps(3, 10);
    pressOn(tank().tools[A::kNet]);
    slideUntil([&] { return fingerToReach(tank().tools[A::kBowl], kNetTip); },
               [&] { return tank().netStage == kNetFromBowl; });
    EXPECT_FLOAT_EQ(hint0().arrow->getPositionX(), kTankArrowAt.x);
    for (int n = 0; n < 10; ++n) slide(fingerAt() + Vec2{n % 2 ? 1.0f : -1.0f, 0});
    EXPECT_EQ(tank().netStage, kNetFromBowl);  // no fish to count, no second trip
    slideUntil([&] { return fingerToReach(hint0().arrow, kNetTip); },
               [&] { return tank().netStage == kNetBackInTank; });
}

// The fish swim from A to B, turn by their scale, swim back and turn, for ever.
TEST_F(AquariumTest, FishSwimBackAndForthForEverMirroredByScale) {
    openAquarium();
    struct Case {
        const char* name;
        const engine::SkeletonAnimation* fish;
        const SwimRow& row;
    };
    const Case cases[] = {
        {"tank fish 0", tank().bigFish[0], kBigFishSwim[0]},
        {"tank fish 3", tank().bigFish[3], kBigFishSwim[3]},
        {"bowl fish 1", tank().bowlFish[1], kBowlFishSwim[1]},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fish->currentAnimation(), "Idle_EB") << c.name;
        EXPECT_TRUE(c.fish->isLooping()) << c.name;
    }
    // Just after each turn: at B mirrored, then at A again as at the start, twice over.
    struct Check {
        double at;
        const Case* c;
        bool atB;
    };
    std::vector<Check> checks;
    for (const Case& c : cases)
        for (int turn = 1; turn <= 4; ++turn)
            checks.push_back({turn * c.row.seconds + 0.1, &c, turn % 2 == 1});
    std::sort(checks.begin(), checks.end(),
              [](const Check& x, const Check& y) { return x.at < y.at; });
    double now = 1.05 + host().frameSeconds();
    for (const Check& k : checks) {
        wait(k.at - now);
        now = k.at;
        SCOPED_TRACE(std::string(k.c->name) + (k.atB ? " at B" : " at A"));
        const Vec2 where = k.atB ? k.c->row.b : k.c->row.a;
        const Vec2 scale = k.atB ? k.c->row.scaleB : k.c->row.scaleA;
        EXPECT_NEAR(k.c->fish->getPositionX(), where.x, 10);
        EXPECT_NEAR(k.c->fish->getPositionY(), where.y, 2);
        EXPECT_FLOAT_EQ(k.c->fish->getScaleX(), scale.x);
        EXPECT_FLOAT_EQ(k.c->fish->getScaleY(), scale.y);
    }
    // The net's fish do not swim.
    EXPECT_EQ(tank().netFish[1]->getPosition(), kNetFishPose[1].a);
    EXPECT_FLOAT_EQ(tank().netFish[1]->getScaleX(), kNetFishPose[1].scaleA.x);
}

}  // namespace
