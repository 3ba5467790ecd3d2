#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"
#include "game/scenes/rooms/Bedroom_Clean.h"
#include "game/scenes/rooms/room_frame.h"
#include "game/scenes/rooms/room_tools.h"
#include "tests/game/support/game_fixture.h"

class Hand_Indication;
class setting_panel;

// One of the three rooms, with what a test needs to know about it from outside. Its factory
// and global slots are those of its row of the level table.
struct RoomCase {
    const char* scene;
    int level;
    bool hasToys;
};
extern const RoomCase kBathroom;
extern const RoomCase kBedroom;
extern const RoomCase kKitchen;
extern const RoomCase kDiningHall;
extern const std::vector<RoomCase> kAllRooms;
// The rooms and the dining hall: every scene on the room frame.
extern const std::vector<RoomCase> kAllFrameScenes;
std::string roomCaseName(const RoomCase& c);
void PrintTo(const RoomCase& c, std::ostream* os);

// A room opened the way the level map opens it, played with one finger through the host.
class RoomTest : public GameTest {
  protected:
    // Builds the room while the engine runs, makes it the running scene and lets its first
    // second (input off) pass.
    void openRoom(const RoomCase& c);
    Room_Clean& room() const;
    Bedroom_Clean& bedroom() const;
    Hand_Indication& hintAt(int i) const;
    setting_panel& panel() const;

    // A point of the sprite's box that no other pickable thing covers.
    engine::Vec2 pointOn(const engine::Sprite* s) const;
    engine::Vec2 binCentre() const;
    // The centre of the container waste object i belongs in.
    engine::Vec2 ownContainerCentre(int i) const;

    void settle();  // past the input gap after a release

    // Drags waste object i so that it ends centred at `at`, then lets go.
    void dropWasteAt(int i, engine::Vec2 at);
    void binWaste(int i);
    // Bins every waste object still lying about but the last `leave` of them.
    void binAllWaste(int leave = 0);
    void placeToy(int i);
    void placeAllToys(int leave = 0);
    // Everything the tools wait for, then the tray's arrival.
    void bringTrayIn();
    void waitForTray();

    // Finger down on the tool's button; it stays down.
    void pickTool(int tool);
    // `moves` moves with the tool's working end centred on `target`.
    void rubAt(int tool, engine::Vec2 target, int moves);
    void rubItem(int tool, int item, int moves) { rubAt(tool, itemAt(tool, item), moves); }
    // Works every item of the tool in one drag until the tool is done with it; the stage ends
    // on the last one.
    void cleanAllWith(int tool);
    // Picks the tool, cleans all its items, lifts and waits for the tray.
    void finishStage(int tool);
    engine::Vec2 itemAt(int tool, int item) const;
    // The box of the tool's working end when it is centred on `centre`.
    engine::Rect workingBoxAt(int tool, engine::Vec2 centre) const;

    // The running scene is `name` and input reaches it.
    bool takesTouches(const char* name) const;

    int sparkles() const;  // small sparkle systems made on hint 0
    bool trayIsHome() const;
    bool panelShown() const;

    const RoomCase* current = nullptr;
};
