/*
 * Checks the tool stage for each room and tool: picking up, rubbing, putting down early and
 * finishing. Set-up gets the waste and toys out of the way and brings the tray in, so the tests
 * start with the tools home. A move takes 5 off the opacity of an item under the working end, and
 * the move after 15 cleans it outright: 255 - 48 x 5 = 15, then 0. Items are picked by box
 * geometry so that these counts hold exactly.
 */
#include <string>
#include <tuple>

#include "engine/core/particles/particle.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"
#include "tests/game/rooms_fixture.h"

namespace {

using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using namespace rooms;

// Each tool of the rooms' table.
struct ToolCase {
    int tool;
};
const ToolCase kToolCases[] = {{kGreenSpray}, {kWallSpray}, {kDuster}, {kBroom}, {kWaterCleaner}};

class RoomToolTest : public RoomTest,
                     public ::testing::WithParamInterface<std::tuple<RoomCase, ToolCase>> {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        openRoom(std::get<0>(GetParam()));
        bringTrayIn();
        clearTrace();  // the kitchen praises its binned waste
        // Sparkles from the binned waste are in the count as well, so the tests measure from this
        // baseline.
        sparklesBefore = sparkles();
    }
    int newSparkles() const { return sparkles() - sparklesBefore; }
    int sparklesBefore = 0;
    int tool() const { return std::get<1>(GetParam()).tool; }

    // An item whose working box, centred on it, touches no other item of its kind.
    int loneItem() const {
        for (int i = 0; i < room().dirtCount(tool()); ++i) {
            // This is where the working end sits while item i is rubbed. Another item touching
            // that box would fade too and upset the praise and sparkle counts.
            const Rect box = workingBoxAt(tool(), itemAt(tool(), i));
            bool alone = true;
            for (int j = 0; j < room().dirtCount(tool()); ++j)
                if (j != i && room().dirtItem(tool(), j)->getBoundingBox().intersectsRect(box))
                    alone = false;
            if (alone) return i;
        }
        // A fatal check needs a void function, so this only marks the test failed and lets it go
        // on with item 0.
        ADD_FAILURE() << "every item of tool " << tool() << " has a neighbour under the tool";
        return 0;
    }
};

TEST_P(RoomToolTest, PickingAToolPointsOnlyAtItsDirtyItemsAndHidesThePanel) {
    // Clean one item, then put the tool down.
    pickTool(tool());
    const int clean = loneItem();
    // A lone item leaves its neighbours untouched, so the second pick meets one clean item among
    // dirty ones.
    rubItem(tool(), clean, 49);
    ASSERT_EQ(room().dirtItem(tool(), clean)->getOpacity(), 0);
    lift();
    wait(0.35);
    // The button has to be back on screen before the tool can be picked again.
    waitForTray();
    clearTrace();

    pickTool(tool());
    EXPECT_TRUE(room().isHolding());
    EXPECT_EQ(room().heldTool(), tool());
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(room().toolIcon(tool())->getOpacity(), 0);
    EXPECT_EQ(room().toolInHand(tool())->getOpacity(), 255);
    EXPECT_EQ(room().toolInHand(tool())->getPosition(), fingerAt());
    EXPECT_EQ(countTrace("sound \"tap button.mp3\""), 1);
    // The rooms' tool table says which sound loops while the tool is held.
    if (const char* sound = kRoomTools[tool() - 1].pickSound) {
        EXPECT_EQ(countTrace("sound \"" + std::string(sound) + "\" loop"), 1);
    } else {
        // The space after the word keeps "sound-stop" lines out of the count.
        EXPECT_EQ(countTrace("sound "), 1);  // the tap only
    }
    // A tool without a jet gives null here.
    if (auto* jet = room().toolJet(tool())) {
        EXPECT_TRUE(jet->isActive());
    }

    wait(0.2);
    // Only the duster in the room with toys turns its arrows to 120 degrees; both conditions must
    // hold.
    const int rotation = tool() == kDuster && std::get<0>(GetParam()).hasToys ? 120 : 30;
    for (int i = 0; i < room().dirtCount(tool()); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        // Hint i serves item i, so a clean item's arrow stays parked while the others point.
        const Sprite* arrow = hintAt(i).arrow;
        if (room().dirtItem(tool(), i)->getOpacity() == 0) {
            EXPECT_EQ(arrow->getPosition(), kParked);
        } else {
            // It bounces up to 5 points above the item.
            EXPECT_FLOAT_EQ(arrow->getPositionX(), itemAt(tool(), i).x);
            // A middle of 2.5 with a tolerance of 2.5 accepts the whole bounce, from 0 to 5 points
            // above the item.
            EXPECT_NEAR(arrow->getPositionY(), itemAt(tool(), i).y + 2.5f, 2.5f);
            EXPECT_EQ(arrow->getOpacity(), 255);
            EXPECT_FLOAT_EQ(arrow->getRotation(), rotation);
        }
    }
    // The tray has slid off to the right.
    for (int t = 1; t <= room().toolCount(); ++t)
        EXPECT_FLOAT_EQ(room().toolButton(t)->getPositionX(), 1500);
    lift();
}

