/*
 * Runs a room-cleaning level from a RoomPlan: waste is dragged into containers, then tools from a
 * tray work on dirt until the counted stages are finished. init() sizes the per-tool lists, builds
 * the plan's rows and lets tools share dirt; after that the touch handlers steer by isDragging and
 * currentTool. A move goes through moveHeld to the tool's check and on to endToolStage, while a
 * release ends in dropWaste, putToolDown or the room's own releaseOwn. Sprite opacity doubles as
 * state, telling whether an item can still be picked or worked on. Done_AllTool closes the level.
 */
#include "game/scenes/rooms/room_frame.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/random.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "game/scenes/opacity.h"
#include "game/scenes/rooms/room_tools.h"
#include "game/services/BridgeClass.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"

using engine::Sprite;
using engine::Vec2;
using namespace rooms;

namespace {
std::string numbered(const char* pattern, int n) {
    return engine::format(pattern, n);
}

// An item this faint is clean; each rubbing move takes this much away.
constexpr int kFadeStep = 5;
// Being larger than kFadeStep, this limit keeps the unsigned opacity from wrapping: the smallest
// value a fading step leaves is 11, and the next one, 11 - 5 = 6, is replaced by kGone at once.
constexpr int kCleanBelow = 11;

// Offsets that follow the finger, in design points.
constexpr Vec2 kHeldWasteOffset{0, 30};
}  // namespace

// Building waits for init(), because build() calls virtual methods such as buildOwn(), and from
// this constructor those calls would not reach the derived room.
Room_Clean::Room_Clean(const RoomPlan& plan) : LevelScene(plan.level), plan_(plan) {}

// Tools are numbered from 1 while the lists start at 0, hence t - 1 here and in the per-tool
// lists; t has to lie between 1 and toolCount().
const ToolSpec& Room_Clean::tool(int t) const {
    return plan_.tools[t - 1];
}

bool Room_Clean::init() {
    if (!Layer::init()) return false;
    // The dining hall keeps the banner from showing while it has been built last.
    if (plan_.quietAdListener) BridgeClass::initalizeAdmob();
    const int tools = static_cast<int>(plan_.tools.size());
    isDragging = false;
    currentTool = kHoldingWaste;
    phaseCount = 0;
    binnedCount = 0;
    // Sized before building, because the build methods write to these lists by tool index. Waste
    // and containers are appended instead, so init() is to run once per scene.
    cleaned.assign(tools, 0);
    dirt.assign(tools, {});
    overlays.assign(tools, {});
    toolButtons.assign(tools, nullptr);
    toolIcons.assign(tools, nullptr);
    toolsInHand.assign(tools, nullptr);
    jets.assign(tools, nullptr);

    buildPanelAndHints();

    for (const BuildRow& r : plan_.buildOrder) build(r);
    // Copies sprite pointers, so it has to wait until the rows above have created the dirt.
    shareDirtLists();
    start();
    return true;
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
            buildDirt(r.tools);
            break;
        case BuildRow::What::WasteObjects:
            buildWasteObjects();
            break;
        case BuildRow::What::Containers:
            for (const ContainerSpec& c : plan_.containers) buildContainer(c);
            break;
        case BuildRow::What::ToolTray:
            buildToolTray();
            break;
        case BuildRow::What::Own:
            buildOwn(r.own);
            break;
    }
}

// Adds the first item of each listed tool, then the second of each, and so on. In the kitchen,
// with lists of four and five items, the fifth pass adds to just the two longer ones.
void Room_Clean::buildDirt(const std::vector<int>& tools) {
    int longest = 0;
    for (int t : tools) longest = std::max(longest, plan_.dirt[t - 1].items.count());
    for (int i = 0; i < longest; ++i) {
        for (int t : tools) {
            const DirtList& list = plan_.dirt[t - 1];
            if (i >= list.items.count()) continue;
            const Vec2 at = scaled(list.items.places[i]);
            dirt[t - 1].push_back(addScaledSprite(numbered(list.items.picture, i + 1).c_str(), at));
            if (!list.overlay) continue;
            Sprite* overlay = addScaledSprite(list.overlay, at);
            overlay->setVisible(false);
            // The overlay picture is set for a whole list, so overlays is either empty or matches
            // dirt index for index; the dirt checks rely on that.
            overlays[t - 1].push_back(overlay);
        }
    }
}

