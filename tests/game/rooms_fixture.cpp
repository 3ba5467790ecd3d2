/*
 * Lets the room tests play a level as a finger would: find a free point on an object, press,
 * slide, lift, then wait until things rest. openRoom must come first, because it sets current,
 * from which the hints, the panel and the toy handling are found. A whole level runs through
 * bringTrayIn, which clears the waste and any toys, and then finishStage for one tool after
 * another. The helpers read positions and states from the running room at each step, so they
 * follow it when another room is opened.
 */
#include "tests/game/rooms_fixture.h"

#include <cmath>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/director.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "tests/game/support/shell_probe.h"

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

// The last value says whether the room has toys; where it is true the helpers also call bedroom(),
// which suits no other room.
const RoomCase kBathroom{"Bath_Clean", kLevelBathroom, false};
const RoomCase kBedroom{"Bedroom_Clean", kLevelBedroom, true};
const RoomCase kKitchen{"Kitchen_Clean", kLevelKitchen, false};
const RoomCase kDiningHall{"DinningHall_Clean", kLevelDiningHall, false};
const std::vector<RoomCase> kAllRooms{kBathroom, kBedroom, kKitchen};
// The dining hall is listed only here, so tests over kAllRooms do not run on it.
const std::vector<RoomCase> kAllFrameScenes{kBathroom, kBedroom, kKitchen, kDiningHall};

std::string roomCaseName(const RoomCase& c) {
    return c.scene;
}

// GoogleTest finds this overload by its name and prints the scene instead of the raw bytes of the
// case.
void PrintTo(const RoomCase& c, std::ostream* os) {
    *os << c.scene;
}

namespace {
// How far a held object rides above the finger; drops subtract it from their target.
constexpr Vec2 kWasteLift{0, 30};
constexpr Vec2 kToyLift{0, 80};
}  // namespace

void RoomTest::openRoom(const RoomCase& c) {
    // Keeps the address, not a copy, so the case must outlive its use, as the constants above do.
    current = &c;
    // replaceScene needs a scene to replace, so the first room opened in a test gets an empty one
    // beneath it.
    if (!runningScene()) showScene(engine::Scene::create());
    engine::Director::instance().replaceScene(levelRow(c.level).create());
    host().frame();
    wait(1.05);
}

Room_Clean& RoomTest::room() const {
    return *runningScreen<Room_Clean>();
}
Bedroom_Clean& RoomTest::bedroom() const {
    return *runningScreen<Bedroom_Clean>();
}
Hand_Indication& RoomTest::hintAt(int i) const {
    return *levelRow(current->level).hints.slots[i];
}
// The slot holds the address of the panel's pointer, so the panel is looked up anew at each call.
setting_panel& RoomTest::panel() const {
    return **levelRow(current->level).panelSlot;
}

Vec2 RoomTest::pointOn(const Sprite* s) const {
    // Best a point nothing else covers; for a waste object, else one where only objects
    // below it lie (the topmost of the objects picked follows the finger).
    int index = -1;
    // Stays -1 for anything that is not waste; such a sprite gets no second, more lenient pass.
    for (int i = 0; i < room().wasteCount(); ++i)
        if (room().wasteObject(i) == s) index = i;
    for (const bool belowAllowed : {false, true}) {
        if (belowAllowed && index < 0) break;
        std::vector<Rect> others;
        auto add = [&](const Sprite* o) {
            // Only fully opaque objects count as covering, so binned waste, placed toys and a
            // fixed frame or lamp do not block a point.
            if (o != s && o->getOpacity() == 255) others.push_back(o->getBoundingBox());
        };
        // The second pass looks only at waste with a higher index, which lies above this one.
        // Objects with another parent are skipped, as their boxes would be in other coordinates.
        for (int i = belowAllowed ? index + 1 : 0; i < room().wasteCount(); ++i)
            if (room().wasteObject(i)->getParent() == &room()) add(room().wasteObject(i));
        if (current->hasToys) {
            for (int i = 0; i < Bedroom_Clean::kToyCount; ++i) add(bedroom().dirtyToy(i));
            add(bedroom().pictureFrameSprite());
            add(bedroom().lampSprite());
        }
        const Rect box = s->getBoundingBox();
        // Tries a grid of 7 by 7 points at eighths of the box, never its edge: a box 80 wide from
        // x 100 gives 110, 120 and so on to 170.
        for (int i = 1; i < 8; ++i) {
            for (int j = 1; j < 8; ++j) {
                const Vec2 p{box.minX() + box.size.width * j / 8,
                             box.minY() + box.size.height * i / 8};
                if (p.x < 1 || p.y < 1 || p.x > 1023 || p.y > 767) continue;
                bool alone = true;
                for (const Rect& o : others) alone = alone && !o.containsPoint(p);
                if (alone) return p;
            }
        }
    }
    // Marks the test as failed but lets it go on, with the sprite's own position as the point.
    ADD_FAILURE() << "no free point on " << s->getTexture();
    return s->getPosition();
}

