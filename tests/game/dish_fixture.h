#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/geometry.h"
#include "game/scenes/dishes/Hand_Dishwash.h"
#include "tests/game/support/game_fixture.h"

class Hand_Indication;
class setting_panel;

// Hand washing opened the way the chooser opens it, played with fingers through the host.
class HandDishTest : public GameTest {
  protected:
    // Builds the scene while the engine runs, makes it the running scene and lets its first
    // second (input off) pass.
    void openHandWashing();
    Hand_Dishwash& scene() const;
    Hand_Indication& hint() const;
    setting_panel& panel() const;

    void settle();  // past the input gap after a release

    // --- where the things are ---
    engine::Vec2 currentPlateAt() const;
    engine::Vec2 washSpot() const;
    engine::Vec2 bottleAt() const;
    engine::Vec2 rackAt() const;
    engine::Vec2 blueHandleAt() const;
    engine::Vec2 redHandleAt() const;
    engine::Vec2 slotAt(int i) const;
    // Beside the plate at the washing spot: the sponge's probe misses it there.
    engine::Vec2 besideThePlate() const;

    // --- the six steps of one plate, each ending ready for the next ---
    void plateToSpot();
    void pourSoap();
    // Takes the sponge and scrubs `steps` moves over the plate; the finger stays down.
    void takeSpongeAndScrub(int steps);
    void scrubClean();
    void waterOn();
    void waterOff();
    void plateToBasket();
    void washOnePlate();

    int shownBubbles() const;

    // Alternates the scrubbing finger by a point so that every move is a real move.
    int wiggle = 0;
};
