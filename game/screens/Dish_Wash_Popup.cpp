/*
 * Builds the chooser between the machine and the hand wash and turns a tap into a scene change.
 * init slides three buttons in from a table and adds a hidden sparkle. A tap on a wash button
 * marks it with an opacity and starts a press pulse, and the callback of that pulse reads the mark
 * to pick the scene. The home button and the back key lead to the level map instead.
 */
#include "game/screens/Dish_Wash_Popup.h"

#include "engine/core/platform/audio.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "game/scenes/dishes/Hand_Dishwash.h"
#include "game/scenes/dishes/Machine_Dishwash.h"
#include "game/scenes/opacity.h"
#include "game/screens/Level_Screen.h"
#include "game/shared/scale_rule.h"
#include "game/shared/screen_actions.h"
#include "game/shared/screen_layer.h"

using engine::Sprite;
using engine::Vec2;

namespace {

// The three buttons slide in from off screen while input is still off.
struct SlideIn {
    // A pointer to member, so one static table serves every instance of the screen: init stores
    // each new sprite in the field its row names.
    Sprite* Dish_Wash_Popup::*field;
    const char* picture;
    Vec2 from;
    Vec2 to;
    double seconds;
    engine::Ease ease;
};
}  // namespace

engine::Scene* Dish_Wash_Popup::createScene() {
    return createScreenScene<Dish_Wash_Popup>("Dish_Wash_Popup");
}

bool Dish_Wash_Popup::init() {
    if (!engine::Layer::init()) return false;
    using E = engine::Ease;
    // clang-format off
    static const SlideIn kButtons[] = {
        {&Dish_Wash_Popup::machineBtn, "DP_MACHINE_WASH.png", {-500, 501}, {265, 501}, 1.0, E::BackInOut},
        {&Dish_Wash_Popup::handBtn,    "DP_HAND_WASH.png",    {1600, 233}, {778, 233}, 1.0, E::BackInOut},
        {&Dish_Wash_Popup::menuBtn,    "Btn_Menu.png",        {1600, 700}, {954, 700}, 0.5, E::BounceInOut},
    };
    // clang-format on
    background = placeSprite(this, "DP_bg.png", {0, 0});
    background->setPosition(centrePoint());
    for (const SlideIn& b : kButtons) {
        Sprite* s = placeSprite(this, b.picture, b.from);
        // Only the end point goes through scaled() here; the start point is handed to placeSprite
        // as the table has it. The home button travels from x 1600 to 954 in 0.5 seconds, the wash
        // buttons take 1 second.
        s->runAction(engine::eased(b.ease, engine::moveTo(b.seconds, scaled(b.to))));
        this->*b.field = s;
    }
    choiceSparkle = engine::ParticleSystem::create("toolComplete.plist");
    choiceSparkle->setPosition(kParked);
    choiceSparkle->setScale(particleScale());
    choiceSparkle->stopSystem();
    addChild(choiceSparkle, 10);
    finishBuild();
    return true;
}

void Dish_Wash_Popup::Replace_Screen() {
    // Only the machine button is tested, so anything but a marked machine button opens the hand
    // wash.
    engine::Scene* next = machineBtn->getOpacity() == kDone ? Machine_Dishwash::createScene()
                                                            : Hand_Dishwash::createScene();
    engine::Director::instance().replaceScene(next, engine::TransitionKind::Fade, 1.0);
}

void Dish_Wash_Popup::Replace_Home() {
    engine::Director::instance().replaceScene(Level_Screen::createScene(),
                                              engine::TransitionKind::Fade, 1.0);
}

bool Dish_Wash_Popup::onTouchBegan(engine::Touch*, engine::Event*) {
    // One tap takes one button at most (home, then machine, then hand), so pictures whose
    // boxes overlap never start two pulses and two scene changes.
    if (menuBtn->getBoundingBox().containsPoint(touchPoint)) {
        Tap_Sound();
        Touch_Disable();
        menuBtn->runAction(pressFeedback([this] { Replace_Home(); }));
        return true;
    }
    for (Sprite* choice : {machineBtn, handBtn}) {
        // A button must be hit, at rest and still unmarked; one that is sliding or pulsing is
        // passed over.
        if (choice->getBoundingBox().containsPoint(touchPoint) &&
            choice->getNumberOfRunningActions() == 0 && choice->getOpacity() == kActive) {
            choose(choice);
            return true;
        }
    }
    return true;
}

void Dish_Wash_Popup::choose(Sprite* choice) {
    // Input stays off until the chosen scene switches it on by its own build.
    Touch_Disable();
    // Must be set before the pulse ends, because Replace_Screen reads it then.
    choice->setOpacity(kDone);
    Tap_Sound();
    playEffect("tool_particle.mp3");
    choiceSparkle->setPosition(choice->getPosition());
    choiceSparkle->resetSystem();
    choice->runAction(pressFeedback([this] { Replace_Screen(); }));
}

void Dish_Wash_Popup::onBackKey() {
    // Both inputs go off first, so a second key press or a tap cannot start another change during
    // the fade.
    Touch_Disable();
    setKeyboardEnabled(false);
    Replace_Home();
}
