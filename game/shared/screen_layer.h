#pragma once

#include <string>
#include <vector>

#include "engine/core/platform/asset_uses.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/input.h"
#include "engine/core/scene/node.h"

// The skeleton every screen shares: top-centre anchor squeezed by the banner rule every
// frame, one touch listener bound to the three touch handlers, input off for the first
// second and the back key from the second second.
class ScreenLayer : public engine::Layer {
  public:
    void KeyBackOn();
    void Touch_Enable();
    void Touch_Disable();
    // Input off now and back on `seconds` later through the one-shot "Touch_Enable" (a new
    // screen's first second, the gap after each release of a held item).
    void inputOffFor(float seconds);
    void viewScale();
    void Tap_Sound();

    // The last touch location, in this layer's own coordinates.
    engine::Vec2 touchPoint;

    // Every screen claims every touch.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) { return true; }
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) {}
    // The Android back key, once key handling is on. Other keys never arrive here.
    virtual void onBackKey() {}
    // Whether the screen holds something a finger took (an item, a tool): while it does, that
    // finger alone carries and releases it.
    virtual bool holdsSomething() const { return false; }

  protected:
    ScreenLayer() = default;
    // The common tail of building a screen: the back key after 2.0 s, anchor (0.5, 1.0),
    // viewScale now and every frame, the touch listener, input off with Touch_Enable after
    // 1.0 s.
    void finishBuild();
    void onKeyReleased(engine::KeyCode key) final;

  private:
    void storeTouchPoint(engine::Touch* touch);
    // The carrying finger: the one whose touch took what the screen holds. Every other finger
    // is ignored until it lifts, and so is a finger that came down meanwhile, for as long as it
    // stays down. Small children rest a palm or a second finger on the glass.
    bool ignores(const engine::Touch* touch) const;
    void touchBegins(int id);
    void touchEnds(int id);
    int carrier_ = kNoFinger;
    std::vector<int> ignored_;
    static constexpr int kNoFinger = -1;
};

// A sound effect at the game's one pitch, pan and gain; its id for stopping it.
unsigned playEffect(const char* file, bool loop = false);
// "tap button.mp3" once: every screen's and the panel's button sound.
void playTapSound();

// Two-stage creation wrapped in a new scene named after the screen class. A layer whose build
// fails is destroyed and the scene stays empty.
template <typename T>
engine::Scene* createScreenScene(const char* className) {
    engine::Scene* scene = engine::Scene::create();
    scene->setName(className);
    const engine::AssetUses::Building building(className);
    if (T* layer = engine::initialised(new T())) scene->addChild(layer);
    return scene;
}

// The running scene's screen layer of type T, if that is what runs.
template <typename T>
T* runningScreen() {
    engine::Scene* s = engine::Director::instance().getRunningScene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front());
}
