/*
 * Builds the title screen from sprites whose entrances and idle hops run as actions, then sends
 * each touch to the first sprite it hits. Play, rate and more apps switch touch off when pressed,
 * and the end of the press animation switches it on again or changes the scene; the back key uses
 * a timer for the same purpose. The sound button leaves touch on and flips the shared isMusic
 * flag, which also picks its picture whenever the screen is built again.
 */
#include "game/screens/Main_Screen.h"

#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/random.h"
#include "engine/core/platform/store.h"
#include "engine/core/scene/action.h"
#include "game/scenes/opacity.h"
#include "game/screens/Level_Screen.h"
#include "game/services/BridgeClass.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "game/shared/scale_rule.h"
#include "game/shared/screen_actions.h"
#include "game/shared/screen_layer.h"

namespace {

// After the exit prompt has been asked for: if the player stays, the screen must work again.
constexpr float kExitPromptGrace = 1.0f;

constexpr engine::Vec2 kDirtAt[6] = {{909, 16}, {930, 128}, {226, 57},
                                     {634, 91}, {555, 46},  {931, 213}};
constexpr engine::Vec2 kBeanAt[3] = {{116, 137}, {113, 292}, {66, 47}};

// The whole seconds a button waits before each hop, drawn once per sprite.
double randomPause() {
    return engine::randomInt(2, 3);
}

// Forever: wait d, hop three times in place over 1 s, wait `rest`.
engine::ActionPtr idleBounce(double rest) {
    // With a draw of 3 and a rest of 2, one round lasts 3 + 1 + 2 = 6 s.
    return engine::repeatForever(engine::sequence(
        engine::delayTime(randomPause()), bounceInPlace(1.0, 5, 3), engine::delayTime(rest)));
}

// Tests the bounding rectangle, so a touch on an empty corner of a picture still counts as a hit.
bool contains(const engine::Node* node, engine::Vec2 p) {
    return node->getBoundingBox().containsPoint(p);
}

}  // namespace

engine::Scene* Main_Screen::createScene() {
    return createScreenScene<Main_Screen>("Main_Screen");
}

bool Main_Screen::init() {
    if (!engine::Layer::init()) return false;
    clearLevelMarks();
    buildBackdrop();
    buildTitle();
    buildButtons();
    BridgeClass::scaleAfterAd();
    Tital_Sound();
    finishBuild();
    return true;
}

void Main_Screen::clearLevelMarks() {
    // The write has to come first, so that the read picks up the cleared marks and not the old
    // ones.
    writeLevelFlags(false);
    readLevelFlags();
}

void Main_Screen::buildBackdrop() {
    background = placeSprite(this, "MS_BG.png", {512, 384});

    titleRays = placeSprite(this, "title_rays.png", {682, 638});
    titleRays->setVisible(false);
    titleRays->runAction(engine::sequence(engine::delayTime(3), engine::show()));
    // Half a turn every 2 s, repeated as often as a 32-bit count allows: about 272 years, in
    // effect for ever. It runs beside the 3 s wait, so the rays are already turning when they
    // appear.
    titleRays->runAction(engine::repeat(engine::rotateBy(2, 180), 4294967295u));
}

void Main_Screen::buildTitle() {
    titleSprite = placeSprite(this, "MS_Title.png", {692, 1500});
    titleSprite->runAction(engine::easeBackOut(engine::moveTo(1, scaled(692, 626))));
    // Both actions start together, but the hop first waits at least 2 s, and by then the 1 s drop
    // has ended.
    titleSprite->runAction(idleBounce(2));

    // Picture numbers start at 1 and the arrays at 0: n = 4 puts MS_Dirt_4.png into titleDirt[3].
    // Beans stop at 3, the size of their arrays.
    for (int n = 1; n <= 6; ++n) {
        titleDirt[n - 1] = placeSprite(this, engine::format("MS_Dirt_%d.png", n), kDirtAt[n - 1]);
        if (n <= 3)
            titleBeans[n - 1] =
                placeSprite(this, engine::format("MS_Bean_%d.png", n), kBeanAt[n - 1]);
    }

    character = placeSprite(this, "MS_Character.png", {358, 382});
    character->runAction(engine::repeatForever(engine::sequence(
        engine::delayTime(2), engine::animate({"MS_Character1.png", "MS_Character.png"}, 0.2))));
}

