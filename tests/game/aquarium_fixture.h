#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"
#include "game/scenes/aquarium/Aquarium_Clean.h"
#include "tests/game/support/game_fixture.h"

class Hand_Indication;
class setting_panel;

// The aquarium opened in a started app (so the fish are the preloaded ones), played with one
// finger through the host at the points where the player sees things.
class AquariumTest : public GameTest {
  protected:
    // Starts the app, makes the aquarium the running scene and lets its first second pass.
    void openAquarium();
    Aquarium_Clean& tank() const;
    Hand_Indication& hint0() const;
    setting_panel& panel() const;

    // Where the player sees a node's centre (the layer may be squeezed by a banner).
    engine::Vec2 onScreen(const engine::Node* n) const;
    // The finger that puts the held tool's working end on the centre of `target`.
    engine::Vec2 fingerToReach(const engine::Node* target, engine::Vec2 tipOffset) const;

    // --- the finger ---
    void tapOn(const engine::Node* n);
    void pressOn(const engine::Node* n) { press(onScreen(n)); }
    // Strokes of at most 30 points (one frame each) ending exactly at p.
    void slideTo(engine::Vec2 p);
    // Moves (one frame each) until `done` or `limit` moves.
    void slideUntil(const std::function<engine::Vec2()>& where, const std::function<bool()>& done,
                    int limit = 600);

    // --- the steps, each through touches; every one leaves the finger up and input on ---
    void liftLid();
    // Net taken and every fish caught; the finger stays down.
    void catchAllFish();
    void netToBowl();      // catches the fish and drops them on the arrow by the bowl
    void startEmptying();  // green button, left tap, the water runs out
    void pressGreenAgain();
    void emptyTank() {
        startEmptying();
        pressGreenAgain();
    }
    void binLump();
    void sprayAll();
    void scrubAll();
    void startFilling();  // red button, right tap, the water runs in
    void pressRedAgain();
    void refillTank() {
        startFilling();
        pressRedAgain();
    }
    void netBackToTank();  // from the bowl onto the arrow over the tank, then the tray leaves
    // Plays the steps before `step`: 1 lid, 2 net, 3 green and left tap, 4 green again, 5 lump,
    // 6 spray, 7 sponge, 8 red and right tap, 9 red again, 10 net back, 11 decorating.
    void playTo(int step) { playSteps(1, step); }
    void playSteps(int from, int to);  // the steps from `from` up to (without) `to`

    void settle(double seconds = 0.35);  // past the put-down gap and the tool's return
    int sparkles() const;                // small sparkle systems made on hint 0
};
