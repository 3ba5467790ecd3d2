#pragma once

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/input.h"
#include "engine/core/scene/menu.h"
#include "engine/core/scene/node.h"

// The in-level button column: settings, and unfolding out of it the level map, sound and
// share buttons. Each cleaning scene owns one, above its content at z-order 100.
class setting_panel : public engine::Layer {
  public:
    static setting_panel* create();
    bool init() override;

    // Called by the scenes.
    void Show_Panal();
    void Hide_Panal();
    void OpenSetting_Pannal();

    // Button callbacks and helpers.
    void settingAction();
    void SettingON();
    void SettingOFF();
    void soundAction();
    void shareAction();
    void ShareDelay();
    void levelAction();
    void replace_level();
    void enable_setting(float elapsed);
    void disble_setting(float elapsed);
    void enableAllButton();
    void disbleAllButton();
    void KeyBackOn();

    engine::Vec2 buttonPos[4];
    engine::MenuItemImage* settingsItem = nullptr;
    engine::Menu* settingsMenu = nullptr;
    engine::MenuItemImage* shareItem = nullptr;
    engine::Menu* shareMenu = nullptr;
    engine::MenuItemImage* levelItem = nullptr;
    engine::Menu* levelMenu = nullptr;
    engine::MenuItemImage* soundItem = nullptr;
    engine::Menu* soundMenu = nullptr;
    bool settingsOpen = false;

  protected:
    setting_panel() = default;
    void onKeyReleased(engine::KeyCode key) override;
};