// A tool whose list is an earlier tool's works on the very same sprites.
void Room_Clean::shareDirtLists() {
    for (int t = 1; t <= toolCount(); ++t) {
        const int other = plan_.dirt[t - 1].sameItemsAsTool;
        if (other == 0) continue;
        // Sharing the sprites shares their opacity, which is the state of the work: the dining
        // hall's towel finds the stains as its spray left them. The cleaned count stays separate
        // for each tool.
        dirt[t - 1] = dirt[other - 1];
        overlays[t - 1] = overlays[other - 1];
    }
}

void Room_Clean::buildWasteObjects() {
    for (const WasteGroup& group : plan_.waste) {
        for (int i = 0; i < group.objects.count(); ++i) {
            // The index runs on across groups while picture numbers restart: in the dining hall
            // the basket's eleven objects get 0 to 10 and the bin's first gets 11. wasteHome,
            // wasteObjects and wasteContainer must stay in step on it.
            const int index = static_cast<int>(wasteObjects.size());
            wasteHome.push_back(scaled(group.objects.places[i]));
            Sprite* object = addScaledSprite(numbered(group.objects.picture, i + 1).c_str(),
                                             wasteHome.back(), plan_.stackedByIndex ? index : 0);
            object->setTag(plan_.containers[group.container].tag);
            wasteObjects.push_back(object);
            wasteContainer.push_back(group.container);
        }
    }
}

void Room_Clean::buildContainer(const ContainerSpec& spec) {
    Sprite* c = addScaledSprite(spec.picture, scaled(spec.slidesIn ? spec.away : spec.place), 2);
    if (spec.slidesIn)
        c->runAction(engine::spawn(engine::easeBackOut(engine::moveTo(0.2, scaled(spec.place))),
                                   engine::callFunc([this] { ToolEntry(); })));
    Sprite* front = Sprite::create(spec.front);
    const engine::Size size = c->getContentSize();
    front->setPosition(size.width / 2, size.height / 2);
    // At depth 2 the front covers objects that have settled at 1, but not one just put in at 3.
    c->addChild(front, 2);
    if (spec.shadow) {
        Sprite* shadow = Sprite::create(spec.shadow);
        shadow->setPosition(spec.shadowAt);
        c->addChild(shadow, -2);
    }
    containers.push_back(c);
}

void Room_Clean::buildToolTray() {
    for (int t = 1; t <= toolCount(); ++t) {
        Sprite* button = addScaledSprite("KC_Button.png", scaled(tool(t).home));
        button->setPositionX(scaled(kTrayWaitingX, 0).x);
        Sprite* icon = Sprite::create(tool(t).icon);
        icon->setPosition(tool(t).iconAt);
        button->addChild(icon);
        toolButtons[t - 1] = button;
        toolIcons[t - 1] = icon;
    }

    toolTip = addToolTip();

    if (plan_.toolBuildOrder.empty()) {
        for (int t = 1; t <= toolCount(); ++t) buildToolInHand(t);
    } else {
        for (int t : plan_.toolBuildOrder) buildToolInHand(t);
    }
}

void Room_Clean::buildToolInHand(int t) {
    const ToolSpec& spec = tool(t);
    Sprite* s = Sprite::create(spec.picture);
    scaleToWindow(s);
    s->setPosition(kParked);
    addChild(s, spec.zOrder);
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
        jets[t - 1] = jet;
    }
    toolsInHand[t - 1] = s;
}

void Room_Clean::start() {
    // Needs at least one waste object and one container in the plan, as front() on an empty vector
    // is undefined.
    if (plan_.handHintAtStart)
        handMove(wasteHome.front(), scaled(plan_.containers.front().place), 1.0f);
    finishBuild();
}

// --- the tray and the containers ---

void Room_Clean::ToolEntry() {
    playEffect("entry_Sound.mp3");
}

void Room_Clean::Tool_Come() {
    for (int t = 1; t <= toolCount(); ++t) {
        Sprite* button = toolButtons[t - 1];
        // Ends a slide still under way, which would otherwise move the button at the same time as
        // the new one.
        button->stopAllActions();
        button->runAction(engine::easeBackOut(engine::moveTo(0.2, scaled(tool(t).home))));
    }
}

void Room_Clean::Tool_Out() {
    for (int t = 1; t <= toolCount(); ++t) {
        Sprite* button = toolButtons[t - 1];
        button->stopAllActions();
        const Vec2 away{kTrayAwayX, scaled(tool(t).home).y};
        button->runAction(engine::easeBackOut(engine::moveTo(0.2, away)));
    }
}

