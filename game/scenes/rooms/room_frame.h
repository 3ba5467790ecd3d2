#pragma once

#include <array>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/core/particle.h"
#include "game/scenes/rooms/room_plan.h"
#include "game/shared/screen_layer.h"

class Hand_Indication;
class setting_panel;

// The room-cleaning frame the bathroom, bedroom and kitchen share: the waste stage (waste
// objects into the bin), then five tool stages in any order (pick a tool from the tray, rub
// each item of its dirt away), then the level is done. A room is its RoomPlan plus the few
// steps only it has, which it adds through the virtual hooks below.
class Room_Clean : public ScreenLayer {
  public:
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void ToolEntry();
    void Tool_Come();
    void Tool_Out();
    void Change_ObjParant();
    void Done_AllTool();
    void Sound_Allow();
    void Green_Check();
    void WallDurt_Check();
    void Web_Check();
    void Floor_Check();
    void Water_Check();

    // --- what the scene shows, for the demo and the tests (they touch through the host) ---
    int level() const { return plan_.level; }
    int wasteCount() const { return plan_.waste.count(); }
    int toolCount() const { return kToolCount; }
    const engine::Sprite* wasteObject(int i) const { return wasteObjects[i]; }
    const engine::Sprite* binSprite() const { return bin; }
    const engine::Sprite* toolButton(int tool) const { return toolButtons[tool - 1]; }
    const engine::Sprite* toolIcon(int tool) const { return toolIcons[tool - 1]; }
    const engine::Sprite* toolInHand(int tool) const { return toolsInHand[tool - 1]; }
    const engine::ParticleSystem* toolJet(int tool) const { return jets[tool - 1]; }
    engine::Vec2 toolHomePosition(int tool) const;
    int dirtCount(int tool) const { return plan_.dirt[tool - 1].count(); }
    const engine::Sprite* dirtItem(int tool, int i) const { return dirt[tool - 1][i]; }
    const engine::Sprite* probe() const { return toolTip; }
    bool isHolding() const { return isDragging; }
    int heldTool() const { return currentTool; }
    int stagesDone() const { return phaseCount; }
    int binnedObjects() const { return binnedCount; }
    int cleanedItems(int tool) const { return cleaned[tool - 1]; }
    // Where a finger must be for the tool's working end to be centred on `target` (design
    // points), kept on screen.
    engine::Vec2 touchToReach(int tool, engine::Vec2 target) const;

  protected:
    explicit Room_Clean(const RoomPlan& plan);

    // --- the room's own parts; the bathroom and the kitchen need none ---
    virtual void buildOwn(int part) {}
    virtual void keepPicture(int part, engine::Sprite* picture) {}
    // Touch ended while holding something that is neither waste nor a tool.
    virtual void releaseOwn() {}
    // Whether the tools may come in once the waste is binned.
    virtual bool readyForTools() const { return true; }
    // Whether the level's own tasks are done (with the five tool stages).
    virtual bool ownTasksDone() const { return true; }

    // Pieces of the touch flow the rooms put together in their own order.
    void pickWaste();
    void pickTool();
    bool wasteStageOver() const { return binnedCount > wasteCount() - 1; }
    // The buttons slide in one after another, each with the entry sound.
    void bringToolsIn();
    Hand_Indication* hint(int i) const;
    setting_panel* panel() const;
    engine::Sprite* addScaledSprite(const char* picture, engine::Vec2 at, int zOrder = 0);
    void hideAllArrows();

    // Fields as the room plays.
    bool isDragging = false;
    int currentTool = kHoldingWaste;
    int phaseCount = 0;
    int binnedCount = 0;
    int heldObject = 0;
    std::array<int, kDirtKindCount> cleaned{};  // green, wall, web, floor, water counters
    engine::Vec2 binTarget;
    bool waterSoundBusy = false;
    unsigned waterSoundId = 0;

    engine::Sprite* background = nullptr;
    std::array<std::vector<engine::Sprite*>, kDirtKindCount> dirt;
    std::vector<engine::Sprite*> wasteObjects;
    std::vector<engine::Vec2> wasteHome;
    engine::Sprite* bin = nullptr;
    engine::Sprite* binFront = nullptr;
    engine::Sprite* binShadow = nullptr;
    std::array<engine::Sprite*, kToolCount> toolButtons{};
    std::array<engine::Sprite*, kToolCount> toolIcons{};
    std::array<engine::Sprite*, kToolCount> toolsInHand{};
    std::array<engine::ParticleSystem*, kToolCount> jets{};
    engine::Sprite* toolTip = nullptr;

    // The per-kind names of the fields, onto the arrays the one check works on.
    int& greenCount = cleaned[kGreenDirt];
    int& wallCount = cleaned[kWallDirt];
    int& webCount = cleaned[kCobweb];
    int& floorCount = cleaned[kFloorDirt];
    int& waterCount = cleaned[kWetPatch];
    std::vector<engine::Sprite*>& greenDirt = dirt[kGreenDirt];
    std::vector<engine::Sprite*>& wallDirt = dirt[kWallDirt];
    std::vector<engine::Sprite*>& webs = dirt[kCobweb];
    std::vector<engine::Sprite*>& floorDirt = dirt[kFloorDirt];
    std::vector<engine::Sprite*>& waterDirt = dirt[kWetPatch];
    engine::Sprite*& greenSprayInHand = toolsInHand[kGreenSpray - 1];
    engine::Sprite*& wallSprayInHand = toolsInHand[kWallSpray - 1];
    engine::Sprite*& dusterInHand = toolsInHand[kDuster - 1];
    engine::Sprite*& broomInHand = toolsInHand[kBroom - 1];
    engine::Sprite*& waterCleanerInHand = toolsInHand[kWaterCleaner - 1];
    engine::ParticleSystem*& greenSprayParticle = jets[kGreenSpray - 1];
    engine::ParticleSystem*& wallSprayParticle = jets[kWallSpray - 1];

  private:
    void build(const BuildRow& r);
    void buildDirt(const std::vector<DirtKind>& interleave);
    void buildWasteObjects();
    void buildBin();
    void buildToolTray();
    void buildToolInHand(int tool);
    void start();

    void moveHeld();
    void dropWaste();
    void binHeldObject();
    void putToolDown();
    // The one dirt check: fades what the tool's working end touches; ends the stage when the
    // last item of its kind is clean.
    void runDirtCheck(DirtKind kind);
    void endToolStage(int tool);
    void restartWaterSound();

    const RoomPlan& plan_;
};
