/*
 * Builds a small scene that hosts the settings panel and its hint layers, and records the touches
 * that get through to it. The global slots are refilled on each build, so they refer to the scene
 * built last.
 */
#include "tests/game/support/panel_host_scene.h"

#include "engine/core/platform/assets.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/scale_rule.h"

setting_panel* stn_PanelTest = nullptr;
Hand_Indication* hnd_PanelTest[3] = {};

engine::Scene* Panel_Test_Scene::createScene() {
    return createScreenScene<Panel_Test_Scene>("Panel_Test_Scene");
}

bool Panel_Test_Scene::init() {
    if (!engine::Layer::init()) return false;

    stn_PanelTest = setting_panel::create();
    addChild(stn_PanelTest, 100);
    // The loop variable is a reference to the pointer, so each assignment lands in the global
    // array itself.
    for (auto*& slot : hnd_PanelTest) {
        slot = Hand_Indication::create();
        addChild(slot, 100);
    }

    // The scene's own picture covers the window, so a share shows something besides the panel.
    engine::Assets::instance().setManifestSize(kBackgroundPicture, {1024, 768});
    background = engine::Sprite::create(kBackgroundPicture);
    background->setPosition(centrePoint());
    scaleToWindow(background);
    // Z-order 0 draws the background beneath the panel although it is added last.
    addChild(background, 0);

    finishBuild();
    return true;
}

bool Panel_Test_Scene::onTouchBegan(engine::Touch*, engine::Event*) {
    touchesReceived.push_back(touchPoint);
    return true;
}
