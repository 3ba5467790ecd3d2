#pragma once

#include <vector>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/node.h"
#include "game/shared/globals.h"
#include "game/shared/screen_layer.h"

// The map of the house: six level icons (dirty, or clean once the level is done), a home
// button, and the interstitial ad each time the map opens.
class Level_Screen : public ScreenLayer {
  public:
    static engine::Scene* createScene();

    Level_Screen() = default;
    bool init() override;

    void FullAds();
    void Replace_Home();
    void Replace_Screen();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onBackKey() override;

  protected:
    ~Level_Screen() override = default;

  private:
    void buildBackdrop();
    void buildIcons();
    void buildForeground();
    void chooseIcon(int n);

    engine::Sprite* sky = nullptr;
    engine::Sprite* greenBackground = nullptr;
    engine::Sprite* house = nullptr;
    engine::Sprite* foreground = nullptr;
    engine::Sprite* leftBush = nullptr;
    engine::Sprite* rightBush = nullptr;
    engine::Sprite* homeButton = nullptr;
    // levelIcons[n - 1] is icon n, for level index n - 1.
    std::vector<engine::Sprite*> levelIcons;
    engine::ParticleSystem* sparkle = nullptr;
};
