/*
 * Runs a column of buttons that unfolds from the settings button and folds back under it. Each
 * button is an item inside a menu of its own: the menus are moved and switched on or off, while
 * the items carry the press animations and pictures. settingsOpen decides what the next settings
 * tap does, and short timers keep taps out while the column moves. The layout comes from how_open,
 * which must be set before create because init reads it only once.
 */
#include "game/services/setting_panel.h"

#include <cmath>
#include <string>

#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/platform.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/render.h"
#include "game/services/BridgeClass.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"
#include "game/shared/screen_actions.h"
#include "game/shared/screen_layer.h"
#include "game/shared/shell_links.h"

namespace {

constexpr const char* kSoundOnPicture = "Btn_sound_on.png";
constexpr const char* kSoundOffPicture = "Btn_sound_off.png";
constexpr const char* kScreenshotFile = "ScreenShot.png";

// Folded place of every button, then the open places of the level-map, sound and share
// buttons, per layout (PanelLayout: along the top, down the left, down the right).
constexpr float kButtonPlaces[kPanelLayoutCount][4][2] = {
    {{60, 698}, {157, 698}, {259, 698}, {363, 698}},
    {{60, 710}, {60, 605}, {60, 500}, {60, 395}},
    {{950, 718}, {950, 618}, {950, 518}, {950, 418}},
};

// Off means volume 0, not stopped: whatever is playing runs on unheard.
void applySoundVolumes(bool on) {
    engine::Audio& audio = engine::Audio::instance();
    audio.setEffectsVolume(on ? 1.0f : 0.0f);
    audio.setBackgroundMusicVolume(on ? 0.3f : 0.0f);
}

}  // namespace

setting_panel* setting_panel::create() {
    return engine::initialised(new setting_panel());
}

bool setting_panel::init() {
    if (!engine::Layer::init()) return false;

    // An out-of-range how_open skips the table below and leaves all four places at the origin.
    // Layout 1 gives x = 60 with y = 710, 605, 500 and 395, before scaling.
    for (auto& p : buttonPos) p = {0, 0};
    if (how_open >= 0 && how_open < kPanelLayoutCount) {
        for (int i = 0; i < 4; ++i)
            buttonPos[i] = scaled(kButtonPlaces[how_open][i][0], kButtonPlaces[how_open][i][1]);
    }

    // Every menu starts folded under the settings button, which is drawn on top.
    auto makeButton = [this](const std::string& picture, int zOrder, void (setting_panel::*onTap)(),
                             engine::MenuItemImage*& item, engine::Menu*& menu) {
        item = engine::MenuItemImage::create(
            picture, picture, [this, onTap](engine::MenuItemImage*) { (this->*onTap)(); });
        scaleToWindow(item);
        menu = engine::Menu::create(item);
        menu->setPosition(buttonPos[0]);
        addChild(menu, zOrder);
    };
    const char* soundPicture = isMusic == 0 ? kSoundOffPicture : kSoundOnPicture;
    makeButton("Btn_setting.png", 100, &setting_panel::settingAction, settingsItem, settingsMenu);
    makeButton("Btn_share.png", 99, &setting_panel::shareAction, shareItem, shareMenu);
    makeButton("Btn_Menu.png", 98, &setting_panel::levelAction, levelItem, levelMenu);
    makeButton(soundPicture, 97, &setting_panel::soundAction, soundItem, soundMenu);
    // A new panel re-applies the current sound setting.
    applySoundVolumes(isMusic != 0);

    enableAllButton();
    // Holds the back key back for the first 2 s, so a press carried over from the previous screen
    // does not leave the level at once.
    scheduleOnce([this] { KeyBackOn(); }, 2.0f, "KeyBackOn");
    return true;
}

void setting_panel::Show_Panal() {
    for (auto* item : {settingsItem, shareItem, levelItem, soundItem}) item->setVisible(true);
}

void setting_panel::Hide_Panal() {
    for (auto* item : {settingsItem, shareItem, levelItem, soundItem}) item->setVisible(false);
}

void setting_panel::OpenSetting_Pannal() {
    // An open column is left as it is, so scenes can call this without folding it by accident.
    if (!settingsOpen) SettingON();
    const ScaleFactors s = scaleFactors();
    levelItem->runAction(engine::repeatForever(engine::sequence(
        engine::scaleTo(1.0, s.x * 0.9f, s.y * 0.9f), engine::scaleTo(1.0, s.x, s.y))));
}

void setting_panel::settingAction() {
    // The settings button takes no tap while its press (or the folding wait) still runs.
    if (settingsItem->getNumberOfRunningActions() > 0) return;
    playTapSound();
    // Switched off before either branch; both SettingON and SettingOFF schedule the timer that
    // switches it on again.
    disble_setting(0);
    if (!settingsOpen)
        SettingON();
    else
        SettingOFF();
}

void setting_panel::SettingON() {
    settingsOpen = true;
    disbleAllButton();
    // Also drops the wait of a fold still in progress, whose callback would otherwise switch off
    // the buttons being unfolded now.
    settingsItem->stopAllActions();
    settingsItem->runAction(scalePress(1.1f, 0.1));
    const std::pair<engine::Menu*, int> moves[] = {{levelMenu, 1}, {soundMenu, 2}, {shareMenu, 3}};
    for (auto [menu, place] : moves)
        menu->runAction(engine::easeBounceOut(engine::moveTo(0.5, buttonPos[place])));
    // The move takes 0.5 s, so at 0.6 s the buttons have come to rest before they accept taps.
    scheduleOnce([this] { enable_setting(0); }, 0.6f, "enable_setting");
    scheduleOnce([this] { enableAllButton(); }, 0.6f, "enableAllButton");
}

