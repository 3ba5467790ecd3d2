/*
 * Gives level scenes their shared panel, hints and ending. The panel and hints are kept in slots
 * outside the object, reached through hints_ and panelSlot_, and the accessors read those slots on
 * each call. buildPanelAndHints fills them, so it must run before any hint call, letGo or
 * markLevelDone.
 */
#include "game/scenes/level_scene.h"

#include "engine/core/platform/audio.h"
#include "engine/core/platform/store.h"
#include "engine/core/scene/director.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"

namespace {
constexpr int kPanelAndHintsZOrder = 100;
constexpr float kToolTipFactor = 1.8f;
constexpr int kToolTipZOrder = -55;
constexpr engine::Vec2 kLevelEndSparkleAt{512, 384};
constexpr float kRestAfterRelease = 0.2f;
}  // namespace

LevelScene::LevelScene(int level)
    : level_(level), hints_(levelRow(level).hints), panelSlot_(levelRow(level).panelSlot) {}

LevelScene::LevelScene(int level, HintSlots hints, setting_panel** panelSlot)
    : level_(level), hints_(hints), panelSlot_(panelSlot) {}

Hand_Indication* LevelScene::hint(int i) const {
    return hints_.slots[i];
}

setting_panel* LevelScene::panel() const {
    return *panelSlot_;
}

void LevelScene::buildPanelAndHints() {
    // The panel reads how_open while it is built.
    how_open = static_cast<int>(levelRow(level_).panel);
    setting_panel* settings = setting_panel::create();
    *panelSlot_ = settings;
    addChild(settings, kPanelAndHintsZOrder);
    for (int i = 0; i < hints_.count; ++i) {
        Hand_Indication* h = Hand_Indication::create();
        hints_.slots[i] = h;
        addChild(h, kPanelAndHintsZOrder);
    }
}

engine::Sprite* LevelScene::addToolTip() {
    engine::Sprite* tip = engine::Sprite::create("CloseNormal.png");
    tip->setPosition(kParked);
    const ScaleFactors f = scaleFactors();
    tip->setScale(kToolTipFactor * f.x, kToolTipFactor * f.y * ScaleXY);
    addChild(tip, kToolTipZOrder);
    tip->setVisible(false);
    return tip;
}

void LevelScene::handMove(engine::Vec2 from, engine::Vec2 to, float delay, HintStyle style) {
    // The hint takes its arguments in another order than HintStyle holds them: rotation comes
    // before the delay, scale and repeat after it.
    hint(0)->OneWayMove(from, to, style.rotation, delay, style.scale, style.repeat);
}

void LevelScene::handBlink(engine::Vec2 at, float delay, HintStyle style) {
    hint(0)->Blink(at, style.rotation, delay, style.scale, style.repeat);
}

void LevelScene::arrowHint(int slot, engine::Vec2 at, float delay, HintStyle style) {
    hint(slot)->ArrowHint(at, style.rotation, delay, style.scale, style.repeat);
}

void LevelScene::hideAllArrows() {
    for (int i = 0; i < hints_.count; ++i) hint(i)->HideArrow();
}

// Covers only what releases share: isDragging and the item that was held are left to the caller.
void LevelScene::letGo(engine::Sprite* probe) {
    engine::Audio::instance().stopAllEffects();
    panel()->Show_Panal();
    inputOffFor(kRestAfterRelease);
    probe->setPosition(kParked);
    hideAllArrows();
}

// The flag and the stored key are set at once, and only the sparkle waits for sparkleDelay; code
// that polls isLevel_Done, such as the dish autoplay, need not allow for that delay.
void LevelScene::markLevelDone(float sparkleDelay) {
    isLevel_Done[level_] = true;
    engine::Director::instance().store().setBool(levelDoneKey(level_), true);
    hint(0)->Particle(kLevelEndSparkleAt, sparkleDelay, true);
    panel()->OpenSetting_Pannal();
}
