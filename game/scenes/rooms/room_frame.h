#pragma once

#include <vector>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/rooms/room_plan.h"

class Hand_Indication;
class setting_panel;
namespace rooms {
struct ToolSpec;
}

// The room-cleaning frame the bathroom, bedroom, kitchen and dining hall share: the waste
// stage (every object into its own container), then the tool stages in any order (pick a tool
// from the tray, work it over its items), then the level is done. A room is its RoomPlan and
// tool table plus the few steps only it has, which it adds through the virtual hooks below.
class Room_Clean : public LevelScene {
  public:
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void ToolEntry();
    void Tool_Come();
    void Tool_Out();
    void Change_ObjParant();
    void West_Change_Zorde();
    void Done_AllTool();
    void Sound_Allow();
    // The rooms' checks of tools 1 to 5 (the tool table's check column).
    void Green_Check() { runDirtCheck(1); }
    void WallDurt_Check() { runDirtCheck(2); }
    void Web_Check() { runDirtCheck(3); }
    void Floor_Check() { runDirtCheck(4); }
    void Water_Check() { runDirtCheck(5); }

    // --- what the scene shows, for the demo and the tests (they touch through the engine) ---
    int wasteCount() const { return static_cast<int>(wasteObjects.size()); }
    const engine::Sprite* wasteObject(int i) const { return wasteObjects[i]; }
    int containerCount() const { return static_cast<int>(containers.size()); }
    const engine::Sprite* container(int c) const { return containers[c]; }
    // The container object i belongs in.
    const engine::Sprite* containerFor(int i) const { return containers[wasteContainer[i]]; }
    const engine::Sprite* binSprite() const { return containers.front(); }
    int toolCount() const { return static_cast<int>(toolButtons.size()); }
    const engine::Sprite* toolButton(int tool) const { return toolButtons[tool - 1]; }
    const engine::Sprite* toolIcon(int tool) const { return toolIcons[tool - 1]; }
    const engine::Sprite* toolInHand(int tool) const { return toolsInHand[tool - 1]; }
    const engine::ParticleSystem* toolJet(int tool) const { return jets[tool - 1]; }
    engine::Vec2 toolHomePosition(int tool) const;
    int dirtCount(int tool) const { return static_cast<int>(dirt[tool - 1].size()); }
    const engine::Sprite* dirtItem(int tool, int i) const { return dirt[tool - 1][i]; }
    // The overlay over item i (the foam over a stain), or null.
    const engine::Sprite* dirtOverlay(int tool, int i) const;
    // Whether the tool can still work on item i (it is not done for this tool).
    bool toolCanWork(int tool, int i) const;
    const engine::Sprite* probe() const { return toolTip; }
    // What the tool's check tests the items against: the probe, or the tool's own box.
    const engine::Sprite* workingEnd(int tool) const;
    bool isHolding() const { return isDragging; }
    int heldTool() const { return currentTool; }
    // The waste object in the hand (the last one picked).
    int heldWaste() const { return heldObject; }
    int stagesDone() const { return phaseCount; }
    int binnedObjects() const { return binnedCount; }
    int cleanedItems(int tool) const { return cleaned[tool - 1]; }
    // Where a finger must be for the tool's working end to be centred on `target` (design
    // points), kept on screen.
    engine::Vec2 touchToReach(int tool, engine::Vec2 target) const;

  protected:
    explicit Room_Clean(const rooms::RoomPlan& plan);

    // --- the room's own parts; the bathroom, kitchen and dining hall need none ---
    virtual void buildOwn(int part) {}
    virtual void keepPicture(int part, engine::Sprite* picture) {}
    // Touch ended while holding something that is neither waste nor a tool.
    virtual void releaseOwn() {}
    // Whether the tools may come in once the waste is put away.
    virtual bool readyForTools() const { return true; }
    // Whether the level's own tasks are done (with the tool stages).
    virtual bool ownTasksDone() const { return true; }

    // Pieces of the touch flow the rooms put together in their own order.
    void pickWaste();
    void pickTool();
    bool wasteStageOver() const { return binnedCount > wasteCount() - 1; }
    // The buttons slide in one after another, each with the entry sound.
    void bringToolsIn();
    // The one dirt check of a tool: works on what the tool's working end touches; ends the
    // tool's stage when its last item is done.
    void runDirtCheck(int tool);
    engine::Sprite* addScaledSprite(const char* picture, engine::Vec2 at, int zOrder = 0);

    // Fields as the room plays.
    int currentTool = rooms::kHoldingWaste;
    int phaseCount = 0;
    int binnedCount = 0;
    int heldObject = 0;
    std::vector<int> cleaned;  // items done so far, per tool
    engine::Vec2 binTarget;
    // The sound a tool repeats while it moves (the water cleaner's, the towel's).
    bool moveSoundBusy = false;
    unsigned moveSoundId = 0;

    engine::Sprite* background = nullptr;
    std::vector<std::vector<engine::Sprite*>> dirt;      // per tool
    std::vector<std::vector<engine::Sprite*>> overlays;  // per tool, empty when it has none
    std::vector<engine::Sprite*> wasteObjects;
    std::vector<engine::Vec2> wasteHome;
    std::vector<int> wasteContainer;  // per object
    std::vector<engine::Sprite*> containers;
    std::vector<engine::Sprite*> toolButtons;
    std::vector<engine::Sprite*> toolIcons;
    std::vector<engine::Sprite*> toolsInHand;
    std::vector<engine::ParticleSystem*> jets;  // null for a tool without one
    engine::Sprite* toolTip = nullptr;

  private:
    const rooms::ToolSpec& tool(int t) const;
    void build(const rooms::BuildRow& r);
    void buildDirt(const std::vector<int>& tools);
    void shareDirtLists();
    void buildWasteObjects();
    void buildContainer(const rooms::ContainerSpec& spec);
    void buildToolTray();
    void buildToolInHand(int t);
    void start();

    void moveHeld();
    void dropWaste();
    void putAway();
    void putToolDown();
    void endToolStage(int t);
    void restartMoveSound(const rooms::ToolSpec& spec);
    int stagesToFinish() const;

    const rooms::RoomPlan& plan_;
};
