/*
 * Plays the dining hall level through simulated touches and checks the two jobs it consists of:
 * sorting 24 waste objects into two containers, then cleaning ten stains with the spray and the
 * towel. The tools' tray comes in only after the last object is put away, so the tool tests call
 * bringTrayIn first. Spray and towel act on the same stains, and the checks read a stain's
 * progress from its opacity. Results are taken from the room's sprites and counters and from the
 * trace log, which tests clear just before the action whose sounds they count.
 */
#include <string>

#include "engine/core/particles/particle.h"
#include "game/scenes/rooms/DinningHall_Clean.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"
#include "tests/game/rooms_fixture.h"

namespace {

using engine::Sprite;
using engine::Vec2;

constexpr int kSpray = DinningHall_Clean::kSpray;
constexpr int kTowel = DinningHall_Clean::kTowel;
constexpr int kFirstBasketObject = 0;  // objects 0 to 10 go into the basket
constexpr int kFirstBinObject = 11;    // 11 to 23 into the bin
constexpr int kBinIndex = 0;
constexpr int kBasketIndex = 1;
constexpr Vec2 kBinAt{947, 38};
constexpr Vec2 kBasketAt{108, 60};

// Every test starts in a newly opened dining hall, because SetUp opens it after the base fixture
// is ready. The const helpers only look things up; putAwayAllBut plays.
class DiningTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        openRoom(kDiningHall);
    }
    const Sprite* bin() const { return room().container(kBinIndex); }
    const Sprite* basket() const { return room().container(kBasketIndex); }
    // Looked up through the spray, yet also read after the towel has worked: both tools share
    // these stains under the same index.
    const Sprite* stain(int i) const { return room().dirtItem(kSpray, i); }
    const Sprite* foam(int i) const { return room().dirtOverlay(kSpray, i); }
    int entrySounds() const { return countTrace("sound \"entry_Sound.mp3\""); }
    // Tools are numbered from 1, so the loop includes toolCount(). The tray counts as off screen
    // only when the left edge of every button is at x 1024 or beyond.
    bool trayOffScreen() const {
        for (int t = 1; t <= room().toolCount(); ++t)
            if (room().toolButton(t)->getBoundingBox().minX() < 1024) return false;
        return true;
    }
    // Puts every object away but `keep`, topmost first.
    void putAwayAllBut(int keep) {
        // Goes from the highest index down because an object's index is also its draw order in the
        // pile, as the first test checks through getLocalZOrder.
        for (int i = room().wasteCount() - 1; i >= 0; --i)
            if (i != keep) binWaste(i);
    }
};

