/*
 * Runs washing eight dirty plates by hand, one at a time, through six steps kept in washStep. A
 * touch looks up the row of the current step, checks that its source lies under the finger and is
 * ready, and calls that row's take; moves and the lift then go to the same row's carry and
 * release. Opacity doubles as state: a source marked as needing readiness can be taken only at
 * exactly kActive. Steps end either in a release, in the scrubbing itself, or later in an action
 * or timer callback, and each ending arms the next source. After step 6 plateIndex moves on and
 * the cycle starts again.
 */
#include "game/scenes/dishes/Hand_Dishwash.h"

#include <algorithm>

#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/random.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "game/scenes/opacity.h"
#include "game/services/BridgeClass.h"
#include "game/services/Hand_Indication.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"
#include "game/shared/screen_actions.h"

using engine::Sprite;
using engine::Vec2;

namespace {
// Where each plate lies on the stack and stands in the basket, in design points.
struct PlatePlace {
    Vec2 stack;
    Vec2 basket;
};
// clang-format off
constexpr PlatePlace kPlatePlaces[Hand_Dishwash::kPlateCount] = {
    {{ 92, 518}, {914, 218}},
    {{103, 501}, {919, 252}},
    {{ 60, 477}, {922, 282}},
    {{ 69, 459}, {932, 303}},
    {{ 99, 460}, {935, 328}},
    {{145, 253}, {941, 360}},
    {{113, 253}, {947, 381}},
    {{ 90, 218}, {949, 403}},
};
// clang-format on
constexpr int kPlateVariants = 3;
// Measured in the plate's own space, because the dirt is added as a child of the plate; the
// stacked plates and the washing plate share it.
constexpr Vec2 kDirtOnPlate{136, 91};

// The soap drop's fall and where the bottle pours, in design points.
constexpr Vec2 kDropFrom{512, 499};
constexpr Vec2 kDropTo{498, 388};
constexpr Vec2 kPouringAt{622, 506};
constexpr Vec2 kWaterAt{508, 490};

// The pour: three drops, each raising the soap on the plate by 70.
constexpr int kDrops = 3;
// Starting from an empty puddle, the drops bring its opacity to 70, 140 and 210, which still fits
// in eight bits. A fourth drop would make 280 and wrap round to 24.
constexpr int kPuddlePerDrop = 70;
constexpr float kPouringTilt = -90;

// Scrubbing: each step takes 5 of dirt and soap away; below 11 the plate is clean.
constexpr int kScrubStep = 5;
// Dirt starts at 255, so 48 scrubs leave 255 - 240 = 15 and the 49th leaves 10, the first value
// below this limit.
constexpr int kCleanBelow = 11;
// Only a sponge dropped back at exactly this much dirt points the arrow at the plate again.
constexpr uint8_t kArrowAgainAt = 25;

// While the sponge keeps moving, the wiping sound is started again only after this many seconds; a
// lift clears the wait early.
constexpr float kScrubSoundRest = 4.15f;
constexpr float kBubblesAfterTap = 0.2f;
// Used both for the fade of the bubbles and for the timer that unlocks the red handle, so the two
// end together.
constexpr double kBubbleFade = 2.0;
// As long as the 0.2 s flights that the releases start, so touches stay off while a dropped thing
// is still moving.
constexpr float kInputGapAfterRelease = 0.2f;

constexpr int kHandleBlinks = -5;  // unsigned: in effect for ever, until the next hint

// The subtraction is done in int and floored at 0 before the cast: 3 less 5 gives 0, where plain
// eight-bit arithmetic would wrap to 254.
uint8_t fadedBy(uint8_t opacity, int by) {
    return static_cast<uint8_t>(std::max(0, opacity - by));
}

// Lets one sprite change over at the moment another one arrives: the wait passed in matches the
// length of that other sprite's flight.
engine::ActionPtr thenOpacity(double wait, uint8_t opacity) {
    return engine::sequence(engine::delayTime(wait), engine::setOpacityNow(opacity));
}
// Goes to `to` over 0.2 s and fades away over 0.1 s: a thing in the hand put back.
engine::ActionPtr putBack(Vec2 to) {
    return engine::sequence(engine::moveTo(0.2, to), engine::fadeTo(0.1, kGone));
}
// Waits while the thing in the hand flies back, then fades in at `opacity`.
engine::ActionPtr comeBack(uint8_t opacity) {
    // Takes 0.3 s, the same as putBack, so the resting picture returns as the one in the hand
    // vanishes. With kActive as the goal, the source is refused until the fade has fully ended.
    return engine::sequence(engine::delayTime(0.2), engine::fadeTo(0.1, opacity));
}
}  // namespace