void Room_Clean::bringToolsIn() {
    for (int t = 1; t <= toolCount(); ++t) {
        toolButtons[t - 1]->runAction(engine::sequence(
            engine::delayTime(1.2 + 0.2 * (t - 1)),
            engine::spawn(engine::easeBackOut(engine::moveTo(0.2, scaled(tool(t).home))),
                          engine::callFunc([this] { ToolEntry(); }))));
    }
}

Vec2 Room_Clean::toolHomePosition(int t) const {
    return scaled(tool(t).home);
}

void Room_Clean::Change_ObjParant() {
    Sprite* object = wasteObjects[heldObject];
    // Leaving the layer gives up the layer's reference, so this one keeps the object alive until
    // the container takes it.
    object->retain();
    object->removeFromParent(false);
    containers[wasteContainer[heldObject]]->addChild(object, 3);
    object->release();
}

// Puts the pile back in index order after a drag raised part of it. Binned objects are no longer
// active, so they keep the depth they have inside their container.
void Room_Clean::West_Change_Zorde() {
    for (int i = 0; i < wasteCount(); ++i)
        if (isActive(wasteObjects[i])) wasteObjects[i]->setLocalZOrder(i);
}

void Room_Clean::putAway() {
    const int into = wasteContainer[heldObject];
    const ContainerSpec& spec = plan_.containers[into];
    if (plan_.praiseWhenBinned) BridgeClass::Appriciation();
    Change_ObjParant();
    Sprite* object = wasteObjects[heldObject];
    // Set after the change of parent, since this point is in the container's own coordinates.
    object->setPosition(kContainerMouth);
    const uint32_t a = engine::random32();
    const uint32_t b = engine::random32();
    const Landing& land = spec.landing;
    // Picks a random point in the landing area: a base of 45 and a spread of 71 give 45 to 115.
    // The spreads must not be 0, or the remainder is undefined.
    binTarget = {land.base.x + static_cast<float>(a % static_cast<uint32_t>(land.spreadX)),
                 land.base.y + static_cast<float>(b % static_cast<uint32_t>(land.spreadY))};
    object->setOpacity(kDone);
    // The object enters in front of the container's front picture and, after the first 0.2 s,
    // slips behind it by going from depth 3 to 1.
    object->runAction(
        engine::sequence(engine::moveTo(0.2, kContainerDrop),
                         engine::callFunc([object] { object->setLocalZOrder(1); }),
                         engine::spawn(engine::moveTo(0.2, binTarget), engine::rotateTo(0.2, 720),
                                       engine::scaleTo(0.2, land.scale))));
    const Vec2 sparkle = spec.sparkleAt ? scaled(*spec.sparkleAt) : containers[into]->getPosition();
    hint(0)->Particle(sparkle, 0.4f, false);

    ++binnedCount;
    if (!wasteStageOver()) return;
    for (int c = 0; c < containerCount(); ++c) {
        const ContainerSpec& leaving = plan_.containers[c];
        // The container that took the last object uses away, the others awayAfterOther. If the
        // last one went into the dining hall's basket, the bin leaves for x = 1500.
        const Vec2 away = c == into ? leaving.away : leaving.awayAfterOther;
        containers[c]->runAction(engine::sequence(
            engine::delayTime(1.0), engine::easeBackIn(engine::moveTo(0.5, scaled(away)))));
    }
    // The bedroom answers no here until its nine toys are placed.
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
    // A hit doesn't end the loop: the highest index under the finger ends up held, which is the
    // topmost one where the pile is stacked by index.
    for (int i = 0; i < wasteCount(); ++i) {
        Sprite* object = wasteObjects[i];
        if (!object->getBoundingBox().containsPoint(touchPoint) || !isActive(object)) continue;
        currentTool = kHoldingWaste;
        Tap_Sound();
        object->setLocalZOrder(plan_.heldZOrder);
        hint(0)->HideHand();
        heldObject = i;
        isDragging = true;
        if (binnedCount == 0)
            arrowHint(0, scaled(plan_.containers[wasteContainer[i]].arrowAt), 0,
                      {.rotation = kArrowTilt});
    }
}

