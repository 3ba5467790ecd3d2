#pragma once

#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"
#include "game/shared/screen_layer.h"

class Hand_Indication;
class setting_panel;

// This scene's slots, filled while it is built, the way a cleaning scene fills its own.
extern setting_panel* stn_PanelTest;
extern Hand_Indication* hnd_PanelTest[3];

// A stand-in for a cleaning scene: a full-window background, then the panel and three hint
// layers above it at z-order 100, on the common screen skeleton. It remembers every touch that
// reaches its own handler, so tests can tell which taps the panel's menus took.
class Panel_Test_Scene : public ScreenLayer {
  public:
    static engine::Scene* createScene();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onBackKey() override { ++backKeysReceived; }

    static constexpr const char* kBackgroundPicture = "PT_Background.png";

    engine::Sprite* background = nullptr;
    std::vector<engine::Vec2> touchesReceived;
    int backKeysReceived = 0;
};