// One row per washing step: the source the player can take (at 255 when `needsReady`), what
// taking it does, and what moving and lifting the finger then do (none for the handles).
struct Hand_Dishwash::WashStep {
    int step;
    // May return null when there is nothing to take; onTouchBegan checks for that before using it.
    Sprite* (Hand_Dishwash::*source)() const;
    bool needsReady;
    // A take that starts a drag must set isDragging itself. The two handle rows leave it false, so
    // their moves and lifts are ignored.
    void (Hand_Dishwash::*take)();
    void (Hand_Dishwash::*carry)();
    // Runs with isDragging already cleared, and is picked by the value washStep has at the lift,
    // not the one it had at the touch.
    void (Hand_Dishwash::*release)();
};

// The table is searched by step number, not indexed, so the rows may stand in any order; a number
// without a row gives null, which the touch handlers check.
const Hand_Dishwash::WashStep* Hand_Dishwash::washStepRow(int step) {
    using H = Hand_Dishwash;
    // clang-format off
    static constexpr WashStep kSteps[] = {
        {1, &H::currentPlate, true,  &H::takePlate,       &H::carryPlate,  &H::dropPlateAtSpot},
        {2, &H::bottleSource, true,  &H::takeBottle,      &H::carryBottle, &H::dropBottle},
        {3, &H::spongeSource, true,  &H::takeSponge,      &H::scrub,       &H::dropSponge},
        {4, &H::blueSource,   true,  &H::turnWaterOn,     nullptr,         nullptr},
        {5, &H::redSource,    true,  &H::turnWaterOff,    nullptr,         nullptr},
        {6, &H::washedSource, false, &H::takeWashedPlate, &H::carryPlate,  &H::dropPlateInBasket},
    };
    // clang-format on
    for (const WashStep& row : kSteps)
        if (row.step == step) return &row;
    return nullptr;
}

engine::Scene* Hand_Dishwash::createScene() {
    return createScreenScene<Hand_Dishwash>("Hand_Dishwash");
}

Hand_Dishwash::Hand_Dishwash()
    : LevelScene(kLevelDishWashing, hintSlots(hnd_Hand_Dishwash, 1), &stn_Hand_Dishwash) {}

// --- building ---

// The scene's build table, in the order the nodes are added. Sprites stand at design points
// through the scale rule (the parked ones far away, unscaled), scaled to the window; the
// other kinds are groups built by their own code.
struct Hand_Dishwash::BuildRow {
    // Sprite rows use all the fields below, Background only the field and the picture, and the
    // other kinds nothing but the kind itself.
    enum class What {
        Background,
        Sprite,
        BasketPlates,
        StackPlates,
        WashDirt,
        Bubbles,
        Water,
        Probe
    };
    What what;
    Sprite* Hand_Dishwash::*field = nullptr;
    const char* picture = nullptr;
    // Compared with kParked by exact value in build(), so a parked row has to use that constant
    // itself.
    Vec2 at{};
    int z = 0;
    uint8_t opacity = kActive;
    Vec2 anchor{0.5f, 0.5f};
};