Vec2 RoomTest::binCentre() const {
    return room().binSprite()->getPosition();
}

Vec2 RoomTest::ownContainerCentre(int i) const {
    return room().containerFor(i)->getPosition();
}

void RoomTest::settle() {
    wait(0.25);
}

void RoomTest::dropWasteAt(int i, Vec2 at) {
    press(pointOn(room().wasteObject(i)));
    // For a target at y 94 the finger goes to y 64, which brings the object to 94.
    slide(at - kWasteLift);
    lift();
}

void RoomTest::binWaste(int i) {
    dropWasteAt(i, ownContainerCentre(i));
    settle();
}

// Counts what still lies about, so a call with leave 1 followed by one with 0 bins just the
// remaining object, and a call with nothing left does nothing.
void RoomTest::binAllWaste(int leave) {
    int lying = 0;
    for (int i = 0; i < room().wasteCount(); ++i)
        lying += room().wasteObject(i)->getOpacity() == 255 ? 1 : 0;
    // The topmost first, so that each one is the one the finger takes.
    for (int i = room().wasteCount() - 1; i >= 0 && lying > leave; --i) {
        if (room().wasteObject(i)->getOpacity() != 255) continue;
        binWaste(i);
        --lying;
    }
}

void RoomTest::placeToy(int i) {
    press(pointOn(bedroom().dirtyToy(i)));
    slide(bedroom().toyPlace(i)->getPosition() - kToyLift);
    lift();
    settle();
}

// The toys left out are those with the highest indexes. It always begins at toy 0, so it is meant
// for a room with no toy placed yet.
void RoomTest::placeAllToys(int leave) {
    for (int i = 0; i < Bedroom_Clean::kToyCount - leave; ++i) placeToy(i);
}

void RoomTest::bringTrayIn() {
    binAllWaste();
    if (current->hasToys) placeAllToys();
    waitForTray();
}

void RoomTest::waitForTray() {
    // Gives up after 600 frames, so a tray that never comes fails the test instead of hanging it.
    for (int frames = 0; frames < 600 && !trayIsHome(); ++frames) host().frame();
    ASSERT_TRUE(trayIsHome());
}

bool RoomTest::trayIsHome() const {
    for (int t = 1; t <= room().toolCount(); ++t) {
        const Sprite* b = room().toolButton(t);
        const Vec2 home = room().toolHomePosition(t);
        // A button that merely passes its home while moving does not count, hence the check for
        // running actions besides the position.
        if (b->getNumberOfRunningActions() > 0 || std::fabs(b->getPositionX() - home.x) > 0.01f ||
            std::fabs(b->getPositionY() - home.y) > 0.01f)
            return false;
    }
    return true;
}

bool RoomTest::panelShown() const {
    return panel().settingsItem->isVisible();
}

// Leaves the finger down, so the tool stays in hand for rubbing until lift is called.
void RoomTest::pickTool(int tool) {
    press(room().toolButton(tool)->getPosition());
}

void RoomTest::rubAt(int tool, Vec2 target, int moves) {
    // The touch point differs from the target because it is the tool's working end that must reach
    // the dirt. Each slide to this same point is one rubbing move.
    const Vec2 at = room().touchToReach(tool, target);
    for (int n = 0; n < moves; ++n) slide(at);
}

void RoomTest::cleanAllWith(int tool) {
    for (int i = 0; i < room().dirtCount(tool) && room().isHolding(); ++i) {
        // Rubs one move at a time until the tool can do no more on the item, with a limit of 60.
        // The outer loop also ends when the tool leaves the hand.
        for (int n = 0; n < 60 && room().toolCanWork(tool, i); ++n) rubItem(tool, i, 1);
    }
}

void RoomTest::finishStage(int tool) {
    pickTool(tool);
    cleanAllWith(tool);
    lift();
    wait(0.35);
    waitForTray();
}

Vec2 RoomTest::itemAt(int tool, int item) const {
    return room().dirtItem(tool, item)->getPosition();
}

Rect RoomTest::workingBoxAt(int tool, Vec2 centre) const {
    const Sprite* probe = room().workingEnd(tool);
    // The size is scaled before it is centred: a width of 100 at scale 0.5 around x 200 covers 175
    // to 225.
    const float w = probe->getContentSize().width * probe->getScaleX();
    const float h = probe->getContentSize().height * probe->getScaleY();
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

// The running scene alone is not enough: during a transition, or with the dispatcher off, touches
// would be lost.
bool RoomTest::takesTouches(const char* name) const {
    engine::Director& d = engine::Director::instance();
    return runningSceneName() == name && d.getEventDispatcher().isEnabled() &&
           !d.isTransitionRunning();
}

int RoomTest::sparkles() const {
    // Counts the particle systems on the first hint layer that come from this one file, so other
    // effects there do not add to it.
    return particleSystemsOn(hintAt(0), "toolComplete.plist");
}
