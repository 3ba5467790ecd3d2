#pragma once

#include <array>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/node.h"
#include "game/scenes/dishes/bubble_field.h"
#include "game/scenes/level_scene.h"

// Washing eight plates by hand, one at a time, each in the same six steps: the plate to the
// washing spot, soap poured over it, scrubbed with the sponge (bubbles rise), the water on with
// the blue handle (the bubbles wash away), off with the red one, the plate into the basket.
// What can be taken is the current step's source at opacity 255; 250 marks one that waits.
class Hand_Dishwash : public LevelScene {
  public:
    static engine::Scene* createScene();
    static constexpr int kPlateCount = 8;

    Hand_Dishwash();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void Sound_Allow();
    void Drop_Sound();
    void Liquid_Drop_Done();
    void Spoomch_Chk();
    void Remove_Bubble();
    void Water_Done();
    void Bubble_Pos();

    // --- what the scene shows, for the demo and the tests (they touch through the host) ---
    int platesWashed() const { return plateIndex; }
    int step() const { return washStep; }
    bool isHolding() const { return isDragging; }
    bool levelComplete() const { return plateIndex >= kPlateCount; }
    const engine::Sprite* dirtyPlate(int i) const { return dirtyPlates[i]; }
    const engine::Sprite* dirtOn(int i) const { return plateDirt[i]; }
    const engine::Sprite* basketPlate(int i) const { return basketPlates[i]; }
    const engine::Sprite* washingPlate() const { return washPlate; }
    const engine::Sprite* washingDirt() const { return washDirt; }
    const engine::Sprite* puddle() const { return soapPuddle; }
    const engine::Sprite* bottle() const { return soapBottle; }
    const engine::Sprite* bottleInHand() const { return soapInHand; }
    const engine::Sprite* drop() const { return soapDrop; }
    const engine::Sprite* spongeRack() const { return spongePanel; }
    const engine::Sprite* sponge() const { return spongeInHand; }
    const engine::Sprite* blueHandle() const { return blueTap; }
    const engine::Sprite* redHandle() const { return redTap; }
    const engine::Sprite* floorDirt() const { return dirtFloor; }
    const engine::ParticleSystem* water() const { return tapWater; }
    const engine::Sprite* bubble(int i) const { return bubbles[i]; }
    const engine::Sprite* probe() const { return toolTip; }

  protected:
    ~Hand_Dishwash() override = default;

  private:
    struct WashStep;
    static const WashStep* washStepRow(int step);
    struct BuildRow;

    void build();
    void buildBasketPlates();
    void buildStack();

    // The current step's source, what taking it does, carrying it and letting it go. Once the
    // eighth plate is in the basket there is no current plate.
    engine::Sprite* currentPlate() const {
        return levelComplete() ? nullptr : dirtyPlates[plateIndex];
    }
    engine::Sprite* bottleSource() const { return soapBottle; }
    engine::Sprite* spongeSource() const { return spongePanel; }
    engine::Sprite* blueSource() const { return blueTap; }
    engine::Sprite* redSource() const { return redTap; }
    engine::Sprite* washedSource() const { return washPlate; }
    void takePlate();
    void takeBottle();
    void takeSponge();
    void turnWaterOn();
    void turnWaterOff();
    void takeWashedPlate();
    void carryPlate();
    void carryBottle();
    void scrub();
    void dropPlateAtSpot();
    void dropBottle();
    void dropSponge();
    void dropPlateInBasket();
    void pour();
    void plateClean();
    void levelDone();
    void pulseHandle(engine::Sprite* handle);

    // Hints are for the first plate only.
    bool hinting() const { return plateIndex == 0; }

    int plateIndex = 0;
    int washStep = 1;
    bool wipeSoundBusy = false;
    unsigned wipeSoundId = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* basket = nullptr;
    std::array<engine::Vec2, kPlateCount> basketSlotPos{};
    std::array<engine::Sprite*, kPlateCount> basketPlates{};
    std::array<engine::Vec2, kPlateCount> stackPos{};
    std::array<engine::Sprite*, kPlateCount> dirtyPlates{};
    std::array<engine::Sprite*, kPlateCount> plateDirt{};
    engine::Sprite* dirtFloor = nullptr;
    engine::Sprite* spongePanel = nullptr;
    engine::Sprite* soapBottle = nullptr;
    engine::Sprite* blueTap = nullptr;
    engine::Sprite* redTap = nullptr;
    engine::Sprite* faucet = nullptr;
    engine::Sprite* washPlate = nullptr;
    engine::Sprite* washDirt = nullptr;
    engine::Sprite* soapPuddle = nullptr;
    BubbleField bubbles{};
    engine::ParticleSystem* tapWater = nullptr;
    engine::Sprite* soapInHand = nullptr;
    engine::Sprite* soapDrop = nullptr;
    engine::Sprite* spongeInHand = nullptr;
    engine::Sprite* toolTip = nullptr;
};
