#pragma once

#include <array>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/node.h"
#include "engine/core/scene/progress.h"
#include "engine/core/skeleton/skeleton.h"
#include "game/scenes/level_scene.h"

namespace aquarium {
struct WaterSide;
struct HeldTool;
struct DecoPopup;
}  // namespace aquarium

// The aquarium: the tank is cleaned in a fixed order of steps (lid, net the fish into the
// bowl, empty the tank, bin the lump of dirt, spray, scrub, refill, net the fish back), each
// unlocked by the one before through the opacities of the sprites, then the child decorates
// it freely (lids, sand items, sea animals). Fields keep the names the game's code uses; the
// demo and the tests read them and touch only through the engine.
class Aquarium_Clean : public LevelScene {
  public:
    Aquarium_Clean();
    static engine::Scene* createScene();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void Sound_Allow();
    void Empty_Water();
    void Fill_Water();
    void WaterSpred_Check();
    void DustRemove_Check();
    // The net task, on every move while the net is held: catch, then drop where the arrow is.
    void netTask();
    void Tool_PanalOut();
    void Done_AllTool();
    void Dec_PanalEffect();

    // What the hand holds (`currentTool`).
    enum Held : int { kBowl = 0, kSpray = 1, kSponge = 2, kNet = 3, kDirtLump = 10 };
    static constexpr int kFishCount = 4;
    static constexpr int kBubbleCount = 8;
    static constexpr int kPatchCount = 4;
    static constexpr int kLidCount = 5;
    static constexpr int kSandItemCount = 5;
    static constexpr int kSeaAnimalCount = 4;

    // --- state ---
    int currentTool = kBowl;
    int capIndex = 1;
    int sprayedCount = 0;
    int cleanedCount = 0;
    int netStage = 0;
    bool wipeSoundBusy = false;
    unsigned wipeSoundId = 0;
    engine::Vec2 popupPoint;
    int selectedDecoButton = 0;

    // --- the tank and its tools ---
    engine::Sprite* background = nullptr;
    engine::Sprite* tapLeft = nullptr;
    engine::Sprite* tapRight = nullptr;
    engine::Sprite* greenButton = nullptr;
    engine::Sprite* redButton = nullptr;
    engine::Sprite* table = nullptr;
    engine::Sprite* tankBack = nullptr;
    engine::ProgressTimer* waterBar = nullptr;
    engine::Sprite* tankSand = nullptr;
    engine::Sprite* tankTopGlass = nullptr;
    engine::Sprite* frontGlass = nullptr;
    engine::Sprite* cap = nullptr;
    std::array<engine::SkeletonAnimation*, kFishCount> bigFish{};
    engine::Sprite* bigDirt = nullptr;
    std::array<engine::Sprite*, kPatchCount> smallDirt{};
    engine::Sprite* bin = nullptr;
    engine::Sprite* binDirt = nullptr;
    engine::Sprite* binFront = nullptr;
    engine::Sprite* binShadow = nullptr;
    std::array<engine::Sprite*, kBubbleCount> bubbles{};
    std::array<engine::Vec2, kBubbleCount> bubblePos{};
    engine::Sprite* toolTray = nullptr;
    std::array<engine::Sprite*, 4> tools{};  // by Held: bowl, spray, sponge, net
    std::array<engine::SkeletonAnimation*, kFishCount> bowlFish{};
    engine::Sprite* bowlTop = nullptr;
    engine::Sprite* toolTip = nullptr;
    engine::Sprite* sprayInHand = nullptr;
    engine::ParticleSystem* sprayParticle = nullptr;
    engine::Sprite* spongeInHand = nullptr;
    engine::Sprite* netInHand = nullptr;
    engine::Sprite* netFront = nullptr;
    std::array<engine::SkeletonAnimation*, kFishCount> netFish{};

    // --- decoration ---
    std::array<engine::Vec2, 3> decoButtonPos{};
    std::array<engine::Sprite*, 3> decoButtons{};
    engine::Sprite* capPopup = nullptr;
    engine::Sprite* sandPopup = nullptr;
    engine::Sprite* seaPopup = nullptr;
    std::array<engine::Sprite*, kLidCount> capThumbs{};
    std::array<engine::Sprite*, kSandItemCount> sandThumbs{};
    std::array<engine::Sprite*, kSandItemCount> sandItems{};
    std::array<engine::Sprite*, kSeaAnimalCount> seaThumbs{};
    std::array<engine::SkeletonAnimation*, kSeaAnimalCount> seaAnimals{};

  private:
    // Building, in the order of the build table.
    void buildWaterBar();
    void buildSwimmingFish();
    void buildSmallDirt();
    void buildCap();
    void buildBin();
    void buildBubbles();
    void buildTools();
    void buildToolTip();
    void buildSprayInHand();
    void buildNetInHand();
    void buildSpongeInHand();
    void buildSandItems();
    void buildSeaAnimals();
    void buildPopups();
    void buildDecoButtons();

    // The steps.
    void applyTapRules();
    void pickTool();
    void runWater(const aquarium::WaterSide& side);
    void pressWaterButton(const aquarium::WaterSide& side);
    void openTap(const aquarium::WaterSide& side);
    void moveHeldTool(const aquarium::HeldTool& tool);
    void catchFish();
    void netComesBack();
    void letCatchGo(int stage, const std::array<engine::SkeletonAnimation*, kFishCount>& into);
    void putToolDown(const aquarium::HeldTool& tool);
    void dropDirt();
    void endToolStep(const aquarium::HeldTool& tool);

    // Decoration.
    void decorationTouches();
    void thumbnailTouches(const aquarium::DecoPopup& popup);
    void chooseLid(int i);
    void toggleSandItem(int i);
    void toggleSeaAnimal(int i);
};