// Row order matters in two ways: nodes with equal z are drawn in the order they are added, and the
// washing plate must exist before the WashDirt row hangs the dirt on it.
void Hand_Dishwash::build() {
    using H = Hand_Dishwash;
    using W = BuildRow::What;
    constexpr Vec2 kHandle{0.5f, 0};  // the tap handles stand on their bottom edge
    // clang-format off
    static const BuildRow kBuild[] = {
        {W::Background,   &H::background,   "HD_Backgrounds.png"},
        {W::Sprite,       &H::dirtFloor,    "HD_dirtFloor_01.png", {497, 342}, 0,  kGone},
        {W::Sprite,       &H::spongePanel,  "HD_spongepnl.png",    {802, 712}, 0,  kDone},
        {W::Sprite,       &H::soapBottle,   "HD_dishSoap.png",     {959, 631}, 0,  kDone},
        {W::Sprite,       &H::basket,       "HD_basket.png",       {913, 309}},
        {W::BasketPlates},
        {W::StackPlates},
        {W::Sprite,       &H::blueTap,      "DH_Blue.png",         {611, 580}, 0,  kDone, kHandle},
        {W::Sprite,       &H::redTap,       "DH_read.png",         {404, 582}, 0,  kDone, kHandle},
        {W::Sprite,       &H::washPlate,    "HD_DurtPlate_1.png",  {495, 341}, 0,  kGone},
        {W::WashDirt},
        {W::Sprite,       &H::soapPuddle,   "HD_Drop .png",        {504, 342}, 0,  kGone},
        {W::Bubbles},
        {W::Water},
        {W::Sprite,       &H::faucet,       "DH_taps.png",         {507, 603}},
        {W::Sprite,       &H::soapInHand,   "HD_dishSoap1.png",    kParked,    10, kGone},
        {W::Sprite,       &H::soapDrop,     "HD_dishSoapDrop.png", kDropFrom,  10, kGone},
        {W::Sprite,       &H::spongeInHand, "HD_Usesponge.png",    kParked,    10},
        {W::Probe},
    };
    // clang-format on
    for (const BuildRow& r : kBuild) {
        switch (r.what) {
            case W::Background:
                this->*r.field = placeSprite(this, r.picture, {0, 0});
                (this->*r.field)->setPosition(centrePoint());
                break;
            case W::Sprite: {
                Sprite* sprite = placeSprite(this, r.picture, r.at);
                // placeSprite has put the sprite through the scale rule, so the raw parking point
                // is set again afterwards.
                if (r.at == kParked) sprite->setPosition(kParked);
                sprite->setLocalZOrder(r.z);
                sprite->setOpacity(r.opacity);
                // Changing the anchor shifts the picture around its position, so a tap handle's
                // design point is where its bottom edge rests.
                sprite->setAnchorPoint(r.anchor);
                this->*r.field = sprite;
                break;
            }
            case W::BasketPlates:
                buildBasketPlates();
                break;
            case W::StackPlates:
                buildStack();
                break;
            case W::WashDirt:
                washDirt = Sprite::create("HD_dirt.png");
                washDirt->setPosition(scaled(kDirtOnPlate));
                washDirt->setOpacity(kGone);
                washPlate->addChild(washDirt);
                break;
            case W::Bubbles:
                createBubbles(this, bubbles);
                Bubble_Pos();
                break;
            case W::Water:
                tapWater = engine::ParticleSystem::create("HD_fountain.plist");
                tapWater->setPosition(scaled(kWaterAt));
                tapWater->setScale(particleScale());
                // The fountain stays off until turnWaterOn restarts it.
                tapWater->stopSystem();
                addChild(tapWater, 0);
                break;
            case W::Probe:
                // An extra node that follows the sponge while scrubbing; its box, not the sponge
                // picture's, decides what is being scrubbed.
                toolTip = addToolTip();
                break;
        }
    }
}

