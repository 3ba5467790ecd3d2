/*
 * Checks how letting go affects input: releasing something held shuts all input for 0.2 s, while a
 * touch that holds nothing leaves it on. A table of release lambdas is crossed with the rooms, and
 * one parameterized test runs each lambda, then samples the input state before and after the gap.
 * The lambdas live outside the fixture, so it republishes the protected helpers they call.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "tests/game/rooms_fixture.h"

namespace {

using engine::Vec2;
using namespace rooms;

// Declared early because ReleaseCase names the fixture in its function type, while the fixture's
// parameter type in turn holds a ReleaseCase.
class RoomInputTest;

// Something held and let go: each way of releasing shuts all input for 0.2 s.
struct ReleaseCase {
    const char* name;
    bool inToolStage;
    bool toysOnly;
    std::function<void(RoomInputTest&)> holdAndRelease;
};

class RoomInputTest : public RoomTest,
                      public ::testing::WithParamInterface<std::pair<RoomCase, ReleaseCase>> {
  public:
    // Exposed for the cases' lambdas.
    using GameTest::lift;
    using GameTest::press;
    using GameTest::slide;
    using RoomTest::bedroom;
    using RoomTest::binCentre;
    using RoomTest::pickTool;
    using RoomTest::pointOn;
    using RoomTest::room;
    using RoomTest::rubItem;

  protected:
    // A waste object still lying about, or -1.
    int lyingWaste() const {
        // A binned object loses full opacity, so 255 picks out those still lying about. Once
        // bringTrayIn() has run the answer is -1.
        for (int i = 0; i < room().wasteCount(); ++i)
            if (room().wasteObject(i)->getOpacity() == 255) return i;
        return -1;
    }
};

const std::vector<ReleaseCase> kReleases{
    {"WasteIntoTheBin", false, false,
     [](RoomInputTest& r) {
         r.press(r.pointOn(r.room().wasteObject(0)));
         // A held object rides 30 points above the finger, so aiming 30 low puts its centre on the
         // bin's.
         r.slide(r.binCentre() - Vec2{0, 30});
         r.lift();
     }},
    {"WasteDroppedOutside", false, false,
     [](RoomInputTest& r) {
         r.press(r.pointOn(r.room().wasteObject(0)));
         r.slide({500, 600});
         r.lift();
     }},
    {"ToolPutDown", true, false,
     [](RoomInputTest& r) {
         r.pickTool(kDuster);
         // Three moves are far short of the 49 an item takes, so the tool is still in hand when
         // the finger lifts.
         r.rubItem(kDuster, 0, 3);
         r.lift();
     }},
    {"ToyDropped", false, true,
     [](RoomInputTest& r) {
         r.press(r.pointOn(r.bedroom().dirtyToy(0)));
         r.slide(r.bedroom().toyPlace(0)->getPosition() - Vec2{0, 80});
         r.lift();
     }},
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest calls this when it registers the tests, after static initialization, so kAllRooms
// from another source file is already filled.
std::vector<std::pair<RoomCase, ReleaseCase>> releaseCases() {
    std::vector<std::pair<RoomCase, ReleaseCase>> cases;
    for (const RoomCase& room : kAllRooms)
        for (const ReleaseCase& release : kReleases)
            if (!release.toysOnly || room.hasToys) cases.push_back({room, release});
    return cases;
}

TEST_P(RoomInputTest, EveryReleaseOfSomethingHeldShutsInputForAFifthOfASecond) {
    openRoom(GetParam().first);
    const ReleaseCase& release = GetParam().second;
    if (release.inToolStage) bringTrayIn();
    // The set-up releases things too. Their gap must run out and their trace lines go, or the
    // checks below could see the wrong release.
    settle();
    clearTrace();

    release.holdAndRelease(*this);
    EXPECT_TRUE(traced("input off"));
    EXPECT_FALSE(inputOn());
    wait(0.1);
    EXPECT_FALSE(inputOn());
    // A touch now is lost, whatever it lands on.
    const int waste = lyingWaste();
    // In the tool stage no waste is left to press, so that case checks the input state alone.
    if (waste >= 0) {
        press(pointOn(room().wasteObject(waste)));
        EXPECT_FALSE(room().isHolding());
        lift();
    }
    // With the 0.1 s above this passes 0.2 s, so input must be back, and the lost touch must not
    // have prolonged the gap.
    wait(0.12);
    EXPECT_TRUE(inputOn());
    if (waste >= 0) {
        press(pointOn(room().wasteObject(waste)));
        EXPECT_TRUE(room().isHolding());
        lift();
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomInputTest, ::testing::ValuesIn(releaseCases()),
                         [](const auto& info) {
                             return roomCaseName(info.param.first) + "_" + info.param.second.name;
                         });

class RoomIdleTouchTest : public RoomTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomIdleTouchTest, ATouchThatHoldsNothingLeavesInputOn) {
    openRoom(GetParam());
    clearTrace();
    tap({700, 720});  // nothing to pick there in any room
    EXPECT_FALSE(room().isHolding());
    EXPECT_FALSE(traced("input off"));
    EXPECT_TRUE(engine::Director::instance().getEventDispatcher().isEnabled());
    EXPECT_TRUE(traced("sound-stop"));  // only the water sound's stop, as after any touch
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomIdleTouchTest, ::testing::ValuesIn(kAllRooms),
                         [](const auto& info) { return roomCaseName(info.param); });

}  // namespace