void Room_Clean::pickTool() {
    for (int t = 1; t <= toolCount(); ++t) {
        Sprite* button = toolButtons[t - 1];
        if (!button->getBoundingBox().containsPoint(touchPoint) || !isActive(button)) continue;
        const ToolSpec& spec = tool(t);
        Tap_Sound();
        panel()->Hide_Panal();
        Tool_Out();
        currentTool = t;
        isDragging = true;
        toolIcons[t - 1]->setOpacity(kGone);
        Sprite* inHand = toolsInHand[t - 1];
        inHand->setOpacity(kActive);
        inHand->setPosition(touchPoint);
        if (jets[t - 1]) jets[t - 1]->resetSystem();
        for (int i = 0; i < dirtCount(t); ++i) {
            if (toolCanWork(t, i))
                arrowHint(i, dirt[t - 1][i]->getPosition(), 0, {.rotation = spec.arrowRotation});
        }
        if (spec.pickSound) playEffect(spec.pickSound, true);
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
    // Numbers above toolCount() stand for a room's own objects, which the room has to move itself;
    // onTouchEnded() hands them to releaseOwn().
    if (currentTool < 1 || currentTool > toolCount()) return;
    const int t = currentTool;
    const ToolSpec& spec = tool(t);
    toolsInHand[t - 1]->setPosition(touchPoint);
    // The probe moves first, because the check below tests its box.
    if (spec.probesWithTip) toolTip->setPosition(touchPoint + scaled(spec.tipOffset));
    (this->*spec.check)();
    if (spec.moveSound) restartMoveSound(spec);
}

void Room_Clean::restartMoveSound(const ToolSpec& spec) {
    // Within one touch, lets the sound start once per moveSoundEvery seconds however many moves
    // arrive; for the dining hall's towel that is 0.79.
    if (moveSoundBusy) return;
    moveSoundBusy = true;
    moveSoundId = playEffect(spec.moveSound);
    scheduleOnce([this] { Sound_Allow(); }, spec.moveSoundEvery, "Sound_Allow");
}

void Room_Clean::Sound_Allow() {
    moveSoundBusy = false;
}

void Room_Clean::onTouchEnded(engine::Touch*, engine::Event*) {
    // Comes before the isDragging test: endToolStage() clears that flag with the finger still
    // down, and where endKeepsSounds is set a moving sound is left running until this line.
    engine::Audio::instance().stopEffect(moveSoundId);
    Sound_Allow();
    if (!isDragging) return;

    isDragging = false;
    letGo(toolTip);

    if (currentTool == kHoldingWaste)
        dropWaste();
    else if (currentTool <= toolCount())
        putToolDown();
    else
        releaseOwn();
}

// An object counts only on its own container; anywhere else it goes home.
void Room_Clean::dropWaste() {
    Sprite* object = wasteObjects[heldObject];
    const Sprite* own = containers[wasteContainer[heldObject]];
    if (object->getBoundingBox().intersectsRect(own->getBoundingBox())) {
        putAway();
        return;
    }
    // Runs when the object is home, so it keeps its raised depth while flying. Without index
    // stacking it ends at 1, above neighbours still at the 0 they were built with.
    auto restack = plan_.stackedByIndex ? engine::callFunc([this] { West_Change_Zorde(); })
                                        : engine::callFunc([object] { object->setLocalZOrder(1); });
    object->runAction(
        engine::sequence(engine::moveTo(0.2, wasteHome[heldObject]), std::move(restack)));
}

void Room_Clean::putToolDown() {
    const int t = currentTool;
    if (jets[t - 1]) jets[t - 1]->stopSystem();
    // Dirt already done keeps its opacity and its count, so the tool can be picked again to carry
    // on. Tool_Come() follows after 0.3 s, once the tool has flown and faded.
    toolsInHand[t - 1]->runAction(engine::sequence(
        engine::moveTo(0.2, toolButtons[t - 1]->getPosition()), engine::fadeTo(0.1, kGone)));
    toolIcons[t - 1]->runAction(engine::sequence(engine::delayTime(0.2),
                                                 engine::fadeTo(0.1, kActive),
                                                 engine::callFunc([this] { Tool_Come(); })));
}

// --- the dirt checks ---

const Sprite* Room_Clean::dirtOverlay(int t, int i) const {
    return overlays[t - 1].empty() ? nullptr : overlays[t - 1][i];
}

bool Room_Clean::toolCanWork(int t, int i) const {
    const int opacity = dirt[t - 1][i]->getOpacity();
    switch (tool(t).work) {
        case ToolWork::Fade:
            return opacity != kGone;
        case ToolWork::Foam:
            // Foam wants an untouched stain. runDirtCheck() then sets kLocked, which keeps the
            // stain from being counted twice.
            return opacity == kActive;
    }
    return false;
}

const Sprite* Room_Clean::workingEnd(int t) const {
    return tool(t).probesWithTip ? toolTip : toolsInHand[t - 1];
}

// Tests the tool's whole list on each move, so one move can work on several items that overlap the
// probe. With an empty list the loop body doesn't run, and the stage can't end.
void Room_Clean::runDirtCheck(int t) {
    const ToolSpec& spec = tool(t);
    const engine::Node* probe = workingEnd(t);
    const auto& items = dirt[t - 1];
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        Sprite* item = items[i];
        Sprite* overlay = overlays[t - 1].empty() ? nullptr : overlays[t - 1][i];
        if (!item->getBoundingBox().intersectsRect(probe->getBoundingBox())) continue;
        if (!toolCanWork(t, i)) continue;
        hint(i)->HideArrow();
        switch (spec.work) {
            case ToolWork::Fade: {
                const auto faded = static_cast<uint8_t>(item->getOpacity() - kFadeStep);
                item->setOpacity(faded);
                if (overlay)
                    overlay->setOpacity(static_cast<uint8_t>(overlay->getOpacity() - kFadeStep));
                if (faded >= kCleanBelow) continue;
                BridgeClass::Appriciation();
                item->setOpacity(kGone);
                if (overlay) overlay->setOpacity(kGone);
                hint(0)->Particle(item->getPosition(), 0, false);
                break;
            }
            case ToolWork::Foam:
                item->setOpacity(kLocked);
                if (overlay) overlay->setVisible(true);
                BridgeClass::Appriciation();
                break;
        }
        // An item gets here once per tool, because toolCanWork() refuses it afterwards; the last
        // one ends the stage in the same move.
        ++cleaned[t - 1];
        if (cleaned[t - 1] > count - 1) endToolStage(t);
    }
}