bool Hand_Dishwash::init() {
    if (!engine::Layer::init()) return false;
    plateIndex = 0;
    washStep = 1;
    // Must come before build(), whose basket and stack groups read these two arrays.
    for (int i = 0; i < kPlateCount; ++i) {
        stackPos[i] = kPlatePlaces[i].stack;
        basketSlotPos[i] = kPlatePlaces[i].basket;
    }

    buildPanelAndHints();
    build();

    // Needs the finished nodes for its two positions. Unlike the later hints, this one is shown
    // without asking hinting().
    handMove(dirtyPlates[0]->getPosition(), washPlate->getPosition(), 0.1f);
    finishBuild();
    return true;
}

void Hand_Dishwash::buildBasketPlates() {
    for (int i = 0; i < kPlateCount; ++i) {
        // Every slot starts hidden with picture 1; dropPlateInBasket swaps in the right picture
        // when a plate lands.
        basketPlates[i] = placeSprite(this, "HD_Plate_1.png", basketSlotPos[i]);
        basketPlates[i]->setOpacity(kGone);
    }
}

void Hand_Dishwash::buildStack() {
    // The top of the stack (plate 0) is added last, so it lies over the others.
    for (int i = kPlateCount - 1; i >= 0; --i) {
        // Gives 1 to 3, for example 7 % 3 + 1 = 2, to match the numbers in the picture names.
        const int variant = static_cast<int>(engine::random32() % kPlateVariants) + 1;
        Sprite* plate =
            placeSprite(this, engine::format("HD_DurtPlate_%d.png", variant), stackPos[i]);
        // Lifts the plates above the z 0 nodes, so a carried one passes over the basket and the
        // washing plate, yet under the tools at z 10.
        plate->setLocalZOrder(2);
        // The tag remembers the variant, from which the washing plate and the basket slot later
        // choose their matching pictures.
        plate->setTag(variant);
        plate->setOpacity(kDone);
        plateDirt[i] = Sprite::create("HD_dirt.png");
        plateDirt[i]->setPosition(scaled(kDirtOnPlate));
        plate->addChild(plateDirt[i]);
        dirtyPlates[i] = plate;
    }
    // Only the top plate can be taken; each later one is armed when the plate before it reaches
    // the basket.
    dirtyPlates[0]->setOpacity(kActive);
}

void Hand_Dishwash::Bubble_Pos() {
    placeBubbles(bubbles);
}

// --- touches ---

bool Hand_Dishwash::onTouchBegan(engine::Touch*, engine::Event*) {
    // After the eighth plate the first step finds no plate and the touch does nothing; the
    // completion panel's own buttons take their touches before the scene sees them.
    if (isDragging) return true;
    const WashStep* row = washStepRow(washStep);
    if (!row) return true;
    // Null once the plates have run out, which the next test turns into a touch without effect.
    Sprite* source = (this->*row->source)();
    if (!source || !source->getBoundingBox().containsPoint(touchPoint)) return true;
    if (row->needsReady && source->getOpacity() != kActive) return true;
    (this->*row->take)();
    return true;
}

void Hand_Dishwash::onTouchMoved(engine::Touch*, engine::Event*) {
    if (!isDragging) return;
    const WashStep* row = washStepRow(washStep);
    if (row && row->carry) (this->*row->carry)();
}

// The order counts: the drag is closed and the old hints are hidden first, because the release may
// move washStep on and show the next hint, which would otherwise be hidden at once.
void Hand_Dishwash::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!isDragging) return;
    engine::Audio::instance().stopEffect(wipeSoundId);
    Sound_Allow();
    engine::Audio::instance().stopAllEffects();
    isDragging = false;
    inputOffFor(kInputGapAfterRelease);
    hint()->HideHand();
    hint()->HideArrow();
    const WashStep* row = washStepRow(washStep);
    if (row && row->release) (this->*row->release)();
}

// --- step 1: the plate to the washing spot ---

void Hand_Dishwash::takePlate() {
    Tap_Sound();
    hint()->HideHand();
    // Cancels the flight back to the stack from a missed drop, which would otherwise pull the
    // plate away from the finger.
    currentPlate()->stopAllActions();
    isDragging = true;
}

