#pragma once

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"
#include "game/shared/level_registry.h"
#include "game/shared/screen_layer.h"

class Hand_Indication;
class setting_panel;

// The hint arguments every level scene passes unless a call says otherwise: the hand tilted
// back, half size, for ever.
inline constexpr int kHandTilt = -30;
inline constexpr int kArrowTilt = 30;
struct HintStyle {
    int rotation = kHandTilt;
    float scale = 0.5f;
    int repeat = -1;  // unsigned in the hint: in effect for ever
};

// What every level scene has besides the screen skeleton, built from its level row: the
// in-level panel and the hint indicators (published in the level's global slots), the
// tool-tip probe, the hint calls with their usual arguments, and the end of the level (its
// flag and stored key, the big sparkle, the panel opened). A scene keeps only what is its own.
class LevelScene : public ScreenLayer {
  public:
    int level() const { return level_; }
    Hand_Indication* hint(int i = 0) const;
    int hintCount() const { return hints_.count; }
    setting_panel* panel() const;
    // The carrying finger's rule follows it: while it holds, only that finger plays.
    bool holdsSomething() const override { return isDragging; }

    // Something a finger took (an item, a tool) is in the hand.
    bool isDragging = false;

  protected:
    // A level scene whose panel and hints are its level row's.
    explicit LevelScene(int level);
    // One of the scenes of a level that opens more than one (dish washing): its own slots.
    LevelScene(int level, HintSlots hints, setting_panel** panelSlot);

    // The first thing a level scene builds: the panel laid out as the row says, then the hints
    // into slots 0, 1, ..., each above the content at z-order 100 and published in its slot.
    void buildPanelAndHints();
    // The invisible probe that is the working end of a tool in hand: "CloseNormal.png" at 1.8
    // times the scale rule (ScaleXY on the vertical), z-order -55, parked.
    engine::Sprite* addToolTip();

    // The hint calls with the style's arguments; the hand and the blink use slot 0.
    void handMove(engine::Vec2 from, engine::Vec2 to, float delay, HintStyle style = {});
    void handBlink(engine::Vec2 at, float delay, HintStyle style = {});
    void arrowHint(int slot, engine::Vec2 at, float delay, HintStyle style = {});
    // Every filled hint's arrow.
    void hideAllArrows();
    // What every release of a held tool or item does first: the sounds stop, the panel shows
    // again, input rests for 0.2 s, the probe parks and the arrows go.
    void letGo(engine::Sprite* probe);

    // The level is done: its flag and stored key, the big sparkle after `sparkleDelay`, and the
    // panel opened with the level-map button pulsing.
    void markLevelDone(float sparkleDelay);

  private:
    int level_;
    HintSlots hints_;
    setting_panel** panelSlot_;
};