// All cases run in one room, one after the other. The two refused drops come first, so basket
// object 0 can be used again in the third case, after it has returned home.
TEST_F(DiningTest, AnObjectCountsOnlyOnItsOwnContainer) {
    struct Case {
        const char* what;
        int object;
        // Objects may be dropped on the wrong container on purpose; putAway says whether that drop
        // should count.
        int dropOn;  // container index
        bool putAway;
        float scale;                  // once landed
        Vec2 landingMin, landingMax;  // in the container's coordinates
    };
    const Case cases[] = {
        {"basket object over the bin", kFirstBasketObject, kBinIndex, false, 1, {}, {}},
        {"bin object over the basket", kFirstBinObject, kBasketIndex, false, 1, {}, {}},
        {"basket object over the basket",
         kFirstBasketObject,
         kBasketIndex,
         true,
         0.8f,
         {62, 22},
         {175, 92}},
        {"bin object over the bin", kFirstBinObject, kBinIndex, true, 0.6f, {45, 68}, {115, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sprite* s = room().wasteObject(c.object);
        // Read anew for each case, since a refused object must come back to exactly this spot.
        const Vec2 home = s->getPosition();
        const int before = room().binnedObjects();
        dropWasteAt(c.object, room().container(c.dropOn)->getPosition());
        wait(0.5);
        if (!c.putAway) {
            EXPECT_EQ(s->getParent(), &room());
            EXPECT_EQ(s->getOpacity(), 255);
            EXPECT_EQ(s->getPosition(), home);
            EXPECT_EQ(room().binnedObjects(), before);
            // Every object still lying about is back at its own place in the pile.
            for (int i = 0; i < room().wasteCount(); ++i) {
                // An opacity of 255 marks an object still lying in the pile; one put away has 250,
                // and its draw order becomes 1 inside its container.
                if (room().wasteObject(i)->getOpacity() == 255) {
                    EXPECT_EQ(room().wasteObject(i)->getLocalZOrder(), i) << i;
                }
            }
            continue;
        }
        EXPECT_EQ(s->getParent(), room().container(c.dropOn));
        EXPECT_EQ(s->getOpacity(), 250);
        EXPECT_EQ(room().binnedObjects(), before + 1);
        // The object is now a child of the container, so its position is relative to that
        // container. Any spot in the landing range is accepted: for the bin, x from 45 to 115 and
        // y from 68 to 130.
        EXPECT_GE(s->getPositionX(), c.landingMin.x);
        EXPECT_LE(s->getPositionX(), c.landingMax.x);
        EXPECT_GE(s->getPositionY(), c.landingMin.y);
        EXPECT_LE(s->getPositionY(), c.landingMax.y);
        EXPECT_FLOAT_EQ(s->getScaleX(), c.scale);
        // Two full turns on the way in.
        EXPECT_FLOAT_EQ(s->getRotation(), 720);
        EXPECT_EQ(s->getLocalZOrder(), 1);  // behind the bin's front or the basket's rim
    }
}

// Leaves one object out, waits well past the time a departure would take, then drops it and
// follows the departure step by step. With 23 objects away nothing may move or sound, even after 3
// seconds.
TEST_F(DiningTest, TheTwentyFourthDropAndNotTheOneBeforeSendsBinAndBasketOff) {
    struct Case {
        const char* what;
        int last;
        Vec2 binLeavesTo;
    };
    // Into the bin last, the bin rises as it leaves; into the basket last, it leaves level.
    const Case cases[] = {{"last into the bin", kFirstBinObject, {1500, 94}},
                          {"last into the basket", kFirstBasketObject, {1500, 38}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a full pile again, so the room is reopened.
        openRoom(kDiningHall);
        putAwayAllBut(c.last);
        EXPECT_EQ(room().binnedObjects(), 23);
        // Taken as a baseline because the trace is not cleared here; the two entry sounds expected
        // at the end are counted from this value.
        const int entriesBefore = entrySounds();
        wait(3.0);
        EXPECT_EQ(bin()->getPosition(), kBinAt);
        EXPECT_EQ(basket()->getPosition(), kBasketAt);
        EXPECT_TRUE(trayOffScreen());
        EXPECT_EQ(entrySounds(), entriesBefore);

        binWaste(c.last);  // the release took 0.25 s
        wait(0.7);         // 0.95 s after it: nothing has left yet
        EXPECT_EQ(bin()->getPosition(), kBinAt);
        EXPECT_EQ(basket()->getPosition(), kBasketAt);
        wait(0.65);  // 1.6 s: both gone, the spray's button home
        EXPECT_EQ(bin()->getPosition(), c.binLeavesTo);
        EXPECT_EQ(basket()->getPosition(), (Vec2{-500, 60}));
        EXPECT_EQ(room().toolButton(kSpray)->getPosition(), room().toolHomePosition(kSpray));
        wait(0.3);
        EXPECT_TRUE(trayIsHome());
        EXPECT_EQ(entrySounds(), entriesBefore + 2);
    }
}

// The spray is optional: wiping all ten stains with the towel is enough to complete and store the
// level.
TEST_F(DiningTest, TheTowelAloneFinishesTheLevel) {
    bringTrayIn();
    clearTrace();
    // The trace was cleared but sparkles are compared as a difference, so earlier ones do not
    // count.
    const int sparklesBefore = sparkles();
    finishStage(kTowel);
    EXPECT_EQ(praises(), 10);
    for (int i = 0; i < room().dirtCount(kTowel); ++i) EXPECT_EQ(stain(i)->getOpacity(), 0) << i;
    EXPECT_TRUE(isLevel_Done[kLevelDiningHall]);
    EXPECT_TRUE(traced("store \"isLevelDone3\" true"));
    EXPECT_EQ(sparkles() - sparklesBefore, 10);  // one per stain
    // The spray's stage never ran; its button still takes a touch.
    EXPECT_EQ(room().toolButton(kSpray)->getOpacity(), 255);
    // A button whose stage is finished is dimmed to 180, while the unused spray stays at 255.
    EXPECT_EQ(room().toolButton(kTowel)->getOpacity(), 180);
}

// One rub of the towel takes a stain from 255 to 250. From then on the spray leaves it alone,
// gives no praise and counts nothing, while an untouched stain is foamed by a single rub and goes
// to 254.
TEST_F(DiningTest, AStainTheTowelHasTouchedCanNoLongerBeFoamed) {
    bringTrayIn();
    pickTool(kTowel);
    rubItem(kTowel, 0, 1);
    EXPECT_EQ(stain(0)->getOpacity(), 250);
    lift();
    wait(0.35);
    waitForTray();

    clearTrace();
    pickTool(kSpray);
    EXPECT_TRUE(traced("sound \"Mouth Spray.mp3\" loop"));
    // Arrows at the untouched stains only.
    EXPECT_EQ(hintAt(0).arrow->getPosition(), kParked);
    EXPECT_EQ(hintAt(1).arrow->getPosition(), stain(1)->getPosition());
    // Five rubs rather than one, to show that repeating does not foam it either.
    rubItem(kSpray, 0, 5);
    EXPECT_EQ(stain(0)->getOpacity(), 250);
    EXPECT_FALSE(foam(0)->isVisible());
    EXPECT_EQ(room().cleanedItems(kSpray), 0);
    EXPECT_EQ(praises(), 0);

    rubItem(kSpray, 1, 1);
    EXPECT_EQ(stain(1)->getOpacity(), 254);
    EXPECT_TRUE(foam(1)->isVisible());
    EXPECT_EQ(room().cleanedItems(kSpray), 1);
    EXPECT_EQ(praises(), 1);
    lift();
}

TEST_F(DiningTest, TheFoamVanishesWithItsStain) {
    bringTrayIn();
    // A stain the towel can wipe without touching another one.
    int s = -1;
    // Places the towel's working box on each stain in turn and counts the stains it would meet,
    // the stain itself included. The first with a count of exactly 1 is chosen, so the opacities
    // below come from this stain's rubs alone.
    for (int i = 0; i < room().dirtCount(kTowel) && s < 0; ++i) {
        int touched = 0;
        for (int k = 0; k < room().dirtCount(kTowel); ++k)
            touched +=
                stain(k)->getBoundingBox().intersectsRect(workingBoxAt(kTowel, itemAt(kTowel, i)));
        if (touched == 1) s = i;
    }
    // s is still -1 if every stain has a neighbour within the towel's reach, and the test cannot
    // go on without one.
    ASSERT_GE(s, 0);
    pickTool(kSpray);
    rubItem(kSpray, s, 1);
    lift();
    wait(0.35);
    waitForTray();
    ASSERT_TRUE(foam(s)->isVisible());

    clearTrace();
    pickTool(kTowel);
    rubItem(kTowel, s, 48);
    // Each rub takes 5 from both stain and foam. The stain starts at 254 because it was foamed:
    // 254 - 240 leaves 14, and the foam has 255 - 240 = 15.
    EXPECT_EQ(stain(s)->getOpacity(), 254 - 48 * 5);
    EXPECT_EQ(foam(s)->getOpacity(), 255 - 48 * 5);
    // The 49th rub takes both straight to 0, although 5 less would leave 9 and 10. That jump is
    // the moment the stain counts as cleaned and earns its praise.
    rubItem(kTowel, s, 1);
    EXPECT_EQ(stain(s)->getOpacity(), 0);
    EXPECT_EQ(foam(s)->getOpacity(), 0);
    EXPECT_EQ(praises(), 1);
    EXPECT_EQ(room().cleanedItems(kTowel), 1);
    lift();
}

// Follows both buttons through the whole level. The spray's refuses taps once its stage is over,
// and after the towel's stage the tray comes home with both buttons dimmed and refusing.
TEST_F(DiningTest, UsedButtonsRefuseTapsAndBothComeBackAfterTheLastStage) {
    bringTrayIn();
    // The tenth stain foamed ends the spray's stage in mid-drag: the loop and the jet stop and
    // the probe leaves, though the finger is still down.
    clearTrace();
    pickTool(kSpray);
    cleanAllWith(kSpray);
    EXPECT_FALSE(room().isHolding());
    EXPECT_TRUE(traced("sound-stop-all"));
    EXPECT_FALSE(room().toolJet(kSpray)->isActive());
    EXPECT_EQ(room().probe()->getPosition(), kParked);
    EXPECT_TRUE(panelShown());
    for (int i = 0; i < room().dirtCount(kSpray); ++i) {
        EXPECT_EQ(stain(i)->getOpacity(), 254) << i;
        EXPECT_TRUE(foam(i)->isVisible()) << i;
    }
    EXPECT_EQ(praises(), 10);
    lift();
    wait(0.35);
    waitForTray();
    EXPECT_EQ(room().stagesDone(), 0);  // foaming does not finish the level
    EXPECT_FALSE(isLevel_Done[kLevelDiningHall]);
    EXPECT_EQ(room().toolButton(kSpray)->getOpacity(), 180);

    clearTrace();
    // A refused pick shows in two ways: nothing is held, and the tap sound is missing.
    pickTool(kSpray);
    EXPECT_FALSE(room().isHolding());
    EXPECT_FALSE(traced("sound \"tap button.mp3\""));
    lift();

    finishStage(kTowel);
    EXPECT_TRUE(isLevel_Done[kLevelDiningHall]);
    EXPECT_TRUE(trayIsHome());
    clearTrace();
    for (int t : {kSpray, kTowel}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(room().toolButton(t)->getOpacity(), 180);
        pickTool(t);
        EXPECT_FALSE(room().isHolding());
        lift();
    }
    EXPECT_FALSE(traced("sound \"tap button.mp3\""));
}

TEST_F(DiningTest, TheTowelsRubSoundRepeatsAtMostEveryPoint79Seconds) {
    bringTrayIn();
    clearTrace();
    pickTool(kTowel);
    EXPECT_FALSE(traced("loop"));  // the towel has no sound of its own when picked
    const Vec2 away{500, 700};     // over no stain
    // The finger sways by 2 units around a point clear of the stains, so the sound comes from the
    // towel moving and not from cleaning. Each slide lasts a sixtieth of a second, so 30 of them
    // end before 0.79 s.
    for (int n = 0; n < 30; ++n) slide(away + Vec2{n % 2 ? 2.0f : -2.0f, 0});  // 0.5 s
    EXPECT_EQ(countTrace("sound \"towel RUB.mp3\""), 1);
    // Now 50 slides in all, about 0.83 s, which is just past the interval, so exactly one more
    // sound is due.
    for (int n = 0; n < 20; ++n) slide(away);  // 0.83 s
    EXPECT_EQ(countTrace("sound \"towel RUB.mp3\""), 2);
    lift();
    EXPECT_TRUE(traced("sound-stop"));
}

}  // namespace
