/*
 * Runs the aquarium level as a chain of steps in which a sprite's opacity doubles as its state: a
 * tap counts only on a sprite whose opacity matches the expected value. `init` builds the nodes
 * from a table, then each new touch goes through the tap rules, the tool tray and the decoration,
 * in that order. While something is held, moves carry it and its `onMove` check, which tests the
 * invisible-hand point `toolTip` against bubbles, dirt, fish or arrow. Finishing one step sets the
 * next sprite to `kActive` and points a hint at it. Changing an opacity for looks alone can
 * therefore open or block a step.
 */
#include "game/scenes/aquarium/Aquarium_Clean.h"

#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "game/scenes/aquarium/aquarium_tables.h"
#include "game/scenes/opacity.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"

using namespace aquarium;
using engine::Sprite;
using engine::Vec2;

namespace {
// Looks at the box alone, not at opacity or visibility, so callers test those themselves.
bool touches(const engine::Node* node, Vec2 p) {
    return node->getBoundingBox().containsPoint(p);
}
bool meets(const engine::Node* a, const engine::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

// A fish of the tank, the bowl or the net: the preloaded animal, from its setup pose, idling.
engine::SkeletonAnimation* makeFish(int i, const SwimRow& row) {
    // Fish `i` has its own map and a key counted from one: `i` = 0 looks up "fish_1" in
    // `skeleRendererFish1`.
    engine::SkeletonMap* maps[Aquarium_Clean::kFishCount] = {
        &skeleRendererFish1, &skeleRendererFish2, &skeleRendererFish3, &skeleRendererFish4};
    const std::string key = engine::format("fish_%d", i + 1);
    const auto found = maps[i]->find(key);
    engine::SkeletonAnimation* fish = engine::SkeletonAnimation::createWithData(
        found != maps[i]->end() ? found->second.get() : nullptr);
    fish->setToSetupPose();
    fish->clearTracks();
    fish->setAnimation(0, kFishAnimation, true);
    fish->setPosition(row.a);
    fish->setScale(row.scaleA.x, row.scaleA.y);
    // One round takes twice `row.seconds`: swim to `b`, switch at once to `scaleB` for the way
    // back, swim to `a`, switch to `scaleA`. A row with zero seconds gives a fish that stays at
    // `a`, still playing its animation.
    if (row.seconds > 0) {
        fish->runAction(engine::repeatForever(engine::sequence(
            engine::moveTo(row.seconds, row.b), engine::scaleTo(0, row.scaleB.x, row.scaleB.y),
            engine::moveTo(row.seconds, row.a), engine::scaleTo(0, row.scaleA.x, row.scaleA.y))));
    }
    return fish;
}

// The tool in hand goes back to its place in the tray and fades; the tray's picture comes
// back at `opacity`.
void sendBack(Sprite* inHand, Sprite* trayTool, uint8_t opacity) {
    inHand->runAction(
        engine::sequence(engine::moveTo(0.2, trayTool->getPosition()), engine::fadeTo(0.1, kGone)));
    // The wait equals the flight time of the tool in hand, so one picture fades out while the
    // other fades in. The tray picture reaches `opacity` about 0.3 seconds after the call, and
    // until then it is not ready under its new state.
    trayTool->runAction(engine::sequence(engine::delayTime(0.2), engine::fadeTo(0.1, opacity)));
}
}  // namespace

Aquarium_Clean::Aquarium_Clean() : LevelScene(kLevelAquarium) {}

engine::Scene* Aquarium_Clean::createScene() {
    return createScreenScene<Aquarium_Clean>("Aquarium_Clean");
}

// --- building ---

bool Aquarium_Clean::init() {
    if (!Layer::init()) return false;
    // Must be set before the build table runs, because `buildCap` picks the lid's picture by this
    // number.
    capIndex = 1;
    cleanedCount = 0;
    buildPanelAndHints();

    using A = Aquarium_Clean;
    // clang-format off
    static const std::vector<AquariumRow> kBuildOrder{
        //       field              picture                      position      z  opacity
        tank::picture(&A::background,   "AC_Backgrounds.png",         {512, 384}),
        tank::picture(&A::tapLeft,      "AC_taps1.png",               {136, 720},   0, kDone),
        tank::picture(&A::tapRight,     "AC_taps1.png",               {865, 720},   0, kDone),
        tank::picture(&A::table,        "AC_table.png",               {505, 172}),
        tank::picture(&A::tankBack,     "AC_AquiramBack_part.png",    {512, 435}),
        tank::part(&A::buildWaterBar),
        tank::picture(&A::tankSand,     "AC_AquiramSand.png",         {512, 435}),
        tank::part(&A::buildSandItems),
        tank::picture(&A::tankTopGlass, "AC_Aquiramup_glass.png",     {512, 435}),
        tank::picture(&A::greenButton,  "AC_Green_1.png",             {117, 476},   0, kDone),
        tank::picture(&A::redButton,    "AC_Red_1.png",               {907, 475},   0, kDone),
        tank::picture(&A::bigDirt,      "AC_dirt1.png",               {502, 336},   0, kDone),
        tank::part(&A::buildSwimmingFish),
        tank::part(&A::buildSeaAnimals),
        tank::part(&A::buildSmallDirt),
        tank::picture(&A::frontGlass,   "AC_Aquiram_FrontGlass.png",  {512, 435},   2),
        tank::part(&A::buildCap),
        tank::part(&A::buildBin),
        tank::part(&A::buildBubbles),
        tank::picture(&A::toolTray,     "AC_Tooltable.png",           {487, 80}),
        tank::part(&A::buildTools),
        tank::part(&A::buildToolTip),
        tank::part(&A::buildSprayInHand),
        tank::part(&A::buildNetInHand),
        tank::part(&A::buildSpongeInHand),
        tank::part(&A::buildPopups),
        tank::part(&A::buildDecoButtons),
    };
    // clang-format on
    for (const AquariumRow& row : kBuildOrder) {
        // A row either names a build function, which places its own nodes, or describes one sprite
        // that is stored in the row's field. The rows run from top to bottom, so a part may use
        // only nodes built above it.
        if (row.part) {
            (this->*row.part)();
            continue;
        }
        Sprite* s = placeSprite(this, row.picture, row.at);
        s->setLocalZOrder(row.z);
        s->setOpacity(row.opacity);
        this->*row.field = s;
    }

    // The lid is the one sprite in the tap rules that starts at `kActive`, so the first hint
    // points there. It needs the loop above to have created `cap`.
    handBlink(cap->getPosition(), kHintDelay);
    finishBuild();
    return true;
}

// The change rate {0, 1} lets only the height follow the percentage, and the midpoint at the
// bottom makes the level sink downwards. The tank starts full at 100, and `runWater` later moves
// the bar.
void Aquarium_Clean::buildWaterBar() {
    waterBar = engine::ProgressTimer::create("AC_AquiramWoter_Done.png");
    waterBar->setType(engine::ProgressTimer::Type::Bar);
    waterBar->setBarChangeRate({0, 1});
    waterBar->setMidpoint({0.5f, 0});
    waterBar->setPercentage(100);
    waterBar->setAnchorPoint({0, 0});
    waterBar->setPosition(scaled(104, 249));
    addChild(waterBar, 0);
}

void Aquarium_Clean::buildSwimmingFish() {
    for (int i = 0; i < kFishCount; ++i) {
        bigFish[i] = makeFish(i, kBigFishSwim[i]);
        addChild(bigFish[i], 0);
    }
}

// Picture numbers start at 2, so the four patches use 2 to 5.
void Aquarium_Clean::buildSmallDirt() {
    for (int i = 0; i < kPatchCount; ++i)
        smallDirt[i] = placeSprite(this, engine::format(kPatchPicture, i + 2), kPatchAt[i]);
}

// Opening the level depends on this opacity: the first tap rule looks for a lid at `kActive`.
void Aquarium_Clean::buildCap() {
    cap = placeSprite(this, engine::format(kCapPicture, capIndex), {512, 583});
    cap->setLocalZOrder(2);
    cap->setOpacity(kActive);
}

// The dirt, front and shadow are children of the bin, so they slide in and out with it. Their z
// orders put the dirt (0) between the shadow (-2) and the front (2), which makes it seem to lie
// inside. It stays hidden until `dropDirt` shows it.
void Aquarium_Clean::buildBin() {
    bin = placeSprite(this, "KC_bin.png", kBinStart);
    bin->runAction(engine::easeBackOut(engine::moveTo(0.2, scaled(kBinPlace))));
    binDirt = Sprite::create("AC_bin_dirt.png");
    binDirt->setPosition(80, 139);
    bin->addChild(binDirt);
    binDirt->setVisible(false);
    binFront = Sprite::create("KC_binFront.png");
    const engine::Size size = bin->getContentSize();
    binFront->setPosition(size.width / 2, size.height / 2);
    bin->addChild(binFront, 2);
    binShadow = Sprite::create("KC_Sedow.png");
    binShadow->setPosition(82, 17);
    bin->addChild(binShadow, -2);
}

void Aquarium_Clean::buildBubbles() {
    for (int i = 0; i < kBubbleCount; ++i) {
        bubblePos[i] = scaled(kBubbleAt[i]);
        bubbles[i] = placeSprite(this, "DH_Bubbls.png", kBubbleAt[i]);
        bubbles[i]->setVisible(false);
    }
}

// Tool `i` takes picture `i` + 1, so index 0, the bowl, is "AC_Tool_1.png"; the order must match
// `Held`. All four start at `kLocked`, which `pickTool` passes over. The bowl's fish are hidden
// until the net lets its catch go there.
void Aquarium_Clean::buildTools() {
    for (int i = 0; i < 4; ++i) {
        tools[i] = placeSprite(this, engine::format("AC_Tool_%d.png", i + 1), kToolAt[i]);
        tools[i]->setOpacity(kLocked);
    }
    for (int i = 0; i < kFishCount; ++i) {
        bowlFish[i] = makeFish(i, kBowlFishSwim[i]);
        tools[kBowl]->addChild(bowlFish[i]);
        bowlFish[i]->setVisible(false);
    }
    bowlTop = Sprite::create("AC_ToolBowl_Up.png");
    bowlTop->setPosition(104, 85);
    tools[kBowl]->addChild(bowlTop);
}

void Aquarium_Clean::buildToolTip() {
    toolTip = addToolTip();
}

// The anchor at the middle of the bottom edge puts that point of the bottle under the finger. The
// jet is stopped right after it is made, and `pickTool` restarts it when the spray is taken.
void Aquarium_Clean::buildSprayInHand() {
    sprayInHand = placeSprite(this, "AC_Use_spray.png", {});
    sprayInHand->setPosition(kParked);
    sprayInHand->setLocalZOrder(50);
    sprayInHand->setAnchorPoint({0.5f, 0});
    sprayParticle = engine::ParticleSystem::create("fountain.plist");
    sprayParticle->setPosition(3, 162);
    const ScaleFactors f = scaleFactors();
    sprayParticle->setScale(f.x, f.y);
    sprayParticle->stopSystem();
    sprayInHand->addChild(sprayParticle, 1);
}

// The anchor {1, 1} keeps the net's top right corner at the finger. Its four fish wait hidden
// inside and are swapped with those of the tank or bowl, which looks like catching them.
// `netFront` has z order 1 so that it covers them.
void Aquarium_Clean::buildNetInHand() {
    netInHand = placeSprite(this, "AC_Use_Net.png", {});
    netInHand->setPosition(kParked);
    netInHand->setLocalZOrder(50);
    netInHand->setAnchorPoint({1, 1});
    for (int i = 0; i < kFishCount; ++i) {
        netFish[i] = makeFish(i, kNetFishPose[i]);
        netInHand->addChild(netFish[i]);
        netFish[i]->setVisible(false);
    }
    netFront = Sprite::create("AC_Use_Front.png");
    const engine::Size size = netInHand->getContentSize();
    netFront->setPosition(size.width / 2, size.height / 2);
    netInHand->addChild(netFront, 1);
}

void Aquarium_Clean::buildSpongeInHand() {
    spongeInHand = placeSprite(this, "AC_Usesponge.png", {});
    spongeInHand->setPosition(kParked);
    spongeInHand->setLocalZOrder(50);
}

// --- touches ---

bool Aquarium_Clean::onTouchBegan(engine::Touch*, engine::Event*) {
    // The tap rules come first because picking up the lump of dirt sets `isDragging`, which then
    // keeps the same touch from also taking a tool. The test also protects the net, which stays in
    // hand between touches.
    applyTapRules();
    if (!isDragging) pickTool();
    decorationTouches();
    return true;
}

void Aquarium_Clean::applyTapRules() {
    struct TapRule {
        SpriteField node;
        uint8_t opacity;
        void (*act)(Aquarium_Clean&);
    };
    using A = Aquarium_Clean;
    // clang-format off
    static const TapRule kRules[] = {
        // the lid: off, and the net may be taken
        {&A::cap,         kActive,      [](A& a) {
             a.cap->setOpacity(kGone);
             a.tools[kNet]->setOpacity(kActive);
             a.handMove(a.tools[kNet]->getPosition(), a.tankTopGlass->getPosition(), kHintDelay); }},
        {&A::greenButton, kActive,      [](A& a) { a.pressWaterButton(kEmptyWater); }},
        {&A::tapLeft,     kActive,      [](A& a) { a.openTap(kEmptyWater); }},
        // the green button again: the lump of dirt may go to the bin
        {&A::greenButton, kSecondPress, [](A& a) {
             a.greenButton->setOpacity(kDone);
             a.greenButton->setTexture(kEmptyWater.restPicture);
             a.bigDirt->setOpacity(kActive);
             a.handMove(a.bigDirt->getPosition(), a.bin->getPosition(), kHintDelay); }},
        {&A::redButton,   kActive,      [](A& a) { a.pressWaterButton(kFillWater); }},
        {&A::tapRight,    kActive,      [](A& a) { a.openTap(kFillWater); }},
        // the red button again: the net may bring the fish back
        {&A::redButton,   kSecondPress, [](A& a) {
             a.redButton->setOpacity(kDone);
             a.redButton->setTexture(kFillWater.restPicture);
             a.tools[kNet]->setOpacity(kActive);
             a.handMove(a.tools[kNet]->getPosition(), a.tools[kBowl]->getPosition(), kHintDelay); }},
        // the lump of dirt: into the hand
        {&A::bigDirt,     kActive,      [](A& a) {
             // The front glass has z order 2, so 3 carries the lump in front of it. `dropDirt`
             // lowers it again after a miss.
             a.bigDirt->setLocalZOrder(3);
             a.currentTool = kDirtLump;
             a.isDragging = true;
             a.bigDirt->setPosition(a.touchPoint);
             a.arrowHint(0, scaled(kBinArrowAt), kHintDelay); }},
    };
    // clang-format on
    for (const TapRule& rule : kRules) {
        Sprite* node = this->*rule.node;
        // The same button stands in two rules with different opacities, so its first and second
        // press lead to different actions. A sprite at another opacity is ignored even when the
        // finger is right on it.
        if (!touches(node, touchPoint) || node->getOpacity() != rule.opacity) continue;
        Tap_Sound();
        hint(0)->HideHand();
        rule.act(*this);
        return;  // the first rule that matches acts, the others are skipped
    }
}

// Each side goes through the same cycle: the button's first press unlocks its tap, the tap runs
// the water and arms the button for `kSecondPress`, and the second press opens the next step.
// Setting the button to `kDone` here makes it deaf until the tap has been used.
void Aquarium_Clean::pressWaterButton(const WaterSide& side) {
    Sprite* button = this->*side.button;
    button->setOpacity(kDone);
    button->setTexture(side.pressedPicture);
    handBlink(scaled(side.tapBlinkAt), kHintDelay);
    (this->*side.tap)->setOpacity(kActive);
}

void Aquarium_Clean::openTap(const WaterSide& side) {
    (this->*side.tap)->setOpacity(kDone);
    (this->*side.run)();
    (this->*side.button)->setOpacity(kSecondPress);
}

void Aquarium_Clean::Empty_Water() {
    runWater(kEmptyWater);
}
void Aquarium_Clean::Fill_Water() {
    runWater(kFillWater);
}

void Aquarium_Clean::runWater(const WaterSide& side) {
    (this->*side.tap)
        ->runAction(engine::repeat(engine::animate(kTapFrames, kTapFrameSeconds), kTapDrips));
    playEffect(side.sound);
    // The button is already armed for its second press, so touches stay off until the bar has
    // finished moving. The callback at the end of the sequence is what turns them on again;
    // without it the level would stop responding.
    Touch_Disable();
    waterBar->runAction(
        engine::sequence(engine::progressFromTo(side.seconds, side.fromPercent, side.toPercent),
                         engine::callFunc([this] { Touch_Enable(); })));
    // The delay equals the length of the water run, so the hint for the second press comes when
    // touches return.
    handBlink(scaled(side.doneBlinkAt), side.seconds);
}

void Aquarium_Clean::pickTool() {
    for (const HeldTool& held : kHeldTools) {
        Sprite* tool = tools[held.index];
        if (!touches(tool, touchPoint) || tool->getOpacity() != kActive) continue;
        Tap_Sound();
        panel()->Hide_Panal();
        hint(0)->HideHand();
        currentTool = held.index;
        isDragging = true;
        if (!held.inHand) continue;  // the bowl: never unlocked, so never here
        // The tray picture disappears while its twin is in the hand. `sendBack` or `netComesBack`
        // later fades it in again, with the opacity that decides whether it may be taken once
        // more.
        tool->setOpacity(kGone);
        Sprite* inHand = this->*held.inHand;
        inHand->setOpacity(kActive);
        if (held.alsoShown) (this->*held.alsoShown)->setOpacity(kActive);
        // Without this flag the tool shows up where it was last left and joins the finger at the
        // first move.
        if (held.toFingerWhenTaken) inHand->setPosition(touchPoint);
        if (held.jet) (this->*held.jet)->resetSystem();
        if (held.arrowOnFirstPatch)
            arrowHint(0, smallDirt[0]->getPosition(), 0, {.rotation = kArrowTilt});
        if (held.loopSound) playEffect(held.loopSound, true);
    }
}

void Aquarium_Clean::onTouchMoved(engine::Touch*, engine::Event*) {
    if (!isDragging) return;
    // `kDirtLump` is 10, outside the tool table, so it must be dealt with before `currentTool` is
    // used as an index. The rows of `kHeldTools` have to follow the order of `Held` for that
    // lookup to find the right tool.
    if (currentTool == kDirtLump) {
        bigDirt->setPosition(touchPoint);
        return;
    }
    if (currentTool >= kSpray && currentTool <= kNet) moveHeldTool(kHeldTools[currentTool]);
}

void Aquarium_Clean::moveHeldTool(const HeldTool& tool) {
    Sprite* inHand = this->*tool.inHand;
    inHand->setPosition(touchPoint);
    // The tip has to move before `onMove` runs, since the checks there test `toolTip` and not the
    // tool's picture.
    toolTip->setPosition(inHand->getPosition() + scaled(tool.tipOffset));
    (this->*tool.onMove)();
    // Moves arrive far more often than the sound should start, so the flag holds back the next one
    // until `Sound_Allow` clears it after `kMoveSoundSeconds`, or sooner when the finger lifts.
    if (tool.moveSound && !wipeSoundBusy) {
        wipeSoundBusy = true;
        wipeSoundId = playEffect(tool.moveSound);
        scheduleOnce([this] { Sound_Allow(); }, kMoveSoundSeconds, "Sound_Allow");
    }
}

void Aquarium_Clean::Sound_Allow() {
    wipeSoundBusy = false;
}

void Aquarium_Clean::WaterSpred_Check() {
    for (int i = 0; i < kBubbleCount; ++i) {
        // Opacity, not visibility, tells whether a bubble was sprayed: a hit lowers it to
        // `kLocked`, so holding the jet over it does not count it twice.
        if (!meets(bubbles[i], toolTip) || bubbles[i]->getOpacity() != kActive) continue;
        bubbles[i]->setOpacity(kLocked);
        bubbles[i]->setVisible(true);
        hint(i)->HideArrow();
        ++sprayedCount;
    }
    // With eight bubbles, a count of 7 still returns and the eighth hit ends the step. The count
    // survives putting the spray down, so the child can go on where the work stopped.
    if (sprayedCount <= kBubbleCount - 1) return;
    toolTip->setPosition(kParked);
    // `kUsedUp` instead of `kActive` keeps the spray from being taken again, while the sponge is
    // unlocked below.
    sendBack(sprayInHand, tools[kSpray], kUsedUp);
    isDragging = false;
    sprayParticle->stopSystem();
    panel()->Show_Panal();
    handMove(tools[kSponge]->getPosition(), tankTopGlass->getPosition(), kHintDelay);
    tools[kSponge]->setOpacity(kActive);
    engine::Audio::instance().stopAllEffects();
    Sound_Allow();
}

void Aquarium_Clean::DustRemove_Check() {
    for (int i = 0; i < kPatchCount; ++i) {
        Sprite* patch = smallDirt[i];
        if (!meets(patch, toolTip) || patch->getOpacity() == kGone) continue;
        hint(0)->HideArrow();
        // Computed as an int so that a result below zero stays negative and counts as clean. In
        // eight bits, 3 minus 5 would become 254 and the patch would look dirty again.
        const int faded = patch->getOpacity() - kScrubStep;
        patch->setOpacity(static_cast<uint8_t>(faded));
        if (faded >= kCleanBelow) continue;
        // `kGone` also marks the patch as finished, so the test at the top of the loop skips it
        // and `cleanedCount` rises once per patch.
        patch->setOpacity(kGone);
        hint(0)->Particle(patch->getPosition(), 0, false);
        ++cleanedCount;
    }
    // The count stays at 4 after the last patch, so the `isDragging` test is what keeps this
    // ending from running a second time.
    if (cleanedCount <= kPatchCount - 1 || !isDragging) return;
    for (Sprite* b : bubbles) b->setVisible(false);
    engine::Audio::instance().stopAllEffects();
    sendBack(spongeInHand, tools[kSponge], kUsedUp);
    isDragging = false;
    redButton->setOpacity(kActive);
    handBlink(scaled(kRedBlinkAt), kHintDelay);
    panel()->Show_Panal();
}

// The net: each move catches the visible fish it meets, then drops them where the arrow is.
void Aquarium_Clean::netTask() {
    // `netStage` starts at 0 and rises by one for each fish, so `kNetAllCaught` must equal the
    // four catches. Catching comes before the switch, so the move that takes the last fish also
    // raises the arrow over the bowl.
    catchFish();
    const engine::Rect arrowBox = hint(0)->arrow->getBoundingBox();
    // Worked out before the switch, so an arrow placed during this move is tested at the next one
    // and the net advances by at most one of the cases below per move.
    const bool onArrow = toolTip->getBoundingBox().intersectsRect(arrowBox);
    switch (netStage) {
        case kNetAllCaught:
            netStage = kNetOverBowl;
            arrowHint(0, scaled(kBowlArrowAt), kHintDelay);
            break;
        case kNetOverBowl:
            if (!onArrow) break;
            letCatchGo(kNetInBowl, bowlFish);
            greenButton->setOpacity(kActive);
            handBlink(scaled(kGreenBlinkAt), kHintDelay);
            break;
        // The second trip starts here, once the refilled tank has unlocked the net again. Touching
        // the bowl moves all four fish into the net together, with no counting.
        case kNetInBowl:
            if (!meets(toolTip, tools[kBowl])) break;
            netStage = kNetFromBowl;
            for (int i = 0; i < kFishCount; ++i) {
                bowlFish[i]->setVisible(false);
                netFish[i]->setVisible(true);
            }
            arrowHint(0, scaled(kTankArrowAt), kHintDelay);
            break;
        case kNetFromBowl:
            if (!onArrow) break;
            letCatchGo(kNetBackInTank, bigFish);
            // The wait gives the net its 0.2 seconds of flight back to the tray before the tray
            // and tools slide away.
            scheduleOnce([this] { Tool_PanalOut(); }, 0.2f, "Tool_PanalOut");
            break;
        default:
            break;
    }
}

void Aquarium_Clean::catchFish() {
    for (int i = 0; i < kFishCount; ++i) {
        // A caught fish is hidden and so cannot be counted again. The tank's fish stay hidden
        // until the final release, which keeps `netStage` undisturbed on the way to the bowl and
        // back.
        if (!meets(bigFish[i], toolTip) || !bigFish[i]->isVisible()) continue;
        bigFish[i]->setVisible(false);
        netFish[i]->setVisible(true);
        ++netStage;
    }
}

// The net over the arrow lets its fish go `into` the bowl or the tank and goes back to the tray.
void Aquarium_Clean::letCatchGo(int stage,
                                const std::array<engine::SkeletonAnimation*, kFishCount>& into) {
    playEffect(kFishInBowlSound);
    // The stage is kept after the net is gone from the hand, so the next time it is taken
    // `netTask` carries on from here.
    netStage = stage;
    hint(0)->HideArrow();
    isDragging = false;
    for (int i = 0; i < kFishCount; ++i) {
        netFish[i]->setVisible(false);
        into[i]->setVisible(true);
    }
    netComesBack();
    panel()->Show_Panal();
}

void Aquarium_Clean::netComesBack() {
    netInHand->runAction(engine::sequence(engine::moveTo(0.2, tools[kNet]->getPosition()),
                                          engine::fadeTo(0.1, kGone)));
    // The front is faded by its own action, timed to go with the net after the 0.2 second flight.
    netFront->runAction(engine::sequence(engine::delayTime(0.2), engine::fadeTo(0.1, kGone)));
    // Ends at `kDone`, so the net cannot be taken again until the second press of the red button
    // sets it to `kActive`.
    tools[kNet]->runAction(engine::sequence(engine::delayTime(0.2), engine::fadeTo(0.1, kDone)));
}

void Aquarium_Clean::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Audio::instance().stopEffect(wipeSoundId);
    // Clearing the flag here lets the next stroke sound at once instead of waiting for the timer.
    Sound_Allow();
    if (!isDragging) return;
    // The net is never put down by lifting the finger: the next move takes it on.
    const HeldTool* tool = currentTool == kDirtLump ? nullptr : &kHeldTools[currentTool];
    // Returning before `isDragging` is cleared is what keeps the net in hand; `letCatchGo` ends
    // its drag instead.
    if (tool && !tool->putDownOnLift) return;

