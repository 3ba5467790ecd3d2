#pragma once

#include <vector>

#include "engine/core/scene/geometry.h"
#include "game/scenes/dishes/Machine_Dishwash.h"
#include "tests/game/support/game_fixture.h"

// The machine-washing scene opened directly (as the chooser opens it), played with one finger
// through the host at the points where things are drawn, banner or not.
class MachineTest : public GameTest {
  protected:
    // Builds the scene while the engine runs and lets its first second (input off) pass.
    void openMachine();
    Machine_Dishwash& scene() const;

    // Where a point of the layer, or of the machine, is drawn on the window.
    engine::Vec2 drawn(engine::Vec2 layerPoint) const;
    engine::Vec2 drawnFromMachine(engine::Vec2 machinePoint) const;
    // A drawn point of item i's source (basket while loading, machine slot while unloading)
    // that no other waiting source covers.
    engine::Vec2 pointOnSource(int i) const;
    engine::Vec2 zoneCentre() const;    // drawn
    engine::Vec2 basketCentre() const;  // drawn

    // Takes item i, carries it to the drawn point `to` and lets go, then waits out the input
    // gap after the release.
    void carry(int i, engine::Vec2 to);
    // Loads the items of `order` still waiting in the basket.
    void loadAll(const std::vector<int>& order = {0, 1, 2, 3, 4, 5, 6, 7});
    void tapDoor();
    // Loads everything, closes the door, waits out the wash and opens the door.
    void reachUnloading();

    int smallSparkles() const;
    int bigSparkles() const;
};
