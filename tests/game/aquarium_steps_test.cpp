/*
 * Plays the aquarium through touches and checks what each step lets the player do and how the
 * level ends. The parameterised test takes its rows from kSteps: the fixture plays up to the row's
 * step, the opacities are compared with the row, then every object but the expected one is tapped
 * and the state must stay as it was. kTouchables and the opacity arrays are matched by index, so
 * both must keep one order. The other two tests play to step 11, one past the last row.
 */
#include <array>
#include <string>
#include <vector>

#include "engine/core/platform/log.h"
#include "game/levels/level_table.h"
#include "game/scenes/aquarium/aquarium_tables.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "tests/game/aquarium_fixture.h"
#include "tests/game/support/screen_points.h"

namespace {

using namespace aquarium;
using engine::Sprite;
using engine::Vec2;
using A = Aquarium_Clean;

// The things a touch may act on, in the order of the expected opacities below.
struct Touchable {
    const char* name;
    Sprite* (*get)(A&);
};
// StepCase::next must spell one of these names exactly: a name that matches none would let the
// test tap the expected object too and change the state.
const std::array<Touchable, 10> kTouchables{{
    {"lid", [](A& a) { return a.cap; }},
    {"left tap", [](A& a) { return a.tapLeft; }},
    {"right tap", [](A& a) { return a.tapRight; }},
    {"green button", [](A& a) { return a.greenButton; }},
    {"red button", [](A& a) { return a.redButton; }},
    {"lump", [](A& a) { return a.bigDirt; }},
    {"bowl", [](A& a) { return a.tools[A::kBowl]; }},
    {"spray", [](A& a) { return a.tools[A::kSpray]; }},
    {"sponge", [](A& a) { return a.tools[A::kSponge]; }},
    {"net", [](A& a) { return a.tools[A::kNet]; }},
}};

// At the start of each step: what the next touch must be, and every opacity code.
struct StepCase {
    int step;
    const char* next;
    // In each row just one entry is 255 or 252, and it belongs to `next`. The green button, for
    // example, goes from 250 to 255 at step 3, to 252 at step 4 while it waits for its second
    // press, and is back at 250 from step 5.
    std::array<int, 10> opacity;  // lid, taps L R, buttons G R, lump, bowl, spray, sponge, net
};
// clang-format off
const StepCase kSteps[] = {
    {1,  "lid",          {255, 250, 250, 250, 250, 250, 254, 254, 254, 254}},
    {2,  "net",          {0,   250, 250, 250, 250, 250, 254, 254, 254, 255}},
    {3,  "green button", {0,   250, 250, 255, 250, 250, 254, 254, 254, 250}},
    {4,  "green button", {0,   250, 250, 252, 250, 250, 254, 254, 254, 250}},
    {5,  "lump",         {0,   250, 250, 250, 250, 255, 254, 254, 254, 250}},
    {6,  "spray",        {0,   250, 250, 250, 250, 0,   254, 255, 254, 250}},
    {7,  "sponge",       {0,   250, 250, 250, 250, 0,   254, 180, 255, 250}},
    {8,  "red button",   {0,   250, 250, 250, 255, 0,   254, 180, 180, 250}},
    {9,  "red button",   {0,   250, 250, 250, 252, 0,   254, 180, 180, 250}},
    {10, "net",          {0,   250, 250, 250, 250, 0,   254, 180, 180, 255}},
};
// clang-format on

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "step " << c.step;
}

class AquariumStepTest : public AquariumTest, public ::testing::WithParamInterface<StepCase> {
  protected:
    // Equality covers each member, and snapshot() fills them in declaration order, so a member
    // added or moved here must be matched there.
    struct Snapshot {
        std::vector<int> opacities;
        std::vector<std::string> pictures;
        bool dragging;
        int held, netStage, sprayed, cleaned;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        Snapshot s{{},
                   {},
                   tank().isDragging,
                   tank().currentTool,
                   tank().netStage,
                   tank().sprayedCount,
                   tank().cleanedCount};
        for (const Touchable& t : kTouchables) {
            s.opacities.push_back(t.get(tank())->getOpacity());
            s.pictures.push_back(t.get(tank())->getTexture());
        }
        return s;
    }
};