    isDragging = false;
    letGo(toolTip);
    if (tool)
        putToolDown(*tool);
    else
        dropDirt();
}

// The tray tool returns to `kActive`, so an unfinished step can be resumed. Bubbles and patches
// keep their opacities and counts meanwhile.
void Aquarium_Clean::putToolDown(const HeldTool& tool) {
    if (tool.jet) (this->*tool.jet)->stopSystem();
    sendBack(this->*tool.inHand, tools[tool.index], kActive);
}

void Aquarium_Clean::dropDirt() {
    // A hit sets the lump to `kGone`, which silences its tap rule, and unlocks the spray. After a
    // miss it is still `kActive`, so it can be picked up again.
    if (meets(bigDirt, bin)) {
        bigDirt->setOpacity(kGone);
        binDirt->setVisible(true);
        tools[kSpray]->setOpacity(kActive);
        handMove(tools[kSpray]->getPosition(), tankTopGlass->getPosition(), kHintDelay);
        hint(0)->Particle(scaled(kBinSparkleAt), 0.1f, false);
        return;
    }
    Sprite* dirt = bigDirt;
    // The z order drops to 1, behind the front glass, only when the lump has landed, so it stays
    // in front during the flight.
    dirt->runAction(engine::sequence(engine::moveTo(0.2, scaled(kDirtHome)),
                                     engine::callFunc([dirt] { dirt->setLocalZOrder(1); })));
}

// --- the end of the level ---

void Aquarium_Clean::Tool_PanalOut() {
    // Tray and tools all head for the same point, while the decoration buttons move to their
    // stored places.
    const Vec2 away = scaled(kToolsAway);
    toolTray->runAction(engine::moveTo(0.2, away));
    for (Sprite* tool : tools) tool->runAction(engine::moveTo(0.2, away));
    bin->runAction(engine::easeBackOut(engine::moveTo(0.2, scaled(kBinAway))));
    for (int i = 0; i < 3; ++i) decoButtons[i]->runAction(engine::moveTo(0.2, decoButtonPos[i]));
    Done_AllTool();
}

// The level is marked done as soon as the tools leave; decorating comes afterwards and is not
// required for it.
void Aquarium_Clean::Done_AllTool() {
    markLevelDone(0.1f);
}
