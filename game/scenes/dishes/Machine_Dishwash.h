#pragma once

#include <array>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/input.h"
#include "engine/core/scene/node.h"
#include "game/scenes/dishes/machine_plan.h"
#include "game/scenes/level_scene.h"

// Washing in the machine: the eight dirty items from the basket into the machine's drop zone,
// the door closed, the wash, the door opened, the eight clean items back into the basket. The
// sixteenth move completes the level.
class Machine_Dishwash : public LevelScene {
  public:
    Machine_Dishwash();
    static engine::Scene* createScene();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void Machine_Effect();
    void MachineDurt_Clean();

    // --- what the scene shows, for the demo and the tests (they touch through the host) ---
    int moves() const { return movedCount; }
    bool unloading() const { return isUnloading; }
    bool holding() const { return isDragging; }
    int heldItem() const { return itemIndex; }
    const engine::Sprite* basketItem(int i) const { return basketItems[i]; }
    const engine::Sprite* machineItem(int i) const { return machineItems[i]; }
    const engine::Sprite* machineSprite() const { return machine; }
    const engine::Sprite* doorSprite() const { return door; }
    const engine::Sprite* loadZoneSprite() const { return loadZone; }
    const engine::Sprite* basketSprite() const { return basket; }
    // The item in the hand, or null.
    const engine::Sprite* itemInHand() const;
    // Where a machine-space point is drawn, in the layer's coordinates (design points before
    // any banner squeeze).
    engine::Vec2 machineToLayer(engine::Vec2 p) const;

  private:
    void build();
    void takeItem();
    void tapDoor();
    void closeDoor();
    void openDoor();
    engine::Sprite* heldSprite() const;
    void load(engine::Sprite* held);
    void unload(engine::Sprite* held);
    // Sends a missed drop back to `home` (layer coordinates) and fades its source in again.
    void sendBack(engine::Sprite* held, engine::Vec2 home, engine::Sprite* source);
    void praiseOnEven();
    void completeLevel();

    int movedCount = 0;
    bool isUnloading = false;
    int itemIndex = 0;
    engine::Vec2 machinePoint;

    engine::Sprite* background = nullptr;
    engine::Sprite* machine = nullptr;
    std::array<engine::Sprite*, machine::kItemCount> machineItems{};
    std::array<engine::Vec2, machine::kItemCount> machineSlotPos{};
    engine::Sprite* machineUp = nullptr;
    engine::Sprite* door = nullptr;
    engine::Sprite* loadZone = nullptr;
    engine::Sprite* basket = nullptr;
    std::array<engine::Sprite*, machine::kItemCount> basketItems{};
    std::array<engine::Vec2, machine::kItemCount> basketPos{};
    engine::Sprite* basketRim = nullptr;
};
