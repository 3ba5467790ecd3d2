/*
 * Gives every screen its touch, back-key and scaling behaviour. finishBuild installs one listener
 * that passes each touch through touchBegins, ignores and touchEnds before a screen's own handler
 * sees it. carrier_ and ignored_ hold the state between touches, so that one finger alone moves
 * and releases a held item.
 */
#include "game/shared/screen_layer.h"

#include <algorithm>

#include "engine/core/platform/audio.h"
#include "game/shared/shell_links.h"

namespace {
// Fingers kept as ignored at once; more than this many resting fingers pass as new touches.
constexpr std::size_t kFingersKept = 10;
}  // namespace

void ScreenLayer::KeyBackOn() {
    setKeyboardEnabled(true);
}

void ScreenLayer::Touch_Enable() {
    engine::Director::instance().getEventDispatcher().setEnabled(true);
}

// Switches the director's dispatcher, not just this layer's listener.
void ScreenLayer::Touch_Disable() {
    engine::Director::instance().getEventDispatcher().setEnabled(false);
    // A lift that arrives while input is off is lost: no finger keeps the carry through it.
    carrier_ = kNoFinger;
}

void ScreenLayer::viewScale() {
    setScaleY(shellViewScale());
}

unsigned playEffect(const char* file, bool loop) {
    return engine::Audio::instance().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void playTapSound() {
    playEffect("tap button.mp3");
}

void ScreenLayer::Tap_Sound() {
    playTapSound();
}

void ScreenLayer::storeTouchPoint(engine::Touch* touch) {
    const engine::Vec2 gl = engine::Director::instance().convertToGL(touch->getLocationInView());
    touchPoint = convertToNodeSpace(gl);
}

void ScreenLayer::finishBuild() {
    scheduleOnce([this] { KeyBackOn(); }, 2.0f, "KeyBackOn");
    setAnchorPoint({0.5f, 1.0f});
    viewScale();
    scheduleUpdate([this](float) { viewScale(); }, "viewScale");

    ignored_.reserve(kFingersKept);
    auto listener = std::make_shared<engine::TouchListener>();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        // Must run before ignores(), which would otherwise judge the new touch by what its id
        // meant earlier.
        touchBegins(t->getId());
        // Claimed although ignored, so that its end still arrives and touchEnds can forget the id.
        if (ignores(t)) return true;
        storeTouchPoint(t);
        const bool claimed = onTouchBegan(t, e);
        // Asked after the handler, since the handler is what takes the item.
        if (holdsSomething()) carrier_ = t->getId();
        return claimed;
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        if (ignores(t)) return;
        storeTouchPoint(t);
        onTouchMoved(t, e);
    };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
        // Asked before touchEnds, which forgets the id; the other way round, an ignored finger's
        // lift would reach the handler as a release.
        const bool ignored = ignores(t);
        touchEnds(t->getId());
        if (ignored) return;
        storeTouchPoint(t);
        onTouchEnded(t, e);
    };
    engine::Director::instance().getEventDispatcher().addTouchListener(listener, this);

    inputOffFor(1.0f);
}

void ScreenLayer::inputOffFor(float seconds) {
    Touch_Disable();
    scheduleOnce([this] { Touch_Enable(); }, seconds, "Touch_Enable");
}

// A finger that comes down is a new touch: whatever its id meant before is over.
void ScreenLayer::touchBegins(int id) {
    if (id == carrier_) carrier_ = kNoFinger;
    std::erase(ignored_, id);
    // The screen may have let go without the carrier lifting; a stale carrier would block this new
    // finger.
    if (carrier_ != kNoFinger && !holdsSomething()) carrier_ = kNoFinger;  // nothing to carry
    // If finger 0 carries when finger 1 lands, 1 is listed here and stays ignored after 0 lifts,
    // until it lifts itself.
    if (carrier_ != kNoFinger && ignored_.size() < kFingersKept) ignored_.push_back(id);
}

void ScreenLayer::touchEnds(int id) {
    if (id == carrier_) carrier_ = kNoFinger;
    std::erase(ignored_, id);
}

bool ScreenLayer::ignores(const engine::Touch* touch) const {
    const int id = touch->getId();
    if (carrier_ != kNoFinger && id != carrier_) return true;
    return std::find(ignored_.begin(), ignored_.end(), id) != ignored_.end();
}

void ScreenLayer::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) onBackKey();
}
