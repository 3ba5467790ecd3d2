#include <string>

#include "engine/core/scene/director.h"
#include "tests/game/rooms_fixture.h"

namespace {

using engine::Vec2;
using namespace rooms;

// A spot where the water cleaner's working end finds no wet patch in any room.
constexpr Vec2 kDrySpot{600, 600};
constexpr const char* kWaterSound = "sound \"WaterClean.mp3\"";

class RoomWaterSoundTest : public RoomTest, public ::testing::WithParamInterface<RoomCase> {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        openRoom(GetParam());
        bringTrayIn();
        clearTrace();
    }
    int waterStarts() const { return countTrace(kWaterSound); }
    // The effect id of the latest water sound, from its trace line ("... -> ID").
    std::string lastWaterSoundId() const {
        std::string id;
        for (const std::string& l : traceLines())
            if (l.find(kWaterSound) != std::string::npos) id = l.substr(l.rfind(' ') + 1);
        return id;
    }
    // Stops of exactly this effect id.
    int stopsOf(const std::string& id) const {
        const std::string tail = "sound-stop " + id;
        int n = 0;
        for (const std::string& l : traceLines())
            n += l.size() >= tail.size() &&
                 l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        return n;
    }
    // Rubs, one move a frame, until `seconds` have passed since `from`.
    void rubUntil(double from, double seconds) {
        while (engine::Director::instance().time() - from < seconds - 1e-6)
            slide(kDrySpot + Vec2{fingerAt().x == kDrySpot.x ? 1.0f : 0.0f, 0});
    }
};

TEST_P(RoomWaterSoundTest, TheWaterSoundRestartsAtMostEvery339SecondsAndStopsOnLift) {
    pickTool(kWaterCleaner);
    EXPECT_EQ(waterStarts(), 0);  // picking the cleaner makes no sound of its own

    // Rubbing every frame: the sound starts on the first move and again every 3.39 s.
    struct Sample {
        double until;
        int starts;
    };
    const Sample samples[] = {{0.1, 1}, {3.35, 1}, {3.45, 2}, {6.75, 2}, {6.85, 3}};
    const double start = engine::Director::instance().time();
    for (const Sample& s : samples) {
        rubUntil(start, s.until);
        EXPECT_EQ(waterStarts(), s.starts) << "after " << s.until << " s";
    }

    const std::string id = lastWaterSoundId();
    lift();
    EXPECT_EQ(stopsOf(id), 1);

    // The next pick and move may start it at once.
    wait(0.35);
    waitForTray();
    pickTool(kWaterCleaner);
    slide(kDrySpot);
    EXPECT_EQ(waterStarts(), 4);
    lift();
}

TEST_P(RoomWaterSoundTest, TheEndOfTheWaterStageSilencesEverythingExceptInTheKitchen) {
    const bool keepsPlaying = GetParam().level == kKitchen.level;
    pickTool(kWaterCleaner);
    const int last = room().dirtCount(kWaterCleaner) - 1;
    for (int i = 0; i < last; ++i)
        while (room().dirtItem(kWaterCleaner, i)->getOpacity() != 0) rubItem(kWaterCleaner, i, 1);
    while (room().dirtItem(kWaterCleaner, last)->getOpacity() > 15) rubItem(kWaterCleaner, last, 1);
    const int silencedBefore = countTrace("sound-stop-all");

    rubItem(kWaterCleaner, last, 1);
    ASSERT_EQ(room().stagesDone(), 1);
    EXPECT_EQ(countTrace("sound-stop-all") - silencedBefore, keepsPlaying ? 0 : 1);

    // Lifting the finger stops the water sound in any case.
    const std::string id = lastWaterSoundId();
    ASSERT_FALSE(id.empty());
    const int stopsBefore = stopsOf(id);
    lift();
    EXPECT_EQ(stopsOf(id), stopsBefore + 1);
}

// The back key while a tool is in hand leaves the level; the tool's looping sound must not
// follow the player onto the level map.
TEST_P(RoomWaterSoundTest, TheBackKeyWithAToolInHandSilencesItsLoop) {
    pickTool(kGreenSpray);
    ASSERT_TRUE(traced("sound \"Mouth Spray.mp3\" loop"));
    const int silencedBefore = countTrace("sound-stop-all");
    back();
    EXPECT_EQ(countTrace("sound-stop-all"), silencedBefore + 1);
    wait(1.1);
    EXPECT_EQ(runningSceneName(), "Level_Screen");
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomWaterSoundTest, ::testing::ValuesIn(kAllRooms),
                         [](const auto& info) { return roomCaseName(info.param); });

}  // namespace
