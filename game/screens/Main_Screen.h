#pragma once

#include "engine/core/particles/particle.h"
#include "engine/core/scene/node.h"
#include "game/shared/screen_layer.h"

// The title screen: the title's entrance, play, sound on/off, rate and more apps. Building it
// clears the level marks and makes the bridge the ad listener; its back key asks the Java side
// for the exit prompt.
class Main_Screen : public ScreenLayer {
  public:
    static engine::Scene* createScene();

    Main_Screen() = default;
    bool init() override;

    void Tital_Sound();
    void Replace_Screen();
    void MoreAppCall();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onBackKey() override;

  protected:
    ~Main_Screen() override = default;

  private:
    void clearLevelMarks();
    void buildBackdrop();
    void buildTitle();
    void buildButtons();
    void toggleSound();
    void wobbleTitle();

    engine::Sprite* background = nullptr;
    engine::Sprite* titleRays = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* character = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* rateButton = nullptr;
    engine::Sprite* moreAppsButton = nullptr;
    engine::Sprite* titleDirt[6] = {};
    engine::Sprite* titleBeans[3] = {};
    engine::ParticleSystem* sparkle = nullptr;
};