TEST_P(AquariumStepTest, EachStepOpensWithItsCodesAndATouchOnAnythingElseChangesNothing) {
    const StepCase& c = GetParam();
    openAquarium();
    playTo(c.step);
    // A fatal assertion inside a helper ends only that helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    // Input stays off for a moment after a tool is put down; taps sent then would be lost and the
    // comparison below would pass for nothing.
    settle();

    for (size_t i = 0; i < kTouchables.size(); ++i)
        EXPECT_EQ(kTouchables[i].get(tank())->getOpacity(), c.opacity[i]) << kTouchables[i].name;

    const Snapshot before = snapshot();
    // Drops whatever the steps just played have traced, so the last check hears only the wrong
    // taps.
    clearTrace();
    for (const Touchable& t : kTouchables) {
        if (std::string(t.name) == c.next) continue;
        tapOn(t.get(tank()));
        settle(0.3);
        EXPECT_EQ(snapshot(), before) << "touching the " << t.name;
    }
    EXPECT_FALSE(traced("tap button.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Aquarium, AquariumStepTest, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return "Step" + std::to_string(info.param.step); });

// The level map opens the aquarium with the panel in a row along the top; played to its end
// the level stores its key and the map then shows its clean icon.
TEST_F(AquariumTest, PlaysFromTheLevelMapToItsEndAndTheMapShowsItClean) {
    startApp();
    // The scene can be running before its input is on, and a tap sent in between would be lost, so
    // both are awaited.
    ASSERT_TRUE(waitUntil([&] { return runningSceneName() == "Main_Screen" && inputOn(); }, 5));
    wait(1.0);
    tap(kPlayButton);
    ASSERT_TRUE(waitUntil([&] { return runningSceneName() == "Level_Screen" && inputOn(); }, 5));
    tap(levelRow(kLevelAquarium).icon);
    ASSERT_TRUE(waitUntil([&] { return runningSceneName() == "Aquarium_Clean" && inputOn(); }, 5));
    EXPECT_TRUE(traced("scene Aquarium_Clean crossfade 1.000"));
    EXPECT_EQ(how_open, 0);

    playTo(11);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(traced("store \"isLevelDone1\" true"));
    EXPECT_TRUE(isLevel_Done[kLevelAquarium]);
    EXPECT_TRUE(traced("sound \"ending particle.mp3\""));

    // The level-complete panel unfolds to the right of the settings button at height 698.
    wait(1.0);
    const Vec2 levelButton = panel().levelMenu->getPosition();
    EXPECT_FLOAT_EQ(levelButton.x, 157);
    EXPECT_FLOAT_EQ(levelButton.y, 698);
    tap(levelButton);
    ASSERT_TRUE(waitUntil([&] { return runningSceneName() == "Level_Screen" && inputOn(); }, 3));
    // The dump lists what the map shows now; clearing first keeps an earlier mention of the icon
    // from satisfying the check.
    clearTrace();
    host().dump();
    EXPECT_TRUE(traced(std::string("\"") + levelRow(kLevelAquarium).cleanIcon + "\""));
}

// The end: the tray and the tools leave, the bin goes, the decoration buttons come in.
TEST_F(AquariumTest, TheLastNetTripSendsTheToolsAwayAndBringsTheDecorationButtonsIn) {
    openAquarium();
    playTo(11);
    ASSERT_FALSE(HasFatalFailure());
    wait(0.3);
    for (const Sprite* s :
         {tank().toolTray, tank().tools[0], tank().tools[1], tank().tools[2], tank().tools[3]}) {
        EXPECT_FLOAT_EQ(s->getPositionX(), 487) << s->getTexture();
        EXPECT_FLOAT_EQ(s->getPositionY(), -200) << s->getTexture();
    }
    EXPECT_FLOAT_EQ(tank().bin->getPositionX(), 1500);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tank().decoButtons[i]->getPosition(), kDecoButtonAt[i]);
    // Each fish has a copy in the tank, the net and the bowl; after the trip back only the tank's
    // copy may show.
    for (int i = 0; i < A::kFishCount; ++i) {
        EXPECT_TRUE(tank().bigFish[i]->isVisible());
        EXPECT_FALSE(tank().netFish[i]->isVisible());
        EXPECT_FALSE(tank().bowlFish[i]->isVisible());
    }
    EXPECT_TRUE(panel().settingsOpen);
}

}  // namespace