void setting_panel::SettingOFF() {
    settingsOpen = false;
    settingsItem->stopAllActions();
    // A still wait (a turn by 0 degrees) keeps the button busy for 0.7 s, then the folded
    // buttons are switched off once more.
    settingsItem->runAction(engine::sequence(engine::rotateBy(0.7, 0),
                                             engine::callFunc([this] { disbleAllButton(); })));
    disbleAllButton();
    settingsItem->runAction(scalePress(1.1f, 0.1));
    for (engine::Menu* menu : {levelMenu, soundMenu, shareMenu})
        menu->runAction(engine::easeBackIn(engine::moveTo(0.5, buttonPos[0])));
    // The menu takes taps again at 0.6 s, but the wait above lasts until 0.7 s: a tap at 0.65 s
    // reaches settingAction and is dropped there. The other three menus stay off until the next
    // SettingON.
    scheduleOnce([this] { enable_setting(0); }, 0.6f, "enable_setting");
}

void setting_panel::soundAction() {
    playTapSound();
    soundItem->runAction(scalePress(0.9f, 0.1));
    // The size is saved before the picture changes and put back afterwards, so the button keeps
    // its size whichever picture it shows.
    const engine::Size keep = soundItem->getContentSize();
    const bool turnOn = isMusic == 0;
    soundItem->setNormalImage(turnOn ? kSoundOnPicture : kSoundOffPicture);
    soundItem->setContentSize(keep);
    applySoundVolumes(turnOn);
    // Stored as 0 or 1 only, since Main_Screen tests for exactly 1 when it toggles.
    isMusic = turnOn ? 1 : 0;
}

void setting_panel::shareAction() {
    playTapSound();
    shareItem->runAction(scalePress(0.9f, 0.1));

    const engine::Size win = engine::Director::instance().getWinSize();
    engine::RenderTexture* target = engine::RenderTexture::create(
        static_cast<int>(std::floor(win.width)), static_cast<int>(std::floor(win.height)));

    // The picture is taken at full height: no banner strip, and nothing moves meanwhile.
    engine::Node* sceneLayer = getParent();
    if (sceneLayer) {
        // Paused until ShareDelay resumes it, so the timer set at the end of this method has to be
        // scheduled on every path.
        sceneLayer->pause();
        sceneLayer->setScaleY(1.0f);
    }
    target->begin();
    // The panel is hidden just for the drawing pass, which keeps its buttons out of the picture.
    setVisible(false);
    target->visit(engine::Director::instance().getRunningScene());
    target->end();
    setVisible(true);

    // Without a renderer nothing is written; the share request still goes out.
    target->saveToFile(kScreenshotFile);
    // The full path serves the log line alone; the share request passes the bare file name.
    const std::string path = engine::Platform::instance().writablePath() + kScreenshotFile;
    engine::log("File path ::  %s", path.c_str());
    scheduleOnce([this] { ShareDelay(); }, 0.1f, "ShareDelay");
}

void setting_panel::ShareDelay() {
    // Ends the pause begun in shareAction before the request goes out, so the scene is running
    // again whatever the activity does.
    if (engine::Node* sceneLayer = getParent()) sceneLayer->resume();
    BridgeClass::ShareMyImage();
}

void setting_panel::levelAction() {
    // Must come before the tap sound, which would be cut off too if the order were reversed.
    engine::Audio::instance().stopAllEffects();
    disbleAllButton();
    playTapSound();
    // The scene changes only after the press animation has finished, and the buttons are already
    // off, so a second tap cannot queue another change.
    levelItem->runAction(
        engine::sequence(scalePress(0.9f, 0.1), engine::callFunc([this] { replace_level(); })));
}

void setting_panel::replace_level() {
    // With no map scene to show, the running level simply stays. There is no fade here, unlike on
    // the back key.
    if (engine::Scene* map = createLevelMapScene()) engine::Director::instance().replaceScene(map);
}

// The elapsed time is ignored here and in disble_setting; callers pass 0.
void setting_panel::enable_setting(float) {
    settingsMenu->setEnabled(true);
}

void setting_panel::disble_setting(float) {
    settingsMenu->setEnabled(false);
}

// The settings menu is left out on purpose of both loops: it has its own pair of switches, as it
// must stay usable while the others are folded away.
void setting_panel::enableAllButton() {
    for (engine::Menu* menu : {levelMenu, soundMenu, shareMenu}) menu->setEnabled(true);
}

void setting_panel::disbleAllButton() {
    for (engine::Menu* menu : {levelMenu, soundMenu, shareMenu}) menu->setEnabled(false);
}

void setting_panel::KeyBackOn() {
    setKeyboardEnabled(true);
}

void setting_panel::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    // Switched off first, so pressing again during the 1 s fade cannot start a second scene
    // change.
    setKeyboardEnabled(false);
    // A tool's looping sound must not play on over the level map.
    engine::Audio::instance().stopAllEffects();
    if (engine::Scene* map = createLevelMapScene())
        engine::Director::instance().replaceScene(map, engine::TransitionKind::Fade, 1.0);
}
