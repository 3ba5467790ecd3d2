/*
 * Tests the screen where the player chooses between washing dishes by machine or by hand, or goes
 * back to the map. Each test opens it, waits until the button or key it needs is live, taps, and
 * then reads the trace for sounds and scene changes at set moments. Taps count once the pictures
 * have slid in, about a second after opening, and the back key from two seconds. An accepted tap
 * switches input off at once, while the scene change follows only after the button's pulse.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/director.h"
#include "game/screens/Dish_Wash_Popup.h"
#include "game/shared/globals.h"
#include "tests/game/support/game_fixture.h"

namespace {

using engine::Vec2;

// The chooser opened the way the level map opens it.
class DishChooserTest : public GameTest {
  protected:
    // Starts from an empty scene so that the chooser arrives by replaceScene. One frame is run
    // before the trace is cleared, so that what the opening itself logs stays out of later counts.
    void openChooser() {
        showScene(engine::Scene::create());
        engine::Director::instance().replaceScene(Dish_Wash_Popup::createScene());
        host().frame();
        clearTrace();
    }
    // Valid only while the chooser is the running screen, so after openChooser and before the next
    // scene takes over.
    Dish_Wash_Popup& chooser() const { return *runningScreen<Dish_Wash_Popup>(); }
    // The index of the first trace line holding `needle`, or -1.
    int lineOf(const std::string& needle) const {
        // Comparing two results tells which event came first, since lines stand in the order they
        // were logged.
        const auto lines = traceLines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
};

// Allows half a unit on each axis.
bool near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f;
}

struct ChoiceCase {
    const char* name;
    // Points to the accessor rather than to a sprite, because the table is built before any
    // chooser exists; the tests call it on the open one.
    const engine::Sprite* (Dish_Wash_Popup::*button)() const;
    Vec2 at;  // where the picture comes to rest
    const char* opens;
};

class DishChoiceTest : public DishChooserTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DishChoiceTest, EachPictureOpensItsSceneAfterTheSparkleTheTwoSoundsAndThePulse) {
    const ChoiceCase& c = GetParam();
    openChooser();
    const engine::Sprite* button = (chooser().*c.button)();
    const Vec2 at = c.at;

    // The first second, while the pictures slide in, takes no tap.
    wait(0.5);
    tap(at);
    EXPECT_EQ(countTrace("sound"), 0);
    EXPECT_EQ(button->getOpacity(), 255);

    // Now 1.1 s after opening, so the same tap that was ignored at 0.5 s is accepted. The opacity
    // of 250 marks the chosen picture.
    wait(0.6);
    EXPECT_TRUE(near(button->getPosition(), at));
    tap(at);
    EXPECT_EQ(button->getOpacity(), 250);
    const int tapSound = lineOf("sound \"tap button.mp3\"");
    ASSERT_GE(tapSound, 0);
    EXPECT_GT(lineOf("sound \"tool_particle.mp3\""), tapSound);
    EXPECT_TRUE(near(chooser().sparkle()->getPosition(), at));
    EXPECT_TRUE(chooser().sparkle()->isActive());
    EXPECT_FALSE(engine::Director::instance().getEventDispatcher().isEnabled());

    // The scene change waits for the pulse, 0.2 s down and 0.2 s up, so it is in the trace by 0.45
    // s.
    wait(0.45);
    EXPECT_TRUE(traced(std::string("scene ") + c.opens + " fade 1.000"));
    EXPECT_EQ(countTrace("scene "), 1);
}

TEST_P(DishChoiceTest, AfterTheFirstAcceptedTapAllInputStaysOffUntilTheNextScene) {
    const ChoiceCase& c = GetParam();
    openChooser();
    // Waiting this long matters: with the back key already live, its silence below can only come
    // from input being off.
    wait(2.1);  // the back key answers from now on
    const engine::Sprite* button = (chooser().*c.button)();
    tap(c.at);
    // Drops the accepted tap's own sounds, so the zero counts below belong to the later taps.
    clearTrace();

    // Halfway through the pulse the button is at its smallest. The back key, the other choice and
    // the home button are all tried here, before the scene change.
    wait(0.2);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.9f);
    back();
    const Vec2 other =
        (button == chooser().machineButton() ? chooser().handButton() : chooser().machineButton())
            ->getPosition();
    tap(other);
    tap({954, 700});
    EXPECT_EQ(countTrace("sound"), 0);
    EXPECT_EQ(countTrace("scene "), 0);

    wait(0.25);
    EXPECT_TRUE(traced(std::string("scene ") + c.opens + " fade 1.000"));
    // Lets the one-second fade finish, and shows that none of the extra input led to a second
    // scene change.
    wait(1.0);
    EXPECT_EQ(countTrace("scene "), 1);
    EXPECT_EQ(runningSceneName(), c.opens);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, DishChoiceTest,
    ::testing::Values(
        ChoiceCase{"Machine", &Dish_Wash_Popup::machineButton, {265, 501}, "Machine_Dishwash"},
        ChoiceCase{"Hand", &Dish_Wash_Popup::handButton, {778, 233}, "Hand_Dishwash"}),
    [](const auto& info) { return std::string(info.param.name); });

// Real pictures decide the hit boxes. With a machine picture so large that it covers the whole
// chooser, one tap still takes one button, the first of home, machine and hand that it hits.
struct OverlapCase {
    const char* name;
    Vec2 tap;
    // Only the two choices play the particle sound, so this is 0 for home and 1 for machine or
    // hand.
    int particleSounds;
    const char* opens;
};

class DishOverlapTest : public DishChooserTest, public ::testing::WithParamInterface<OverlapCase> {
  protected:
    // Has to run before openChooser, so that the folder is in options.assets when the chooser
    // builds its sprites.
    void useHugeMachinePicture() {
        const std::filesystem::path dir = std::filesystem::path(options.writable) / "art";
        std::filesystem::create_directories(dir);
        // A PNG signature and header (1500 x 768), then the start of its image data: all
        // that the size is read from.
        const unsigned char header[45] = {
            0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,   0,   0,   13, 'I', 'H', 'D',
            'R',  0,   0,   0x05, 0xDC, 0,    0,    0x03, 0,   8,   6,   0,  0,   0,   0,
            0,    0,   0,   0,    0,    0,    1,    'I',  'D', 'A', 'T', 0,  0,   0,   0};
        std::ofstream(dir / "DP_MACHINE_WASH.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(header), sizeof header);
        options.assets = {dir.string()};
    }
};

TEST_P(DishOverlapTest, OneTapTakesOneButtonEvenWhereTheirPicturesOverlap) {
    const OverlapCase& c = GetParam();
    useHugeMachinePicture();
    openChooser();
    wait(1.1);
    // Confirms the setup: both tap points, on the home button and on the hand picture, really lie
    // inside the enlarged machine picture. Otherwise the cases would pass without any overlap.
    for (const Vec2 p : {Vec2{954, 700}, Vec2{778, 233}})
        ASSERT_TRUE(chooser().machineButton()->getBoundingBox().containsPoint(p));
    tap(c.tap);
    EXPECT_EQ(countTrace("sound \"tap button.mp3\""), 1);
    EXPECT_EQ(countTrace("sound \"tool_particle.mp3\""), c.particleSounds);
    EXPECT_EQ(chooser().handButton()->getOpacity(), 255);
    // Long enough for a second scene change to show up if two buttons had taken the tap.
    wait(1.5);
    EXPECT_EQ(countTrace("scene "), 1);
    EXPECT_TRUE(traced(std::string("scene ") + c.opens + " fade 1.000"));
}

// A tap on home goes to the map, as home is asked first. A tap on the hand picture opens the
// machine scene, as machine is asked before hand.
INSTANTIATE_TEST_SUITE_P(Overlaps, DishOverlapTest,
                         ::testing::Values(OverlapCase{"Home", {954, 700}, 0, "Level_Screen"},
                                           OverlapCase{"Hand", {778, 233}, 1, "Machine_Dishwash"}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 1.5 s the key does nothing and leaves input on. At 2.1 s a single frame is enough for the
// scene change, as the key skips the pulse that the home button plays.
TEST_F(DishChooserTest, TheBackKeyAnswersFromTwoSecondsAndReturnsToTheMapAtOnce) {
    openChooser();
    wait(1.5);
    back();
    EXPECT_EQ(countTrace("scene "), 0);
    EXPECT_TRUE(engine::Director::instance().getEventDispatcher().isEnabled());

    wait(0.6);
    back();
    host().frame();
    EXPECT_TRUE(traced("scene Level_Screen fade 1.000"));
    EXPECT_TRUE(traced("input off"));
    EXPECT_EQ(countTrace("sound"), 0);  // no pulse, no tap sound
}

TEST_F(DishChooserTest, TheHomeButtonPulsesForAFifthOfASecondEachWayBeforeTheFadeToTheMap) {
    openChooser();
    wait(1.1);
    const engine::Sprite* home = chooser().homeButton();
    const engine::Sprite* choices[] = {chooser().machineButton(), chooser().handButton()};
    tap(home->getPosition());
    EXPECT_TRUE(traced("sound \"tap button.mp3\""));
    EXPECT_FALSE(traced("tool_particle.mp3"));
    EXPECT_FALSE(engine::Director::instance().getEventDispatcher().isEnabled());
    wait(0.2);
    EXPECT_FLOAT_EQ(home->getScaleX(), 0.9f);
    EXPECT_EQ(countTrace("scene "), 0);
    // At 0.35 s the button is still growing back, so no scene change yet; the pulse ends at 0.4 s
    // and the check at 0.45 s finds it.
    wait(0.15);
    EXPECT_EQ(countTrace("scene "), 0);
    wait(0.1);
    EXPECT_TRUE(traced("scene Level_Screen fade 1.000"));
    // Neither choice was taken.
    for (const engine::Sprite* choice : choices) EXPECT_EQ(choice->getOpacity(), 255);
}

}  // namespace
