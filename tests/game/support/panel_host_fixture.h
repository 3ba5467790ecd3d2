#pragma once

#include "engine/core/scene/director.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/panel_host_scene.h"

// Opens the panel's host scene the way the level map opens a level: built while the engine
// runs, then made the running scene.
class PanelHostTest : public GameTest {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void openHostScene() {
        if (!runningScene()) showScene(engine::Scene::create());
        engine::Director::instance().replaceScene(Panel_Test_Scene::createScene());
        host().frame();
    }
    // The host scene, once input has been switched on for it.
    void openHostSceneReady() {
        openHostScene();
        wait(1.0);
    }
    Panel_Test_Scene& hostScene() { return *runningScreen<Panel_Test_Scene>(); }
};