void Hand_Dishwash::carryPlate() {
    currentPlate()->setPosition(touchPoint);
}

// The drop counts when the centre of the still hidden washing plate lies inside the carried
// plate's box. On a miss the plate returns to its place with the step unchanged, so it can be
// taken again.
void Hand_Dishwash::dropPlateAtSpot() {
    Sprite* plate = currentPlate();
    if (!plate->getBoundingBox().containsPoint(washPlate->getPosition())) {
        plate->runAction(engine::moveTo(0.2, scaled(stackPos[plateIndex])));
        return;
    }
    washStep = 2;
    // The carried plate flies to the spot and disappears at 0.2 s, just as the washing plate with
    // the same picture and fresh, full dirt appears there. From then on the washing plate stands
    // in for it until step 6.
    plate->runAction(engine::sequence(engine::moveTo(0.2, washPlate->getPosition()),
                                      engine::setOpacityNow(kGone)));
    // The dirt is a node with its own opacity, so it gets its own change at the same moment.
    plateDirt[plateIndex]->runAction(thenOpacity(0.2, kGone));
    washPlate->setTexture(engine::format("HD_DurtPlate_%d.png", plate->getTag()));
    washPlate->runAction(thenOpacity(0.2, kActive));
    washDirt->runAction(thenOpacity(0.2, kActive));
    soapBottle->setOpacity(kActive);
    if (hinting()) handMove(soapBottle->getPosition(), washPlate->getPosition(), 0.2f);
}

// --- step 2: the soap ---

void Hand_Dishwash::takeBottle() {
    Tap_Sound();
    hint()->HideHand();
    isDragging = true;
    soapBottle->setOpacity(kGone);
    soapInHand->setOpacity(kActive);
    soapInHand->setPosition(touchPoint);
}

void Hand_Dishwash::carryBottle() {
    soapInHand->setPosition(touchPoint);
}

void Hand_Dishwash::dropBottle() {
    // Any overlap of the two boxes is enough here, unlike the plate drops, which need a centre
    // point inside.
    if (soapInHand->getBoundingBox().intersectsRect(washPlate->getBoundingBox())) {
        pour();
        return;
    }
    soapInHand->runAction(putBack(soapBottle->getPosition()));
    soapBottle->runAction(comeBack(kActive));
}

// Each drop takes 0.5 s, 0.2 waiting and 0.3 falling, so the pour lasts 1.5 s, and the first wait
// covers the bottle's move into place. The step stays 2 meanwhile, but the resting bottle is at
// kGone, so no second pour can start.
void Hand_Dishwash::pour() {
    soapInHand->runAction(engine::spawn(engine::moveTo(0.2, scaled(kPouringAt)),
                                        engine::rotateTo(0.2, kPouringTilt)));
    auto oneDrop = engine::sequence(
        engine::delayTime(0.2), engine::setOpacityNow(kActive), engine::place(scaled(kDropFrom)),
        engine::spawn(engine::moveTo(0.3, scaled(kDropTo)),
                      engine::callFunc([this] { Drop_Sound(); })),
        engine::setOpacityNow(kGone), engine::callFunc([this] {
            soapPuddle->setOpacity(static_cast<uint8_t>(soapPuddle->getOpacity() + kPuddlePerDrop));
        }));
    soapDrop->runAction(engine::sequence(engine::repeat(std::move(oneDrop), kDrops),
                                         engine::callFunc([this] { Liquid_Drop_Done(); })));
}

void Hand_Dishwash::Drop_Sound() {
    playEffect("Drop.mp3");
}

void Hand_Dishwash::Liquid_Drop_Done() {
    // Brings the puddle from 210 up to full, level with the dirt, so that the two fade together
    // under the sponge.
    soapPuddle->setOpacity(kActive);
    // The bottle flies back still tilted, as it poured.
    soapInHand->runAction(
        engine::sequence(engine::spawn(engine::moveTo(0.2, soapBottle->getPosition()),
                                       engine::rotateTo(0.2, kPouringTilt)),
                         engine::fadeTo(0.1, kGone)));
    // Comes back at rest, not ready: the next plate set on the washing spot arms it again.
    soapBottle->runAction(comeBack(kDone));
    washStep = 3;
    spongePanel->setOpacity(kActive);
    if (hinting()) handMove(spongePanel->getPosition(), washPlate->getPosition(), 0.2f);
}

