/*
 * Turns scene positions into window points and plays the machine scene with one finger at them.
 * The larger steps are built from the smaller: reachUnloading() uses loadAll() and tapDoor(),
 * loadAll() uses carry(), and carry() asks pointOnSource() where to press. openMachine() has to
 * come first, since the others work on the scene it leaves running.
 */
#include "tests/game/machine_fixture.h"

#include <string>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/director.h"
#include "game/services/Hand_Indication.h"
#include "game/shared/globals.h"
#include "game/shared/screen_layer.h"
#include "tests/game/support/shell_probe.h"

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

namespace {
int countSparkles(const char* file) {
    return particleSystemsOn(*hnd_MachineDish[0], file);
}
}  // namespace

void MachineTest::openMachine() {
    if (!runningScene()) showScene(engine::Scene::create());
    selectedLevel = kLevelDishWashing;
    engine::Director::instance().replaceScene(Machine_Dishwash::createScene());
    host().frame();
    wait(1.05);
    ASSERT_EQ(runningSceneName(), "Machine_Dishwash");
}

Machine_Dishwash& MachineTest::scene() const {
    return *runningScreen<Machine_Dishwash>();
}

Vec2 MachineTest::drawn(Vec2 layerPoint) const {
    return scene().convertToWorldSpace(layerPoint);
}

Vec2 MachineTest::drawnFromMachine(Vec2 machinePoint) const {
    return drawn(scene().machineToLayer(machinePoint));
}

Vec2 MachineTest::pointOnSource(int i) const {
    const bool inMachine = scene().unloading();
    auto sourceOf = [&](int k) {
        return inMachine ? scene().machineItem(k) : scene().basketItem(k);
    };
    const Rect box = sourceOf(i)->getBoundingBox();
    // Tries a 7 by 7 grid from the lower left, in eighths of the box: with x from 100 and a width
    // of 80, the columns run from 110 to 170. The edges are left out.
    for (int row = 1; row < 8; ++row) {
        for (int col = 1; col < 8; ++col) {
            const Vec2 p{box.minX() + box.size.width * col / 8,
                         box.minY() + box.size.height * row / 8};
            bool alone = true;
            for (int k = 0; k < machine::kItemCount; ++k) {
                // Only a fully opaque source counts as being in the way; one already moved is
                // ignored.
                if (k == i || sourceOf(k)->getOpacity() != 255) continue;
                alone = alone && !sourceOf(k)->getBoundingBox().containsPoint(p);
            }
            if (alone) return inMachine ? drawnFromMachine(p) : drawn(p);
        }
    }
    ADD_FAILURE() << "no point on item " << i << " alone";
    return {};
}

Vec2 MachineTest::zoneCentre() const {
    return drawn(scene().loadZoneSprite()->getPosition());
}

Vec2 MachineTest::basketCentre() const {
    return drawn(scene().basketSprite()->getBoundingBox().centre());
}

void MachineTest::carry(int i, Vec2 to) {
    const Vec2 from = pointOnSource(i);
    press(from);
    ASSERT_TRUE(scene().holding());
    ASSERT_EQ(scene().heldItem(), i);
    // Four quarter steps make a drag rather than one jump: a way of 400 points slides to 100, 200,
    // 300 and 400.
    for (int step = 1; step <= 4; ++step) slide(from + (to - from) * (step / 4.0f));
    lift();
    wait(0.25);
}

void MachineTest::loadAll(const std::vector<int>& order) {
    // An item already loaded is no longer at 255 and is passed over, so the machine may be partly
    // full.
    for (int i : order)
        if (scene().basketItem(i)->getOpacity() == 255) carry(i, zoneCentre());
}

void MachineTest::tapDoor() {
    tap(drawnFromMachine(scene().doorSprite()->getPosition()));
}

void MachineTest::reachUnloading() {
    loadAll();
    tapDoor();
    // Outlasts the 2.7 s wash; a tap during it would do nothing and leave the door shut.
    wait(2.8);
    tapDoor();
    ASSERT_TRUE(scene().unloading());
}

int MachineTest::smallSparkles() const {
    return countSparkles("toolComplete.plist");
}

int MachineTest::bigSparkles() const {
    return countSparkles("fallingstar.plist");
}
