/*
 * Tests the decorating that follows the cleaning of the aquarium, where three buttons each open a
 * popup of thumbnails that change the tank. A table entry per popup lets the same helpers and
 * loops serve all three. Each test brings the level to the point it needs, touches buttons and
 * thumbnails as a player would, then reads the tank's nodes, the sparkle count and the trace. The
 * waits between touches matter, because buttons and thumbnails refuse touches while they animate.
 */
#include <span>
#include <string>

#include "engine/core/platform/platform.h"
#include "game/scenes/aquarium/aquarium_tables.h"
#include "game/services/Hand_Indication.h"
#include "game/shared/globals.h"
#include "tests/game/aquarium_fixture.h"

namespace {

using namespace aquarium;
using engine::Node;
using engine::Sprite;
using engine::Vec2;
using A = Aquarium_Clean;

// One popup: its button, its thumbnails and what each one switches (none for the lids).
struct PopupCase {
    const char* name;
    // Index into decoButtons, and the value expected in selectedDecoButton after a press.
    int button;
    // A pointer to member, so these constants can exist before any tank does; popupShown applies
    // it to the current one.
    Sprite* A::*popup;
    // Views the popup's own array without copying it, so the loops take their length from the
    // array.
    std::span<Sprite* const> (*thumbs)(A&);
    // Null for the lids, which all change the one cap sprite instead of showing an item each;
    // check it before calling.
    Node* (*item)(A&, int);
};
const PopupCase kLids{"lids", 0, &A::capPopup,
                      [](A& a) { return std::span<Sprite* const>(a.capThumbs); }, nullptr};
const PopupCase kSand{"sand", 1, &A::sandPopup,
                      [](A& a) { return std::span<Sprite* const>(a.sandThumbs); },
                      [](A& a, int i) -> Node* { return a.sandItems[i]; }};
const PopupCase kSea{"sea", 2, &A::seaPopup,
                     [](A& a) { return std::span<Sprite* const>(a.seaThumbs); },
                     [](A& a, int i) -> Node* { return a.seaAnimals[i]; }};

// Nothing is opened on set-up: each test starts the level itself, which leaves it room to change
// the options first.
class AquariumDecorationTest : public AquariumTest {
  protected:
    // The level played to its end and the buttons in.
    void finishCleaning() {
        openAquarium();
        playTo(11);
        // A failed ASSERT in a helper returns only from that helper, so the failure has to be
        // looked for here before going on.
        ASSERT_FALSE(HasFatalFailure());
        // A button takes no touch while it slides in, so this waits until the third has no action
        // left.
        ASSERT_TRUE(
            waitUntil([&] { return tank().decoButtons[2]->getNumberOfRunningActions() == 0; }, 1));
    }
    void openPopup(const PopupCase& c) {
        tapOn(tank().decoButtons[c.button]);
        // Gives the popup time to arrive, since popupShown compares its position exactly.
        wait(0.25);
    }
    bool popupShown(const PopupCase& c) { return (tank().*c.popup)->getPosition() == kPopupShown; }
};

// Sand and sea thumbnails switch their own item on and off, each touch with a sparkle; a
// thumbnail touched again during its 0.4 s pulse does nothing.
TEST_F(AquariumDecorationTest, ThumbnailsToggleTheirItemsButNotDuringTheirPulse) {
    finishCleaning();
    for (const PopupCase* c : {&kSand, &kSea}) {
        SCOPED_TRACE(c->name);
        openPopup(*c);
        ASSERT_TRUE(popupShown(*c));
        const auto thumbs = c->thumbs(tank());
        for (int i = 0; i < static_cast<int>(thumbs.size()); ++i) {
            SCOPED_TRACE(i);
            const int before = sparkles();
            tapOn(thumbs[i]);
            // Each round ends with its own item switched off, so only item i may show here: in
            // round 1, item 0 is hidden again and item 1 is on.
            for (int j = 0; j < static_cast<int>(thumbs.size()); ++j)
                EXPECT_EQ(c->item(tank(), j)->isVisible(), j == i) << j;
            // Halfway through the 0.4 s pulse, where the scale is at its peak; the touch that
            // follows must therefore be ignored and leave the item on.
            wait(0.2);
            EXPECT_FLOAT_EQ(thumbs[i]->getScaleX(), kThumbPulseScale);
            tapOn(thumbs[i]);
            EXPECT_TRUE(c->item(tank(), i)->isVisible());
            // Brings the time since the first touch to about 0.45 s, past the pulse, so the next
            // touch counts. One sparkle so far shows that the ignored touch made none.
            wait(0.25);
            EXPECT_EQ(sparkles(), before + 1);
            tapOn(thumbs[i]);
            EXPECT_FALSE(c->item(tank(), i)->isVisible());
            wait(0.45);
            EXPECT_EQ(sparkles(), before + 2);
        }
    }
    EXPECT_FALSE(traced("store \"AC_"));  // nothing of it is stored
}

// A new lid shows at 250, so the lid rule (255) never takes it again.
TEST_F(AquariumDecorationTest, ChoosingALidShowsItAndTheLidRuleNeverFiresAgain) {
    finishCleaning();
    openPopup(kLids);
    tapOn(tank().capThumbs[2]);
    // Thumbnails count from 0 but lids from 1, so thumbnail 2 gives capIndex 3 and the picture
    // ending in 3.
    EXPECT_EQ(tank().capIndex, 3);
    EXPECT_EQ(tank().cap->getTexture(), "AC_Aquiramcap_3.png");
    EXPECT_EQ(tank().cap->getOpacity(), kDone);
    wait(0.15);
    EXPECT_EQ(hint0().smallSparkle->getPosition(), tank().cap->getPosition());

    // Empties the trace so that a sound from choosing the lid can't be taken for one from touching
    // it.
    clearTrace();
    tapOn(tank().cap);
    EXPECT_FALSE(traced("tap button.mp3"));
    EXPECT_EQ(tank().cap->getOpacity(), kDone);
    for (Sprite* tool : tank().tools) EXPECT_NE(tool->getOpacity(), kActive);
}

// The selected button wobbles (so it takes no second touch); another button straightens all
// three and swaps the popup.
TEST_F(AquariumDecorationTest, TheSelectedButtonWobblesAndAnotherSwapsThePopup) {
    finishCleaning();
    clearTrace();
    openPopup(kLids);
    EXPECT_EQ(countTrace("tap button.mp3"), 1);
    EXPECT_TRUE(popupShown(kLids));
    // The angle is read at a fixed moment of the swing, about 0.35 s after the touch, because a
    // wobble also passes through 0.
    wait(0.1);
    EXPECT_NE(tank().decoButtons[0]->getRotation(), 0);
    tapOn(tank().decoButtons[0]);
    EXPECT_EQ(countTrace("tap button.mp3"), 1);

    openPopup(kSea);
    EXPECT_EQ(countTrace("tap button.mp3"), 2);
    EXPECT_EQ(tank().selectedDecoButton, 2);
    // The wobble was cut off in mid-swing, so an angle of exactly 0 shows that the button was set
    // straight and not merely stopped.
    EXPECT_EQ(tank().decoButtons[0]->getRotation(), 0);
    EXPECT_EQ(tank().decoButtons[0]->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(popupShown(kSea));
    EXPECT_EQ(tank().capPopup->getPosition(), kPopupAway);
    EXPECT_EQ(tank().sandPopup->getPosition(), kPopupAway);
}

// A button still sliding in cannot be pressed.
TEST_F(AquariumDecorationTest, AButtonStillSlidingInCannotBePressed) {
    openAquarium();
    // Leaves the last step to be played by hand below, without the settling wait of netBackToTank,
    // during which the button could finish its slide.
    playTo(10);
    const Vec2 tip = kHeldTools[A::kNet].tipOffset;
    pressOn(tank().tools[A::kNet]);
    slideUntil([&] { return fingerToReach(tank().tools[A::kBowl], tip); },
               [&] { return tank().netStage == kNetFromBowl; });
    slideUntil([&] { return fingerToReach(hint0().arrow, tip); },
               [&] { return tank().netStage == kNetBackInTank; });
    lift();
    Sprite* button = tank().decoButtons[0];
    // Stops with the button just under x 1010, close to the touch at 1000; the next check makes
    // sure that it is still moving.
    ASSERT_TRUE(waitUntil([&] { return button->getPositionX() < 1010; }, 1));
    ASSERT_GT(button->getNumberOfRunningActions(), 0);
    clearTrace();
    tap({1000, button->getPositionY()});
    EXPECT_FALSE(traced("tap button.mp3"));
    EXPECT_EQ(tank().capPopup->getPosition(), kPopupAway);
    EXPECT_EQ(button->getRotation(), 0);

    // The same button answers a moment later, so it was the slide that made it refuse.
    wait(0.1);
    tapOn(button);
    EXPECT_TRUE(traced("tap button.mp3"));
    wait(0.25);
    EXPECT_TRUE(popupShown(kLids));
}

// With a 90 px banner on a 1280 x 720 frame the layer is squeezed, and every thumbnail is
// still hit where the player sees it.
TEST_F(AquariumDecorationTest, WithABannerEveryThumbnailIsHitWhereItIsDrawn) {
    // Set before finishCleaning, because the app starts in there.
    options.frameSize = {1280, 720};
    finishCleaning();
    engine::AdPlugin::instance().setAvailable("home", true);
    engine::AdPlugin::instance().setBannerHeight(90);
    adShown = true;
    host().frame();
    // The banner takes 90 of 720 pixels, an eighth of the height, which leaves 630 / 720 = 0.875.
    ASSERT_FLOAT_EQ(tank().getScaleY(), 0.875f);

    for (const PopupCase* c : {&kLids, &kSand, &kSea}) {
        SCOPED_TRACE(c->name);
        openPopup(*c);
        ASSERT_TRUE(popupShown(*c));
        const auto thumbs = c->thumbs(tank());
        for (int i = 0; i < static_cast<int>(thumbs.size()); ++i) {
            SCOPED_TRACE(i);
            tapOn(thumbs[i]);
            if (c->item) {
                // Here nothing is switched off again, so the items add up: after thumbnail 2,
                // items 0 to 2 show and the later ones stay hidden.
                EXPECT_TRUE(c->item(tank(), i)->isVisible());
                for (int j = 0; j < i; ++j) EXPECT_TRUE(c->item(tank(), j)->isVisible()) << j;
                for (int j = i + 1; j < static_cast<int>(thumbs.size()); ++j)
                    EXPECT_FALSE(c->item(tank(), j)->isVisible()) << j;
            } else {
                EXPECT_EQ(tank().capIndex, i + 1);
            }
            wait(0.45);
        }
    }
}

}  // namespace