void Main_Screen::buildButtons() {
    const ScaleFactors f = scaleFactors();

    playButton = placeSprite(this, "MS_Play_Button.png", {695, 367}, 0.0f);
    // Grows to the window's factors and not to 1, so the button ends at the same scaling as the
    // rest of the screen.
    playButton->runAction(engine::sequence(engine::delayTime(0.5),
                                           engine::easeBackInOut(engine::scaleTo(1, f.x, f.y))));
    playButton->runAction(idleBounce(1.5));

    soundButton = placeSprite(this, isMusic == 0 ? "MS_Btn_sound_off.png" : "MS_Btn_sound_on.png",
                              {1500, 280});
    soundButton->runAction(engine::sequence(
        engine::delayTime(1), engine::easeBackInOut(engine::moveTo(1, scaled(833, 280)))));
    soundButton->runAction(idleBounce(1));

    // Starts from the same place as the sound button but half a second later, and slides further
    // left, to 555 instead of 833.
    rateButton = placeSprite(this, "Btn_Rate.png", {1500, 280});
    rateButton->runAction(engine::sequence(
        engine::delayTime(1.5), engine::easeBackInOut(engine::moveTo(1, scaled(555, 280)))));
    rateButton->runAction(idleBounce(2));

    moreAppsButton = placeSprite(this, "Btn_more_app.png", {-200, 715});
    moreAppsButton->runAction(engine::sequence(
        engine::delayTime(1.5), engine::easeBackInOut(engine::moveTo(1, scaled(60, 715)))));
    moreAppsButton->runAction(idleBounce(2));

    sparkle = engine::ParticleSystem::create("toolComplete.plist");
    sparkle->setScale(particleScale());
    // Kept stopped and out of the way until a tap on play moves it to the button and restarts it.
    sparkle->setPosition(kParked);
    sparkle->stopSystem();
    addChild(sparkle, 10);
}

void Main_Screen::Tital_Sound() {
    playEffect("Tital_Sound_QVM.mp3");
}

void Main_Screen::Replace_Screen() {
    engine::Director::instance().replaceScene(Level_Screen::createScene(),
                                              engine::TransitionKind::Fade, 1.0);
}

void Main_Screen::MoreAppCall() {
    BridgeClass::MoreGame();
}

// The branches are tried in order, so where two boxes overlap the earlier one takes the touch.
bool Main_Screen::onTouchBegan(engine::Touch*, engine::Event*) {
    if (contains(playButton, touchPoint)) {
        playEffect("MS_button.mp3");
        playEffect("tool_particle.mp3");
        sparkle->setPosition(playButton->getPosition());
        sparkle->resetSystem();
        // Touch stays off from here on, as the scene is about to be replaced; a second tap would
        // otherwise start a second change.
        Touch_Disable();
        playButton->runAction(pressFeedback([this] { Replace_Screen(); }));
    } else if (contains(soundButton, touchPoint)) {
        soundButton->runAction(pressFeedback());
        Tap_Sound();
        toggleSound();
    } else if (contains(rateButton, touchPoint)) {
        engine::RatePlugin::instance().showPromptNow();
        Tap_Sound();
        Touch_Disable();
        rateButton->runAction(pressFeedback([this] { Touch_Enable(); }));
    } else if (contains(moreAppsButton, touchPoint)) {
        Tap_Sound();
        Touch_Disable();
        // Touch is switched on before the store page opens, so the screen already works when the
        // player comes back.
        moreAppsButton->runAction(pressFeedback([this] {
            Touch_Enable();
            MoreAppCall();
        }));
    } else if (contains(titleSprite, touchPoint) && titleSprite->getOpacity() == kActive) {
        wobbleTitle();
    }
    return true;
}

void Main_Screen::toggleSound() {
    auto& audio = engine::Audio::instance();
    // Sound is silenced through the volumes alone and nothing is stopped. Any value other than 1
    // counts as off here and turns the sound on.
    if (isMusic == 1) {
        isMusic = 0;
        audio.setBackgroundMusicVolume(0);
        audio.setEffectsVolume(0);
        soundButton->setTexture("MS_Btn_sound_off.png");
    } else {
        isMusic = 1;
        audio.setBackgroundMusicVolume(0.3f);
        audio.setEffectsVolume(1.0f);
        soundButton->setTexture("MS_Btn_sound_on.png");
    }
}

// The title's opacity doubles as a busy flag: onTouchBegan lets a tap through only at kActive, so
// taps are ignored for the 3 x 0.5 = 1.5 s of the wobble. The last step must restore kActive, or
// the title would never react again. The scale targets are absolute, so repeated wobbles do not
// add up.
void Main_Screen::wobbleTitle() {
    const ScaleFactors f = scaleFactors();
    titleSprite->setOpacity(kDone);
    Tital_Sound();
    titleSprite->runAction(
        engine::sequence(engine::easeBackOut(engine::scaleTo(0.5, f.x * 1.1f, f.y)),
                         engine::scaleTo(0.5, f.x, f.y * 1.1f), engine::scaleTo(0.5, f.x, f.y),
                         engine::setOpacityNow(kActive)));
}

// Input goes off before the prompt is requested, so a second press cannot request another. The
// call brings back no answer, so the timer restores input whatever the player chose.
void Main_Screen::onBackKey() {
    Touch_Disable();
    setKeyboardEnabled(false);
    BridgeClass::exitGame();
    // A declined prompt returns to this screen; without this nothing would switch input back.
    scheduleOnce(
        [this] {
            Touch_Enable();
            KeyBackOn();
        },
        kExitPromptGrace, "exitPromptDeclined");
}
