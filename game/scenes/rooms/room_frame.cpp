#include "game/scenes/rooms/room_frame.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/action.h"
#include "engine/core/audio.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/store.h"
#include "game/scenes/rooms/room_tools.h"
#include "game/services/BridgeClass.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/level_table.h"
#include "game/shared/scale_rule.h"

using engine::Sprite;
using engine::Vec2;

namespace {
void playEffect(const char* file, bool loop = false) {
    engine::Audio::instance().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

std::string numbered(const char* pattern, int n) {
    return engine::format(pattern, n);
}

// The hint arguments every room passes.
constexpr float kHintScale = 0.5f;
constexpr int kForever = -1;
constexpr int kArrowRotation = 30;
constexpr int kHandRotation = -30;

// An item this faint is clean; each rubbing move takes this much away.
constexpr int kFadeStep = 5;
constexpr int kCleanBelow = 11;
constexpr int kUsedToolOpacity = 180;
constexpr int kBinnedOpacity = 250;

// Offsets that follow the finger, in design points.
constexpr Vec2 kHeldWasteOffset{0, 30};
}  // namespace

Room_Clean::Room_Clean(const RoomPlan& plan) : plan_(plan) {}

bool Room_Clean::init() {
    if (!Layer::init()) return false;
    isDragging = false;
    currentTool = kHoldingWaste;
    phaseCount = 0;
    binnedCount = 0;
    cleaned = {};

    const LevelRow& row = levelRow(plan_.level);
    setting_panel* settings = setting_panel::create();
    *row.panelSlot = settings;
    addChild(settings, 100);
    for (int i = 0; i < row.hints.count; ++i) {
        Hand_Indication* h = Hand_Indication::create();
        row.hints.slots[i] = h;
        addChild(h, 100);
    }

    for (const BuildRow& r : plan_.buildOrder) build(r);
    start();
    return true;
}

Hand_Indication* Room_Clean::hint(int i) const {
    return levelRow(plan_.level).hints.slots[i];
}
setting_panel* Room_Clean::panel() const {
    return *levelRow(plan_.level).panelSlot;
}

Sprite* Room_Clean::addScaledSprite(const char* picture, Vec2 at, int zOrder) {
    Sprite* s = Sprite::create(picture);
    scaleToWindow(s);
    s->setPosition(at);
    addChild(s, zOrder);
    return s;
}

// --- building ---

void Room_Clean::build(const BuildRow& r) {
    switch (r.what) {
        case BuildRow::What::Background:
            background = addScaledSprite(r.picture, centrePoint());
            break;
        case BuildRow::What::Picture: {
            Sprite* s = addScaledSprite(r.picture, scaled(r.at));
            if (r.own != 0) keepPicture(r.own, s);
            break;
        }
        case BuildRow::What::Dirt:
            buildDirt(r.interleave);
            break;
        case BuildRow::What::WasteObjects:
            buildWasteObjects();
            break;
        case BuildRow::What::Bin:
            buildBin();
            break;
        case BuildRow::What::ToolTray:
            buildToolTray();
            break;
        case BuildRow::What::Own:
            buildOwn(r.own);
            break;
    }
}

void Room_Clean::buildDirt(const std::vector<DirtKind>& interleave) {
    int longest = 0;
    for (DirtKind k : interleave) longest = std::max(longest, plan_.dirt[k].count());
    for (int i = 0; i < longest; ++i) {
        for (DirtKind k : interleave) {
            const PictureList& list = plan_.dirt[k];
            if (i >= list.count()) continue;
            Sprite* item = addScaledSprite(numbered(list.picture, i + 1).c_str(), centrePoint());
            item->setPosition(scaled(list.places[i]));
            dirt[k].push_back(item);
        }
    }
}

void Room_Clean::buildWasteObjects() {
    for (int i = 0; i < plan_.waste.count(); ++i) {
        wasteHome.push_back(scaled(plan_.waste.places[i]));
        wasteObjects.push_back(
            addScaledSprite(numbered(plan_.waste.picture, i + 1).c_str(), wasteHome.back()));
    }
}

void Room_Clean::buildBin() {
    bin = addScaledSprite("KC_bin.png", scaled(kBinAway), 2);
    bin->runAction(engine::spawn(engine::easeBackOut(engine::moveTo(0.2, scaled(kBinPlace))),
                                 engine::callFunc([this] { ToolEntry(); })));
    binFront = Sprite::create("KC_binFront.png");
    const engine::Size size = bin->getContentSize();
    binFront->setPosition(size.width / 2, size.height / 2);
    bin->addChild(binFront, 2);
    binShadow = Sprite::create("KC_Sedow.png");
    binShadow->setPosition(kBinShadowAt);
    bin->addChild(binShadow, -2);
}

void Room_Clean::buildToolTray() {
    for (int t = 1; t <= kToolCount; ++t) {
        Sprite* button = addScaledSprite("KC_Button.png", scaled(kToolHome[t - 1]));
        button->setPositionX(scaled(kTrayWaitingX, 0).x);
        Sprite* icon = Sprite::create(numbered("KC_ToolObj_%d.png", t));
        icon->setPosition(kIconOffset[t - 1]);
        button->addChild(icon);
        toolButtons[t - 1] = button;
        toolIcons[t - 1] = icon;
    }

    toolTip = Sprite::create("CloseNormal.png");
    toolTip->setPosition(kParked);
    const ScaleFactors f = scaleFactors();
    toolTip->setScale(1.8f * f.x, 1.8f * f.y * ScaleXY);
    addChild(toolTip, -55);
    toolTip->setVisible(false);

    for (int tool : kToolBuildOrder) buildToolInHand(tool);
}

void Room_Clean::buildToolInHand(int tool) {
    const ToolSpec& spec = toolSpec(tool);
    Sprite* s = Sprite::create(spec.picture);
    scaleToWindow(s);
    s->setPosition(kParked);
    addChild(s, 10);
    s->setAnchorPoint(spec.anchor);
    if (spec.rockStep > 0) {
        const double step = spec.rockStep;
        s->runAction(engine::repeatForever(
            engine::sequence(engine::rotateTo(step, -5), engine::rotateTo(step, 0),
                             engine::rotateTo(step, 5), engine::rotateTo(step, 0))));
    }
    if (spec.jetFile) {
        engine::ParticleSystem* jet = engine::ParticleSystem::create(spec.jetFile);
        jet->setPosition(spec.jetAt);
        const ScaleFactors f = scaleFactors();
        jet->setScale(f.x, f.y);
        jet->stopSystem();
        s->addChild(jet, 1);
        jets[tool - 1] = jet;
    }
    toolsInHand[tool - 1] = s;
}

void Room_Clean::start() {
    hint(0)->OneWayMove(wasteHome.front(), scaled(kBinPlace), kHandRotation, 1.0f, kHintScale,
                        kForever);
    finishBuild();
}

// --- the tray and the bin ---

void Room_Clean::ToolEntry() {
    playEffect("entry_Sound.mp3");
}

void Room_Clean::Tool_Come() {
    for (int i = 0; i < kToolCount; ++i) {
        toolButtons[i]->stopAllActions();
        toolButtons[i]->runAction(engine::easeBackOut(engine::moveTo(0.2, scaled(kToolHome[i]))));
    }
}

void Room_Clean::Tool_Out() {
    for (int i = 0; i < kToolCount; ++i) {
        toolButtons[i]->stopAllActions();
        const Vec2 away{kTrayAwayX, scaled(kToolHome[i]).y};
        toolButtons[i]->runAction(engine::easeBackOut(engine::moveTo(0.2, away)));
    }
}

void Room_Clean::bringToolsIn() {
    for (int i = 0; i < kToolCount; ++i) {
        toolButtons[i]->runAction(engine::sequence(
            engine::delayTime(1.2 + 0.2 * i),
            engine::spawn(engine::easeBackOut(engine::moveTo(0.2, scaled(kToolHome[i]))),
                          engine::callFunc([this] { ToolEntry(); }))));
    }
}

Vec2 Room_Clean::toolHomePosition(int tool) const {
    return scaled(kToolHome[tool - 1]);
}

void Room_Clean::Change_ObjParant() {
    Sprite* object = wasteObjects[heldObject];
    object->retain();
    object->removeFromParent(false);
    bin->addChild(object, 3);
    object->release();
}

void Room_Clean::binHeldObject() {
    Change_ObjParant();
    Sprite* object = wasteObjects[heldObject];
    object->setPosition(kBinMouth);
    const uint32_t a = engine::random32();
    const uint32_t b = engine::random32();
    binTarget = {static_cast<float>(45 + a % 71), static_cast<float>(68 + b % 73)};
    object->setOpacity(kBinnedOpacity);
    object->runAction(engine::sequence(
        engine::moveTo(0.2, kBinDrop), engine::callFunc([object] { object->setLocalZOrder(1); }),
        engine::spawn(engine::moveTo(0.2, binTarget), engine::rotateTo(0.2, 720),
                      engine::scaleTo(0.2, 0.5f))));
    hint(0)->Particle(scaled(kBinSparkleAt), 0.4f, false);

    ++binnedCount;
    if (!wasteStageOver()) return;
    bin->runAction(engine::sequence(engine::delayTime(1.0),
                                    engine::easeBackIn(engine::moveTo(0.5, scaled(kBinAway)))));
    if (readyForTools()) bringToolsIn();
}

// --- touches ---

bool Room_Clean::onTouchBegan(engine::Touch*, engine::Event*) {
    if (isDragging) return true;
    pickWaste();
    pickTool();
    return true;
}

void Room_Clean::pickWaste() {
    for (int i = 0; i < wasteCount(); ++i) {
        Sprite* object = wasteObjects[i];
        if (!object->getBoundingBox().containsPoint(touchPoint) || object->getOpacity() != 255)
            continue;
        currentTool = kHoldingWaste;
        Tap_Sound();
        object->setLocalZOrder(10);
        hint(0)->HideHand();
        heldObject = i;
        isDragging = true;
        if (binnedCount == 0)
            hint(0)->ArrowHint(scaled(kBinArrowAt), kArrowRotation, 0, kHintScale, kForever);
    }
}

void Room_Clean::pickTool() {
    for (int t = 1; t <= kToolCount; ++t) {
        Sprite* button = toolButtons[t - 1];
        if (!button->getBoundingBox().containsPoint(touchPoint) || button->getOpacity() != 255)
            continue;
        Tap_Sound();
        panel()->Hide_Panal();
        Tool_Out();
        currentTool = t;
        isDragging = true;
        toolIcons[t - 1]->setOpacity(0);
        Sprite* tool = toolsInHand[t - 1];
        tool->setOpacity(255);
        tool->setPosition(touchPoint);
        if (jets[t - 1]) jets[t - 1]->resetSystem();
        const int rotation = t == kDuster ? plan_.cobwebArrowRotation : kArrowRotation;
        const auto& items = dirt[t - 1];
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->getOpacity() != 0)
                hint(static_cast<int>(i))
                    ->ArrowHint(items[i]->getPosition(), rotation, 0, kHintScale, kForever);
        }
        if (const char* sound = toolSpec(t).pickSound) playEffect(sound, true);
    }
}