TEST_P(RoomToolTest, FortyEightMovesLeaveAnItemAtFifteenAndTheFortyNinthCleansIt) {
    const int item = loneItem();
    const Sprite* s = room().dirtItem(tool(), item);
    pickTool(tool());
    rubItem(tool(), item, 48);
    EXPECT_EQ(s->getOpacity(), 15);
    EXPECT_EQ(praises(), 0);
    EXPECT_EQ(newSparkles(), 0);

    rubItem(tool(), item, 1);
    EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_EQ(praises(), 1);
    EXPECT_EQ(newSparkles(), 1);
    // Hint 0 supplies the sparkle whichever item was cleaned, so the index does not follow the
    // item.
    EXPECT_EQ(hintAt(0).smallSparkle->getPosition(), s->getPosition());
    EXPECT_EQ(room().cleanedItems(tool()), 1);

    // A clean item is left alone, even under the tool.
    rubItem(tool(), item, 5);
    EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_EQ(praises(), 1);
    lift();
}

TEST_P(RoomToolTest, AToolPutDownEarlyKeepsWhatItCleaned) {
    const int item = loneItem();
    const Sprite* s = room().dirtItem(tool(), item);
    pickTool(tool());
    rubItem(tool(), item, 20);
    ASSERT_EQ(s->getOpacity(), 155);
    lift();

    // The tool flies to its button, off screen with the tray, and the tray comes back.
    const Vec2 button = room().toolButton(tool())->getPosition();
    wait(0.3);
    // The button's position was read at the lift, because the tray later carries the button home.
    // The tool must land where the button stood then.
    EXPECT_EQ(room().toolInHand(tool())->getPosition(), button);
    EXPECT_EQ(room().toolInHand(tool())->getOpacity(), 0);
    EXPECT_EQ(room().toolIcon(tool())->getOpacity(), 255);
    if (auto* jet = room().toolJet(tool())) {
        EXPECT_FALSE(jet->isActive());
    }
    waitForTray();
    // Full opacity means the tool can still be used; a finished stage leaves its button at 180.
    EXPECT_EQ(room().toolButton(tool())->getOpacity(), 255);
    EXPECT_EQ(room().stagesDone(), 0);
    EXPECT_EQ(s->getOpacity(), 155);

    pickTool(tool());
    // Fading resumes where it stopped: 20 + 28 = 48 moves, and 155 - 28 x 5 = 15.
    rubItem(tool(), item, 28);
    EXPECT_EQ(s->getOpacity(), 15);
    rubItem(tool(), item, 1);
    EXPECT_EQ(s->getOpacity(), 0);
    lift();
}