void Room_Clean::endToolStage(int t) {
    const ToolSpec& spec = tool(t);
    Sprite* button = toolButtons[t - 1];
    toolsInHand[t - 1]->runAction(
        engine::sequence(engine::moveTo(0.2, button->getPosition()), engine::fadeTo(0.1, kGone)));
    toolIcons[t - 1]->runAction(engine::sequence(engine::delayTime(0.2),
                                                 engine::fadeTo(0.1, kUsedUp),
                                                 engine::callFunc([this] { Tool_Come(); })));
    button->runAction(engine::sequence(engine::delayTime(0.2), engine::fadeTo(0.1, kUsedUp)));
    // The finger is still down, so clearing this makes its remaining moves and its release leave
    // the tool alone.
    isDragging = false;
    if (!spec.endKeepsSounds) engine::Audio::instance().stopAllEffects();
    if (spec.parksProbeAtEnd) toolTip->setPosition(kParked);
    if (spec.stageCountsToLevel) {
        ++phaseCount;
        Done_AllTool();
    }
    if (jets[t - 1]) jets[t - 1]->stopSystem();
    panel()->Show_Panal();
}

int Room_Clean::stagesToFinish() const {
    return static_cast<int>(std::count_if(plan_.tools.begin(), plan_.tools.end(),
                                          [](const ToolSpec& s) { return s.stageCountsToLevel; }));
}

void Room_Clean::Done_AllTool() {
    // A room whose own tasks may finish after the last stage has to call this again then, as
    // nothing here waits for them.
    if (phaseCount < stagesToFinish() || !ownTasksDone()) return;
    markLevelDone(0.1f);
}

// Works moveHeld() backwards, giving the finger position that puts the working end on the target.
// With a tip offset of (-40, 100) at scale one, a target of (500, 300) needs the finger at (540,
// 200).
Vec2 Room_Clean::touchToReach(int t, Vec2 target) const {
    const ToolSpec& spec = tool(t);
    Vec2 offset = scaled(spec.tipOffset);
    if (!spec.probesWithTip) {
        // The tool's own box, unrotated, centred on the target.
        const Sprite* s = toolsInHand[t - 1];
        const engine::Size size = s->getContentSize();
        // Distance from the anchor, which sits on the finger, to the centre of the box. An anchor
        // at y = 0 on a box 200 high gives 100, so the finger goes 100 below the target.
        offset = {(0.5f - spec.anchor.x) * size.width * s->getScaleX(),
                  (0.5f - spec.anchor.y) * size.height * s->getScaleY()};
    }
    const engine::Size win = engine::Director::instance().getWinSize();
    const Vec2 p = target - offset;
    return {std::clamp(p.x, 1.0f, win.width - 1), std::clamp(p.y, 1.0f, win.height - 1)};
}