void Room_Clean::onTouchMoved(engine::Touch*, engine::Event*) {
    if (isDragging) moveHeld();
}

void Room_Clean::moveHeld() {
    if (currentTool == kHoldingWaste) {
        wasteObjects[heldObject]->setPosition(touchPoint + scaled(kHeldWasteOffset));
        return;
    }
    if (currentTool < 1 || currentTool > kToolCount) return;
    static constexpr void (Room_Clean::*kChecks[kToolCount])() = {
        &Room_Clean::Green_Check, &Room_Clean::WallDurt_Check, &Room_Clean::Web_Check,
        &Room_Clean::Floor_Check, &Room_Clean::Water_Check};
    const int tool = currentTool;
    const ToolSpec& spec = toolSpec(tool);
    toolsInHand[tool - 1]->setPosition(touchPoint);
    if (spec.probesWithTip) toolTip->setPosition(touchPoint + scaled(spec.tipOffset));
    (this->*kChecks[tool - 1])();
    if (tool == kWaterCleaner) restartWaterSound();
}

void Room_Clean::restartWaterSound() {
    if (waterSoundBusy) return;
    waterSoundBusy = true;
    waterSoundId = engine::Audio::instance().playEffect("WaterClean.mp3", false, 1.0f, 0.0f, 1.0f);
    scheduleOnce([this] { Sound_Allow(); }, 3.39f, "Sound_Allow");
}

