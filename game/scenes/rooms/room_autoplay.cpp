/*
 * Plays a room level through a simulated finger, reading sprites and tool state from the running
 * Room_Clean instead of following fixed coordinates. playRunningRoom keeps the order the rooms
 * demand: waste first, then the bedroom's toys, a wait for the tray, the tools by number, and last
 * the frame and lamp. The steps look for work that is still open, so finished items and steps that
 * belong to another room are passed over. Bounded waits and loops let it give up on a room that is
 * stuck.
 */
#include "game/scenes/rooms/room_autoplay.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/scene/director.h"
#include "game/scenes/opacity.h"
#include "game/scenes/rooms/Bedroom_Clean.h"
#include "game/scenes/rooms/room_frame.h"
#include "game/shared/globals.h"
#include "game/shared/screen_layer.h"

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

namespace {
constexpr double kAfterRelease = 0.25;  // the scene ignores touches for 0.2 s after a release
constexpr double kToolBack = 0.35;      // a tool flies back and the tray returns
constexpr int kGlideMoves = 8;
// Fading from 255 takes 49 moves at 5 a move, since 255 - 245 = 10 is under the frame's limit of
// 11, so 150 leaves ample room.
constexpr int kRubLimit = 150;  // moves on one item before giving it up

// The offsets the rooms put between the finger and what it carries.
constexpr Vec2 kWasteLift{0, 30};
constexpr Vec2 kToyLift{0, 80};

Room_Clean* runningRoom() {
    return runningScreen<Room_Clean>();
}

// Binned waste becomes a child of its container, and its box is then in the container's
// coordinates, which can't be compared with boxes in the layer.
bool inLayer(const Room_Clean& room, const Sprite* s) {
    return s->getParent() == static_cast<const engine::Node*>(&room);
}

// Boxes a touch-began could pick up besides the one aimed at.
std::vector<Rect> pickableBoxes(const Room_Clean& room, const Sprite* except) {
    std::vector<Rect> boxes;
    auto add = [&](const Sprite* s) {
        if (s != except && isActive(s)) boxes.push_back(s->getBoundingBox());
    };
    for (int i = 0; i < room.wasteCount(); ++i)
        if (inLayer(room, room.wasteObject(i))) add(room.wasteObject(i));
    if (auto* bedroom = dynamic_cast<const Bedroom_Clean*>(&room)) {
        for (int i = 0; i < Bedroom_Clean::kToyCount; ++i) add(bedroom->dirtyToy(i));
        add(bedroom->pictureFrameSprite());
        add(bedroom->lampSprite());
    }
    for (int t = 1; t <= room.toolCount(); ++t) add(room.toolButton(t));
    return boxes;
}

// A point of the sprite's box that no other pickable box holds (its centre when there is none),
// kept on screen.
Vec2 pointOnlyOn(const Room_Clean& room, const Sprite* s) {
    const Rect box = s->getBoundingBox();
    const std::vector<Rect> others = pickableBoxes(room, s);
    const engine::Size win = engine::Director::instance().getWinSize();
    constexpr int kSteps = 6;
    // The centre comes first, so it wins whenever it is free; then follows a 5 by 5 grid at sixths
    // of the box. A box from x = 100 that is 60 wide is tried at 110, 120 and so on to 150.
    std::vector<Vec2> candidates{box.centre()};
    for (int i = 1; i < kSteps; ++i)
        for (int j = 1; j < kSteps; ++j)
            candidates.push_back({box.minX() + box.size.width * i / kSteps,
                                  box.minY() + box.size.height * j / kSteps});
    for (const Vec2& p : candidates) {
        if (p.x < 1 || p.y < 1 || p.x > win.width - 1 || p.y > win.height - 1) continue;
        bool alone = true;
        for (const Rect& o : others) alone = alone && !o.containsPoint(p);
        if (alone) return p;
    }
    return candidates.front();
}

bool trayIsIn(const Room_Clean& room) {
    for (int t = 1; t <= room.toolCount(); ++t) {
        const Vec2 at = room.toolButton(t)->getPosition();
        const Vec2 home = room.toolHomePosition(t);
        if (std::fabs(at.x - home.x) > 0.5f || std::fabs(at.y - home.y) > 0.5f) return false;
        // easeBackOut overshoots, so a button can cross its home while still moving; a running
        // action means it hasn't settled.
        if (room.toolButton(t)->getNumberOfRunningActions() > 0) return false;
    }
    return true;
}

void putAwayWaste(DemoFinger& finger) {
    while (!finger.overTime()) {
        // Looked up again on each pass, because the scene can change during the waits. An object
        // that missed its container is still in the layer and gets picked again.
        Room_Clean* room = runningRoom();
        if (!room) return;
        int object = -1;
        for (int i = 0; i < room->wasteCount() && object < 0; ++i) {
            const Sprite* s = room->wasteObject(i);
            if (isActive(s) && inLayer(*room, s)) object = i;
        }
        if (object < 0) return;
        if (!finger.waitFor(inputReachesScene, 2)) return;
        const Vec2 from = pointOnlyOn(*room, room->wasteObject(object));
        finger.down(from);
        // Where objects overlap, the one on top of the pick is in the hand.
        const int held = room->isHolding() ? room->heldWaste() : object;
        // Waste is carried above the finger, so the finger aims lower: for a container at (900,
        // 100) it stops at (900, 70).
        const Vec2 to = room->containerFor(held)->getPosition() - kWasteLift;
        finger.glide(from, to, kGlideMoves);
        finger.up(to);
        finger.wait(kAfterRelease);
    }
}

void placeToys(DemoFinger& finger) {
    for (int i = 0; i < Bedroom_Clean::kToyCount && !finger.overTime(); ++i) {
        auto* bedroom = dynamic_cast<Bedroom_Clean*>(runningRoom());
        if (!bedroom) return;
        const Sprite* toy = bedroom->dirtyToy(i);
        if (!isActive(toy)) continue;
        if (!finger.waitFor(inputReachesScene, 2)) return;
        const Vec2 from = pointOnlyOn(*bedroom, toy);
        const Vec2 to = bedroom->toyPlace(i)->getPosition() - kToyLift;
        finger.down(from);
        finger.glide(from, to, kGlideMoves);
        finger.up(to);
        finger.wait(kAfterRelease);
    }
}

void useTool(DemoFinger& finger, int tool) {
    Room_Clean* room = runningRoom();
    if (!room || !isActive(room->toolButton(tool))) return;
    if (!finger.waitFor([room] { return trayIsIn(*room) && inputReachesScene(); }, 5)) return;
    Vec2 at = room->toolButton(tool)->getPosition();
    finger.down(at);
    // The press may have caught nothing or something else; let go rather than rub with the wrong
    // thing.
    if (!room->isHolding() || room->heldTool() != tool) {
        finger.up(at);
        return;
    }
    for (int i = 0; i < room->dirtCount(tool) && room->isHolding(); ++i) {
        // Skips items already cleaned while the tool swept over them on its way elsewhere.
        if (!room->toolCanWork(tool, i)) continue;
        const Vec2 target = room->touchToReach(tool, room->dirtItem(tool, i)->getPosition());
        finger.glide(at, target, kGlideMoves);
        at = target;
        // Small strokes back and forth over the item until the tool is done with it.
        for (int n = 0; n < kRubLimit && room->isHolding() && room->toolCanWork(tool, i); ++n)
            finger.move(target + Vec2{n % 2 ? 1.0f : -1.0f, 0});
        if (finger.overTime()) break;
    }
    // If the last item ended the stage, the tool is already out of the hand and this release does
    // little more than stop the moving sound.
    finger.up(at);
    finger.wait(kToolBack);
}

void fixFrameAndLamp(DemoFinger& finger) {
    auto* bedroom = dynamic_cast<Bedroom_Clean*>(runningRoom());
    if (!bedroom) return;
    for (const Sprite* s : {bedroom->pictureFrameSprite(), bedroom->lampSprite()}) {
        if (!isActive(s) || !finger.waitFor(inputReachesScene, 2)) continue;
        finger.tap(pointOnlyOn(*bedroom, s));
        finger.wait(0.1);
    }
}
}  // namespace

bool playRunningRoom(DemoFinger& finger) {
    Room_Clean* room = runningRoom();
    if (!room) return false;
    const int level = room->level();
    putAwayWaste(finger);
    placeToys(finger);
    // With five tools the last button is home 1.2 + 0.8 + 0.2 = 2.2 s after bringToolsIn() starts,
    // well inside this limit.
    if (!finger.waitFor([] { return runningRoom() && trayIsIn(*runningRoom()); }, 5)) return false;
    const int tools = room->toolCount();
    for (int tool = 1; tool <= tools && !finger.overTime(); ++tool) useTool(finger, tool);
    fixFrameAndLamp(finger);
    return finger.waitFor([level] { return isLevel_Done[level]; }, 2);
}
