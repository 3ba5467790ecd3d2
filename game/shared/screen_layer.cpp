#include "game/shared/screen_layer.h"

#include "engine/core/platform/audio.h"
#include "game/shared/shell_links.h"

void ScreenLayer::KeyBackOn() {
    setKeyboardEnabled(true);
}

void ScreenLayer::Touch_Enable() {
    engine::Director::instance().getEventDispatcher().setEnabled(true);
}

void ScreenLayer::Touch_Disable() {
    engine::Director::instance().getEventDispatcher().setEnabled(false);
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

    auto listener = std::make_shared<engine::TouchListener>();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        storeTouchPoint(t);
        return onTouchBegan(t, e);
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        storeTouchPoint(t);
        onTouchMoved(t, e);
    };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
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

void ScreenLayer::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) onBackKey();
}