// --- step 3: the sponge ---

void Hand_Dishwash::takeSponge() {
    Tap_Sound();
    hint()->HideHand();
    isDragging = true;
    spongePanel->setOpacity(kGone);
    spongeInHand->setOpacity(kActive);
    spongeInHand->setPosition(touchPoint);
    // Tests for equality, which works because dirt falls in fives: 46 scrubs leave exactly 255 -
    // 230 = 25.
    if (washDirt->getOpacity() == kArrowAgainAt && hinting())
        arrowHint(0, washPlate->getPosition(), 0.1f);
}

void Hand_Dishwash::scrub() {
    spongeInHand->setPosition(touchPoint);
    toolTip->setPosition(spongeInHand->getPosition());
    Spoomch_Chk();
    if (wipeSoundBusy) return;
    wipeSoundBusy = true;
    wipeSoundId = playEffect("Toilet Cleaning Brush.mp3");
    scheduleOnce([this] { Sound_Allow(); }, kScrubSoundRest, "Sound_Allow");
}

void Hand_Dishwash::Sound_Allow() {
    wipeSoundBusy = false;
}

// Progress is counted in moves, not distance: every move with the probe over the plate takes one
// step off dirt and soap alike. Once the dirt is gone further calls do nothing, so a plate is
// finished only once.
void Hand_Dishwash::Spoomch_Chk() {
    if (!washPlate->getBoundingBox().intersectsRect(toolTip->getBoundingBox())) return;
    if (washDirt->getOpacity() == kGone) return;
    hint()->HideArrow();
    washDirt->setOpacity(fadedBy(washDirt->getOpacity(), kScrubStep));
    soapPuddle->setOpacity(fadedBy(soapPuddle->getOpacity(), kScrubStep));
    revealBubblesUnder(bubbles, toolTip->getBoundingBox());
    if (washDirt->getOpacity() >= kCleanBelow) return;
    plateClean();
}

void Hand_Dishwash::plateClean() {
    toolTip->setPosition(kParked);
    // Shows the bubbles the sponge never passed over too, so the rinse always starts from the full
    // set.
    revealAllBubbles(bubbles);
    washDirt->setOpacity(kGone);
    soapPuddle->setOpacity(kGone);
    hint()->Particle(washPlate->getPosition(), 0, false);
    washStep = 4;
    blueTap->setOpacity(kActive);
    if (hinting()) handBlink(blueTap->getPosition(), 0.1f, {.repeat = kHandleBlinks});
    // Ends the drag while the finger is still down: later moves are ignored, and the lift neither
    // runs a release nor hides the blinking hand just shown.
    isDragging = false;
    spongeInHand->runAction(putBack(spongePanel->getPosition()));
    spongePanel->runAction(comeBack(kDone));
    engine::Audio::instance().stopAllEffects();
    engine::Audio::instance().stopEffect(wipeSoundId);
}

void Hand_Dishwash::dropSponge() {
    // The dirt already scrubbed away and the bubbles already shown stay.
    spongeInHand->runAction(putBack(spongePanel->getPosition()));
    spongePanel->runAction(comeBack(kActive));
}

// --- steps 4 and 5: the water ---

void Hand_Dishwash::pulseHandle(Sprite* handle) {
    // Makes the handle refuse a second tap. The blue one needs this, since step 4 lasts another
    // 2.2 s after it is turned.
    handle->setOpacity(kDone);
    handle->runAction(scalePress(0.9f, 0.1));
}