TEST_P(RoomToolTest, TheStageEndsMidDragAndTheButtonIsRetired) {
    pickTool(tool());
    cleanAllWith(tool());
    // The finger is still down: finishing the last item made the room let go of the tool by
    // itself.
    EXPECT_FALSE(room().isHolding());
    EXPECT_EQ(room().stagesDone(), 1);
    EXPECT_EQ(room().cleanedItems(tool()), room().dirtCount(tool()));
    EXPECT_TRUE(panelShown());
    if (auto* jet = room().toolJet(tool())) {
        EXPECT_FALSE(jet->isActive());
    }

    // The rest of the drag does nothing: the tool no longer follows the finger.
    clearTrace();
    slide({500, 400});
    slide({520, 420});
    // A held tool sits exactly at the finger, so any difference shows that it was released.
    EXPECT_NE(room().toolInHand(tool())->getPosition(), fingerAt());
    lift();
    EXPECT_FALSE(traced("input off"));  // nothing was held, so no pause
    // Ending a stage may silence everything, but that came before clearTrace(). Lifting with
    // nothing held must not do it again.
    EXPECT_FALSE(traced("sound-stop-all"));

    wait(0.3);
    EXPECT_EQ(room().toolButton(tool())->getOpacity(), 180);
    EXPECT_EQ(room().toolIcon(tool())->getOpacity(), 180);
    EXPECT_EQ(room().toolInHand(tool())->getOpacity(), 0);
    waitForTray();

    // A used tool cannot be picked again.
    clearTrace();
    pickTool(tool());
    EXPECT_FALSE(room().isHolding());
    EXPECT_FALSE(traced("sound \"tap button.mp3\""));
    EXPECT_TRUE(panelShown());
    // The tray is gone 0.2 s after a successful pick, so 0.3 s would reveal a pick that should not
    // have counted.
    wait(0.3);
    EXPECT_TRUE(trayIsHome());
    lift();
}

void PrintTo(const ToolCase& c, std::ostream* os) {
    *os << "tool " << c.tool;
}

// The tool number keeps the names within one room distinct, as GoogleTest requires.
std::string toolCaseName(const ::testing::TestParamInfo<std::tuple<RoomCase, ToolCase>>& info) {
    return roomCaseName(std::get<0>(info.param)) + "_tool" +
           std::to_string(std::get<1>(info.param).tool);
}

INSTANTIATE_TEST_SUITE_P(RoomsAndTools, RoomToolTest,
                         ::testing::Combine(::testing::ValuesIn(kAllRooms),
                                            ::testing::ValuesIn(kToolCases)),
                         toolCaseName);

// Two items under the working end at once.
class RoomTwoItemsTest : public RoomTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomTwoItemsTest, TwoItemsUnderTheToolFadeAndCleanInTheSameMove) {
    openRoom(GetParam());
    bringTrayIn();
    clearTrace();
    const int sparklesBefore = sparkles();
    // The first pair of items of one kind that a working end between them touches both of.
    int tool = 0, a = 0, b = 0;
    Vec2 between;
    // Tools count from 1, so 0 means none found yet, and the test on it in each condition ends all
    // three loops at the first match.
    for (int t = 1; t <= room().toolCount() && !tool; ++t) {
        for (int i = 0; i < room().dirtCount(t) && !tool; ++i) {
            for (int j = i + 1; j < room().dirtCount(t) && !tool; ++j) {
                const Vec2 mid = (itemAt(t, i) + itemAt(t, j)) * 0.5f;
                const Rect box = workingBoxAt(t, mid);
                int touched = 0;
                // Counts the items of this kind under the box. A third one would add its own
                // praise and sparkle, so exactly two are wanted.
                for (int k = 0; k < room().dirtCount(t); ++k)
                    touched += room().dirtItem(t, k)->getBoundingBox().intersectsRect(box);
                // Two touched items need not be i and j, since the midpoint of a distant pair may
                // lie over others. Both are therefore checked by name.
                if (touched == 2 && room().dirtItem(t, i)->getBoundingBox().intersectsRect(box) &&
                    room().dirtItem(t, j)->getBoundingBox().intersectsRect(box))
                    tool = t, a = i, b = j, between = mid;
            }
        }
    }
    ASSERT_NE(tool, 0) << "no two items of one kind lie close enough together";

    pickTool(tool);
    // Each item loses the full 5 a move rather than a share of it, so both stand at 15 after the
    // same 48 moves.
    rubAt(tool, between, 48);
    EXPECT_EQ(room().dirtItem(tool, a)->getOpacity(), 15);
    EXPECT_EQ(room().dirtItem(tool, b)->getOpacity(), 15);
    rubAt(tool, between, 1);
    EXPECT_EQ(room().dirtItem(tool, a)->getOpacity(), 0);
    EXPECT_EQ(room().dirtItem(tool, b)->getOpacity(), 0);
    EXPECT_EQ(praises(), 2);
    EXPECT_EQ(sparkles() - sparklesBefore, 2);
    EXPECT_EQ(room().cleanedItems(tool), 2);
    lift();
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomTwoItemsTest, ::testing::ValuesIn(kAllRooms),
                         [](const auto& info) { return roomCaseName(info.param); });

}  // namespace
