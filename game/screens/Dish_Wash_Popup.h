#pragma once

#include "engine/core/particles/particle.h"
#include "engine/core/scene/node.h"
#include "game/shared/screen_layer.h"

// The dish-washing place of the level map: a choice between washing in the machine and by
// hand, and a home button back to the map. The tapped choice is marked by its opacity (250),
// which is how Replace_Screen knows what to open.
class Dish_Wash_Popup : public ScreenLayer {
  public:
    static engine::Scene* createScene();

    Dish_Wash_Popup() = default;
    bool init() override;

    void Replace_Screen();
    void Replace_Home();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onBackKey() override;

    // --- what the chooser shows, for the demo and the tests ---
    const engine::Sprite* machineButton() const { return machineBtn; }
    const engine::Sprite* handButton() const { return handBtn; }
    const engine::Sprite* homeButton() const { return menuBtn; }
    const engine::ParticleSystem* sparkle() const { return choiceSparkle; }

  protected:
    ~Dish_Wash_Popup() override = default;

  private:
    void choose(engine::Sprite* choice);

    engine::Sprite* background = nullptr;
    engine::Sprite* machineBtn = nullptr;
    engine::Sprite* handBtn = nullptr;
    engine::Sprite* menuBtn = nullptr;
    engine::ParticleSystem* choiceSparkle = nullptr;
};