void Room_Clean::Sound_Allow() {
    waterSoundBusy = false;
}

void Room_Clean::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Audio::instance().stopEffect(waterSoundId);
    Sound_Allow();
    if (!isDragging) return;

    engine::Audio::instance().stopAllEffects();
    panel()->Show_Panal();
    isDragging = false;
    Touch_Disable();
    scheduleOnce([this] { Touch_Enable(); }, 0.2f, "Touch_Enable");
    toolTip->setPosition(kParked);
    hideAllArrows();

    if (currentTool == kHoldingWaste)
        dropWaste();
    else if (currentTool <= kToolCount)
        putToolDown();
    else
        releaseOwn();
}

void Room_Clean::hideAllArrows() {
    for (int i = 0; i < levelRow(plan_.level).hints.count; ++i) hint(i)->HideArrow();
}

void Room_Clean::dropWaste() {
    Sprite* object = wasteObjects[heldObject];
    if (object->getBoundingBox().intersectsRect(bin->getBoundingBox())) {
        if (plan_.praiseWhenBinned) BridgeClass::Appriciation();
        binHeldObject();
        return;
    }
    object->runAction(engine::sequence(engine::moveTo(0.2, wasteHome[heldObject]),
                                       engine::callFunc([object] { object->setLocalZOrder(1); })));
}

