#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/scene/geometry.h"
#include "game/scenes/aquarium/Aquarium_Clean.h"
#include "game/scenes/dishes/Hand_Dishwash.h"
#include "game/scenes/dishes/Machine_Dishwash.h"
#include "game/scenes/dishes/dish_autoplay.h"
#include "game/scenes/opacity.h"
#include "game/scenes/rooms/room_frame.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "game/shared/screen_layer.h"
#include "tests/game/aquarium_fixture.h"
#include "tests/game/support/monkey_scenes.h"

// The carrying finger, in every scene: the finger that took an item carries and releases it;
// a second finger on the glass neither takes, moves nor drops anything, and the first finger's
// release over the target puts the item away while the second still rests.
namespace {

using engine::Vec2;

class CarryingFingerTest;

// A scene as the table sees it: how a player gets there with something to carry, where the
// first finger takes it and where it goes, where a second finger comes down (on something it
// would take if it were the only finger), and what the player sees of the carry.
struct CarryCase {
    const char* scene;
    void (*reach)(CarryingFingerTest&);
    Vec2 (*item)();
    Vec2 (*target)();
    Vec2 (*other)();
    Vec2 (*heldAt)();  // where the carried item is
    int (*putAway)();  // how many items are put away
};
void PrintTo(const CarryCase& c, std::ostream* os) {
    *os << c.scene;
}

constexpr Vec2 kNudge{40, 0};
constexpr Vec2 kSecondFingerMove{-60, 50};
constexpr double kSettle = 0.35;  // past the release's input gap and the item's slide

class CarryingFingerTest : public AquariumTest, public ::testing::WithParamInterface<CarryCase> {
  public:
    // From the title screen through the map (and the chooser), until the scene takes touches.
    void throughTheMap(int level, const char* viaButtonOf = nullptr) {
        startApp();
        ASSERT_TRUE(shows("Main_Screen"));
        wait(1.0);
        tap(kPlayButton);
        ASSERT_TRUE(shows("Level_Screen"));
        tap(levelRow(level).icon);
        if (viaButtonOf) {
            ASSERT_TRUE(shows(levelRow(level).scene));
            wait(1.0);  // the chooser's pictures slide in
            for (const DishMode& mode : dishModes())
                if (std::string(mode.scene) == viaButtonOf) tap(mode.button);
        }
        ASSERT_TRUE(shows(GetParam().scene));
    }
    // The aquarium, played to the step where the lump of dirt can be taken.
    void tankEmptied() {
        openAquarium();
        playTo(5);
    }
    bool shows(const std::string& scene) {
        return waitUntil([&] { return runningSceneName() == scene && inputReachesScene(); }, 10);
    }
};

template <typename T>
T& running() {
    return *runningScreen<T>();
}

// --- the rows ---

Room_Clean& room() {
    return running<Room_Clean>();
}
Vec2 wasteObject() {
    return room().wasteObject(0)->getPosition();
}
// The room frame's row: its first waste object into its container.
template <int Level>
CarryCase roomCase(const char* scene) {
    return {scene,
            [](CarryingFingerTest& t) { t.throughTheMap(Level); },
            wasteObject,
            [] { return room().containerFor(0)->getPosition(); },
            [] { return room().wasteObject(1)->getPosition(); },
            wasteObject,
            [] { return room().binnedObjects(); }};
}

const CarryCase kCases[] = {
    roomCase<kLevelBathroom>("Bath_Clean"),
    roomCase<kLevelBedroom>("Bedroom_Clean"),
    roomCase<kLevelKitchen>("Kitchen_Clean"),
    roomCase<kLevelDiningHall>("DinningHall_Clean"),
    // The lump of dirt, once the tank is empty, into the bin.
    {"Aquarium_Clean", [](CarryingFingerTest& t) { t.tankEmptied(); },
     [] { return running<Aquarium_Clean>().bigDirt->getPosition(); },
     [] { return running<Aquarium_Clean>().bin->getPosition(); },
     [] { return running<Aquarium_Clean>().tapLeft->getPosition(); },
     [] { return running<Aquarium_Clean>().bigDirt->getPosition(); },
     [] { return running<Aquarium_Clean>().bigDirt->getOpacity() == kGone ? 1 : 0; }},
    // The top plate of the stack to the washing spot; the second finger on the next plate.
    {"Hand_Dishwash",
     [](CarryingFingerTest& t) { t.throughTheMap(kLevelDishWashing, "Hand_Dishwash"); },
     [] { return running<Hand_Dishwash>().dirtyPlate(0)->getPosition(); },
     [] { return running<Hand_Dishwash>().washingPlate()->getPosition(); },
     [] { return running<Hand_Dishwash>().dirtyPlate(1)->getPosition(); },
     [] { return running<Hand_Dishwash>().dirtyPlate(0)->getPosition(); },
     [] { return running<Hand_Dishwash>().step() > 1 ? 1 : 0; }},
    // A basket item into the machine; the second finger on another item it could take.
    {"Machine_Dishwash",
     [](CarryingFingerTest& t) { t.throughTheMap(kLevelDishWashing, "Machine_Dishwash"); },
     [] { return running<Machine_Dishwash>().basketItem(0)->getPosition(); },
     [] { return running<Machine_Dishwash>().loadZoneSprite()->getPosition(); },
     [] { return running<Machine_Dishwash>().basketItem(5)->getPosition(); },
     [] { return running<Machine_Dishwash>().itemInHand()->getPosition(); },
     [] { return running<Machine_Dishwash>().moves(); }},
};

bool holding() {
    return runningScreen<ScreenLayer>()->holdsSomething();
}

TEST_P(CarryingFingerTest, OnlyTheFingerThatTookAnItemCarriesAndReleasesIt) {
    const CarryCase& c = GetParam();
    c.reach(*this);
    ASSERT_FALSE(HasFatalFailure());
    const int before = c.putAway();
    const Vec2 from = c.item();
    press(from, 0);
    ASSERT_TRUE(holding());
    slide(from + kNudge, 0);
    const Vec2 carried = c.heldAt();
    clearTrace();

    {
        SCOPED_TRACE("a second finger comes down and moves");
        press(c.other(), 1);
        slide(c.other() + kSecondFingerMove, 1);
        EXPECT_EQ(c.heldAt(), carried);
        EXPECT_EQ(countTrace("sound \"tap button.mp3\""), 0) << "the second finger took something";
    }
    {
        SCOPED_TRACE("the second finger lifts");
        lift(1);
        EXPECT_TRUE(holding());
        EXPECT_EQ(c.heldAt(), carried);
        EXPECT_FALSE(traced("input off")) << "its lift released the item";
        EXPECT_EQ(c.putAway(), before);
    }
    {
        SCOPED_TRACE("the first finger lifts over the target while a second rests");
        press(c.other(), 1);
        slide(c.target(), 0);
        EXPECT_EQ(c.heldAt() == carried, false) << "the first finger no longer carries";
        lift(0);
        wait(kSettle);
        EXPECT_FALSE(holding());
        EXPECT_EQ(c.putAway(), before + 1);
        clearTrace();
        lift(1);
        wait(kSettle);
        EXPECT_FALSE(traced("input off")) << "the resting finger's lift did something";
        EXPECT_EQ(c.putAway(), before + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, CarryingFingerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
