/*
 * Shows the level map and opens the level whose icon is tapped. init stacks the backdrop, one icon
 * per level row and the foreground in that order, then schedules the ad call. A tap stores the
 * row's index in selectedLevel and starts a press pulse, whose callback builds that level's scene.
 * The icon list and the level table must therefore stay in the same order.
 */
#include "game/screens/Level_Screen.h"

#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/platform.h"
#include "engine/core/scene/action.h"
#include "game/scenes/opacity.h"
#include "game/screens/Main_Screen.h"
#include "game/services/BridgeClass.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "game/shared/scale_rule.h"
#include "game/shared/screen_actions.h"
#include "game/shared/screen_layer.h"

engine::Scene* Level_Screen::createScene() {
    return createScreenScene<Level_Screen>("Level_Screen");
}

bool Level_Screen::init() {
    if (!engine::Layer::init()) return false;
    buildBackdrop();
    buildIcons();
    buildForeground();
    scheduleOnce([this] { FullAds(); }, 0.0f, "FullAds");
    finishBuild();
    return true;
}

void Level_Screen::buildBackdrop() {
    sky = placeSprite(this, "LS_Sky.png", {512, 384});
    greenBackground = placeSprite(this, "LS_GreenBG.png", {512, 384});
    house = placeSprite(this, "MS_house.png", {512, 384});
}

void Level_Screen::buildIcons() {
    for (const LevelRow& row : levelRows()) {
        // The done flag is looked up by the row's own level number, not by its position in the
        // table, and picks the clean or the dirty picture.
        const char* picture = isLevel_Done[row.level] ? row.cleanIcon : row.dirtyIcon;
        levelIcons.push_back(placeSprite(this, picture, row.icon));
        levelIcons.back()->setOpacity(kActive);
    }
}

void Level_Screen::buildForeground() {
    foreground = placeSprite(this, "LS_up.png", {513, 89});
    leftBush = placeSprite(this, "LS_bush_front.png", {155, 96});
    rightBush = placeSprite(this, "LS_bush_front.png", {869, 96});
    // Both bushes use one picture; the negative x scale mirrors the right one and keeps its width.
    rightBush->setScaleX(-scaleFactors().x);

    homeButton = placeSprite(this, "Home.png", {-200, 700});
    homeButton->runAction(engine::easeBounceInOut(engine::moveTo(0.5, scaled(70, 700))));
    // Runs beside the slide-in: the 1 second delay lets the 0.5 second slide finish before the
    // first bounce. As it repeats forever, this button always has a running action, so the idle
    // test used for the icons would never pass for it.
    homeButton->runAction(
        engine::repeatForever(engine::sequence(engine::delayTime(1), bounceInPlace(1.0, 5, 2))));

    sparkle = engine::ParticleSystem::create("toolComplete.plist");
    sparkle->setScale(particleScale());
    sparkle->setPosition(kParked);
    sparkle->stopSystem();
    addChild(sparkle, 10);
}

void Level_Screen::FullAds() {
    BridgeClass::admobFullAd();
}

void Level_Screen::Replace_Home() {
    engine::Director::instance().replaceScene(Main_Screen::createScene(),
                                              engine::TransitionKind::Fade, 1.0);
}

void Level_Screen::Replace_Screen() {
    how_open = 1;
    // The index is checked before the row is read. A row without a create function opens nothing,
    // and how_open is then left at 1.
    if (!isLevelIndex(selectedLevel) || !levelRow(selectedLevel).create) return;
    const LevelRow& row = levelRow(selectedLevel);
    // The in-level panel reads how_open while the level's scene is being built.
    how_open = static_cast<int>(row.panel);
    engine::Scene* scene = row.create();
    engine::Director::instance().replaceScene(scene, engine::TransitionKind::CrossFade, 1.0);
}

bool Level_Screen::onTouchBegan(engine::Touch*, engine::Event*) {
    if (homeButton->getBoundingBox().containsPoint(touchPoint)) {
        Tap_Sound();
        Touch_Disable();
        homeButton->runAction(pressFeedback([this] { Replace_Home(); }));
    }
    // n counts from 1 while the list and the table count from 0: the third icon is n = 3,
    // levelIcons[2] and selectedLevel 2.
    for (int n = 1; n <= static_cast<int>(levelIcons.size()); ++n) {
        engine::Sprite* icon = levelIcons[n - 1];
        // An icon already pressing cannot start its level twice.
        if (!icon->getBoundingBox().containsPoint(touchPoint) ||
            icon->getNumberOfRunningActions() > 0)
            continue;
        // Every icon is built active today; the message is the map's rule for a locked level.
        if (isActive(icon)) {
            chooseIcon(n);
        } else {
            engine::Platform::instance().messageBox(
                "To unlock this Level, Complete the previous Level.😌", "Alert!");
        }
    }
    return true;
}

void Level_Screen::chooseIcon(int n) {
    engine::Sprite* icon = levelIcons[n - 1];
    Tap_Sound();
    playEffect("tool_particle.mp3");
    sparkle->setPosition(icon->getPosition());
    sparkle->resetSystem();
    // Set before the pulse starts, since Replace_Screen takes no argument and finds its row
    // through this value.
    selectedLevel = n - 1;
    icon->runAction(pressFeedback([this] { Replace_Screen(); }));
}

void Level_Screen::onBackKey() {
    Touch_Disable();
    setKeyboardEnabled(false);
    Replace_Home();
}