void Hand_Dishwash::turnWaterOn() {
    Tap_Sound();
    hint()->HideHand();
    dirtFloor->runAction(engine::fadeTo(1.0, kActive));
    pulseHandle(blueTap);
    tapWater->resetSystem();
    scheduleOnce([this] { Remove_Bubble(); }, kBubblesAfterTap, "Remove_Bubble");
    // The id goes into the same field as the wiping sound's, and turnWaterOff uses it to stop the
    // shower. As no drag is started, lifting the finger does not cut the sound off.
    wipeSoundId = playEffect("Shower.mp3", true);
}

// Second link of a timed chain: 0.2 s after the tap the bubbles begin to fade, and 2 s later
// Water_Done opens step 5.
void Hand_Dishwash::Remove_Bubble() {
    washBubblesAway(bubbles, kBubbleFade);
    scheduleOnce([this] { Water_Done(); }, static_cast<float>(kBubbleFade), "Water_Done");
}

void Hand_Dishwash::Water_Done() {
    washStep = 5;
    redTap->setOpacity(kActive);
    if (hinting()) handBlink(redTap->getPosition(), 0.1f, {.repeat = kHandleBlinks});
}

void Hand_Dishwash::turnWaterOff() {
    engine::Audio::instance().stopEffect(wipeSoundId);
    Sound_Allow();
    Tap_Sound();
    hint()->HideHand();
    pulseHandle(redTap);
    tapWater->stopSystem();
    washStep = 6;
    if (hinting()) handMove(washPlate->getPosition(), basketPlates[0]->getPosition(), 0.1f);
}

// --- step 6: the clean plate into the basket ---

void Hand_Dishwash::takeWashedPlate() {
    Tap_Sound();
    hint()->HideArrow();
    isDragging = true;
    // After a missed basket drop, a delayed action may still be waiting to show this plate again;
    // left running, it would put a second copy on the spot while the first is in the hand.
    washPlate->stopAllActions();
    Sprite* plate = currentPlate();
    plate->stopAllActions();
    // The plate in the hand is the original one from the stack, hidden since step 1, now brought
    // to the finger with its dirt switched off.
    plate->setPosition(touchPoint);
    plate->setOpacity(kActive);
    washPlate->setOpacity(kGone);
    plateDirt[plateIndex]->setVisible(false);
    if (hinting()) arrowHint(0, basketPlates[0]->getPosition(), 0.1f);
}

// Succeeds when the slot's centre lies inside the plate's box. On a miss the carried plate flies
// back to the washing spot and is exchanged for the washing plate again; the step stays 6 for
// another try.
void Hand_Dishwash::dropPlateInBasket() {
    Sprite* plate = currentPlate();
    Sprite* slot = basketPlates[plateIndex];
    if (!plate->getBoundingBox().containsPoint(slot->getPosition())) {
        plate->runAction(engine::sequence(engine::moveTo(0.2, washPlate->getPosition()),
                                          engine::setOpacityNow(kGone)));
        washPlate->runAction(thenOpacity(0.2, kActive));
        return;
    }
    // Set before the slot becomes visible, so that it takes over from the arriving plate with the
    // same variant.
    slot->setTexture(engine::format("HD_Plate_%d.png", plate->getTag()));
    plate->runAction(
        engine::sequence(engine::moveTo(0.2, slot->getPosition()), engine::setOpacityNow(kGone)));
    slot->runAction(thenOpacity(0.2, kActive));
    BridgeClass::Appriciation();
    washStep = 1;
    // The plate and slot pointers were fetched before this, so the actions started above still
    // belong to the plate just put down.
    ++plateIndex;
    // Has to be asked before the lines below: after the last plate plateIndex is 8, one past the
    // end of both arrays.
    if (levelComplete()) {
        levelDone();
        return;
    }
    // The sparkle marks the slot the next plate will take.
    hint()->Particle(basketPlates[plateIndex]->getPosition(), 0.2f, false);
    dirtyPlates[plateIndex]->setOpacity(kActive);
}

void Hand_Dishwash::levelDone() {
    markLevelDone(0.2f);
}