void Room_Clean::putToolDown() {
    const int t = currentTool;
    if (jets[t - 1]) jets[t - 1]->stopSystem();
    toolsInHand[t - 1]->runAction(engine::sequence(
        engine::moveTo(0.2, toolButtons[t - 1]->getPosition()), engine::fadeTo(0.1, 0)));
    toolIcons[t - 1]->runAction(engine::sequence(engine::delayTime(0.2), engine::fadeTo(0.1, 255),
                                                 engine::callFunc([this] { Tool_Come(); })));
}

// --- the dirt checks ---

void Room_Clean::Green_Check() {
    runDirtCheck(kGreenDirt);
}
void Room_Clean::WallDurt_Check() {
    runDirtCheck(kWallDirt);
}
void Room_Clean::Web_Check() {
    runDirtCheck(kCobweb);
}
void Room_Clean::Floor_Check() {
    runDirtCheck(kFloorDirt);
}
void Room_Clean::Water_Check() {
    runDirtCheck(kWetPatch);
}

void Room_Clean::runDirtCheck(DirtKind kind) {
    const int tool = toolFor(kind);
    const engine::Node* probe = toolSpec(tool).probesWithTip ? toolTip : toolsInHand[tool - 1];
    const auto& items = dirt[kind];
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        Sprite* item = items[i];
        if (!item->getBoundingBox().intersectsRect(probe->getBoundingBox())) continue;
        if (item->getOpacity() == 0) continue;
        hint(i)->HideArrow();
        const auto faded = static_cast<uint8_t>(item->getOpacity() - kFadeStep);
        item->setOpacity(faded);
        if (faded >= kCleanBelow) continue;

        BridgeClass::Appriciation();
        item->setOpacity(0);
        hint(0)->Particle(item->getPosition(), 0, false);
        ++cleaned[kind];
        if (cleaned[kind] > count - 1) endToolStage(tool);
    }
}

void Room_Clean::endToolStage(int tool) {
    Sprite* button = toolButtons[tool - 1];
    toolsInHand[tool - 1]->runAction(
        engine::sequence(engine::moveTo(0.2, button->getPosition()), engine::fadeTo(0.1, 0)));
    toolIcons[tool - 1]->runAction(engine::sequence(engine::delayTime(0.2),
                                                    engine::fadeTo(0.1, kUsedToolOpacity),
                                                    engine::callFunc([this] { Tool_Come(); })));
    button->runAction(
        engine::sequence(engine::delayTime(0.2), engine::fadeTo(0.1, kUsedToolOpacity)));
    isDragging = false;
    if (tool != kWaterCleaner || plan_.waterStageStopsSounds)
        engine::Audio::instance().stopAllEffects();
    ++phaseCount;
    if (tool == kBroom || tool == kWaterCleaner) toolTip->setPosition(kParked);
    Done_AllTool();
    if (jets[tool - 1]) jets[tool - 1]->stopSystem();
    panel()->Show_Panal();
}

void Room_Clean::Done_AllTool() {
    if (phaseCount < kToolCount || !ownTasksDone()) return;
    isLevel_Done[plan_.level] = true;
    engine::Director::instance().store().setBool(levelDoneKey(plan_.level), true);
    hint(0)->Particle({512, 384}, 0.1f, true);
    panel()->OpenSetting_Pannal();
}

Vec2 Room_Clean::touchToReach(int tool, Vec2 target) const {
    const ToolSpec& spec = toolSpec(tool);
    Vec2 offset = scaled(spec.tipOffset);
    if (!spec.probesWithTip) {
        // The tool's own box, unrotated, centred on the target.
        const Sprite* s = toolsInHand[tool - 1];
        const engine::Size size = s->getContentSize();
        offset = {(0.5f - spec.anchor.x) * size.width * s->getScaleX(),
                  (0.5f - spec.anchor.y) * size.height * s->getScaleY()};
    }
    const engine::Size win = engine::Director::instance().getWinSize();
    const Vec2 p = target - offset;
    return {std::clamp(p.x, 1.0f, win.width - 1), std::clamp(p.y, 1.0f, win.height - 1)};
}
