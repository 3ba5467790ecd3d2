/*
 * Runs a drag-and-drop level in two passes over one set of items, with a wash between them. Sprite
 * opacity doubles as state: it decides which item can be picked up and whether a tap on the door
 * closes it, opens it or does nothing. A pick hides the source and drags a separate copy tagged
 * with the item's index. The release either settles the item at its destination or sends the copy
 * back. The last load arms the door, closing it starts the wash, the wash arms it again, and
 * opening it switches the pass. One counter runs through both passes.
 */
#include "game/scenes/dishes/Machine_Dishwash.h"

#include "engine/core/platform/log.h"
#include "engine/core/platform/random.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "game/scenes/opacity.h"
#include "game/services/BridgeClass.h"
#include "game/services/Hand_Indication.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"

using engine::Sprite;
using engine::Vec2;
using namespace machine;

namespace {
// Pictures are numbered from 1 and the arrays from 0, so item 0 uses picture 1 and item 7 uses
// picture 8.
std::string itemPicture(const char* pattern, int i) {
    return engine::format(pattern, i + 1);
}

// A node that is not the item in the hand any more (on its way back) gives up its tag, so
// that the next pick of the same item finds only the new one.
constexpr int kNoItem = -1;
}  // namespace

Machine_Dishwash::Machine_Dishwash()
    : LevelScene(kLevelDishWashing, hintSlots(hnd_MachineDish, 1), &stn_MachineDish) {}

engine::Scene* Machine_Dishwash::createScene() {
    return createScreenScene<Machine_Dishwash>("Machine_Dishwash");
}

bool Machine_Dishwash::init() {
    if (!Layer::init()) return false;
    movedCount = 0;
    isDragging = false;
    isUnloading = false;

    buildPanelAndHints();

    build();
    // Must follow build(), since the hint starts from the position of the first basket sprite.
    handMove(basketItems[0]->getPosition(), scaled(kIntoMachineHint), 0.2f);
    finishBuild();
    return true;
}

namespace {
// A child of the machine: no scale of its own, placed in the machine's coordinates.
Sprite* addToMachine(Sprite* machine, const std::string& picture, Vec2 at, uint8_t opacity) {
    Sprite* s = Sprite::create(picture);
    s->setPosition(at);
    s->setOpacity(opacity);
    machine->addChild(s);
    return s;
}
}  // namespace

void Machine_Dishwash::build() {
    background = placeSprite(this, "MD_Backgrounds.png", {0, 0});
    background->setPosition(centrePoint());
    machine = placeSprite(this, "MD_Machine.png", kMachineAt);
    for (int i = 0; i < kItemCount; ++i) {
        machineSlotPos[i] = kItemPlaces[i].machineSlotPos;
        machineItems[i] =
            addToMachine(machine, itemPicture(kMachineDirtPicture, i), machineSlotPos[i], kGone);
    }
    machineUp = addToMachine(machine, "MD_Machineup.png", kMachineUpAt, 255);
    door = addToMachine(machine, kDoorOpenPicture, kDoorAt, kDone);

    // Never seen; its box is the drop target for loading, and its position is where a missed
    // unload slides back to.
    loadZone = placeSprite(this, "MD_Door_Dummy.png", kLoadZoneAt);
    loadZone->setVisible(false);
    basket = placeSprite(this, "MD_Basket.png", kBasketAt);
    for (int i = 0; i < kItemCount; ++i) {
        // Kept scaled because sendBack() moves the held copy straight to this point, while
        // placeSprite() is given the unscaled one.
        basketPos[i] = scaled(kItemPlaces[i].basketPos);
        basketItems[i] =
            placeSprite(this, itemPicture(kBasketDirtPicture, i), kItemPlaces[i].basketPos);
        basketItems[i]->setOpacity(kActive);
    }
    // Raised above the basket items so the rim covers them, yet below a held copy, which is added
    // at 10.
    basketRim = placeSprite(this, "MD_Basket_Up.png", kBasketAt);
    basketRim->setLocalZOrder(2);
}

Vec2 Machine_Dishwash::machineToLayer(Vec2 p) const {
    return convertToNodeSpace(machine->convertToWorldSpace(p));
}

const Sprite* Machine_Dishwash::itemInHand() const {
    return isDragging ? heldSprite() : nullptr;
}

// Searches the layer's direct children only, so the sprites inside the machine can't be returned.
// The result is null when no child carries the current tag.
Sprite* Machine_Dishwash::heldSprite() const {
    return static_cast<Sprite*>(getChildByTag(itemIndex));
}

// --- touches ---

bool Machine_Dishwash::onTouchBegan(engine::Touch*, engine::Event*) {
    // The touch in the machine's own coordinates: from the layer to the world, from the world
    // into the machine. Under a banner the layer is squeezed, so the layer's point is not a
    // world point.
    machinePoint = machine->convertToNodeSpace(convertToWorldSpace(touchPoint));
    if (!isDragging) takeItem();
    tapDoor();
    return true;
}

void Machine_Dishwash::takeItem() {
    const auto& sources = isUnloading ? machineItems : basketItems;
    // Bounding boxes are in the parent's coordinates: machine items are tested with the machine
    // point, basket items with the layer point.
    const Vec2 at = isUnloading ? machinePoint : touchPoint;
    for (int i = 0; i < kItemCount; ++i) {
        Sprite* source = sources[i];
        if (!source->getBoundingBox().containsPoint(at) || !isActive(source)) continue;
        Tap_Sound();
        hint()->HideHand();
        itemIndex = i;
        isDragging = true;
        // Hides the source and also stops it being picked again while its copy is out.
        source->setOpacity(kGone);
        Sprite* held =
            Sprite::create(itemPicture(isUnloading ? kBasketCleanPicture : kBasketDirtPicture, i));
        held->setScale(particleScale());
        held->setPosition(touchPoint);
        held->setTag(i);
        addChild(held, 10);
        // One touch takes one item; where boxes overlap, the lowest index wins.
        return;
    }
}

void Machine_Dishwash::tapDoor() {
    if (!door->getBoundingBox().containsPoint(machinePoint)) return;
    if (door->getOpacity() == kActive)
        closeDoor();
    else if (door->getOpacity() == kWashed)
        openDoor();
}

void Machine_Dishwash::closeDoor() {
    Tap_Sound();
    hint()->HideHand();
    // Neither branch of tapDoor() matches this state, so further taps are ignored until
    // MachineDurt_Clean() sets kWashed.
    door->setOpacity(kDone);
    door->setTexture(kDoorClosedPicture);
    scheduleOnce([this] { Machine_Effect(); }, static_cast<float>(kWashDelay), "Machine_Effect");
}

void Machine_Dishwash::openDoor() {
    Tap_Sound();
    hint()->HideHand();
    door->setOpacity(kDone);
    door->setTexture(kDoorOpenPicture);
    handMove(scaled(kIntoMachineHint), basketItems[0]->getPosition(), 0.2f);
    // From here takeItem() looks at the machine's items, which load() left at kActive.
    isUnloading = true;
}

void Machine_Dishwash::onTouchMoved(engine::Touch*, engine::Event*) {
    if (!isDragging) return;
    if (Sprite* held = heldSprite()) held->setPosition(touchPoint);
}

void Machine_Dishwash::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!isDragging) return;
    isDragging = false;
    // Runs for every release of a held item, whether it lands or misses.
    inputOffFor(kInputGapAfterRelease);
    Sprite* held = heldSprite();
    if (!held) return;
    if (isUnloading)
        unload(held);
    else
        load(held);
}

void Machine_Dishwash::load(Sprite* held) {
    const int i = itemIndex;
    if (!held->getBoundingBox().intersectsRect(loadZone->getBoundingBox())) {
        sendBack(held, basketPos[i], basketItems[i]);
        return;
    }
    // The item appears in its own fixed slot, wherever in the zone the copy was dropped.
    machineItems[i]->setOpacity(kActive);
    hint()->Particle(loadZone->getPosition(), 0.1f, false);
    held->removeFromParent();
    ++movedCount;
    praiseOnEven();
    // The count isn't reset between passes: eight loads bring it to 8, and the unloads carry it on
    // from 9 to 16.
    if (movedCount < kLoadsDone) return;
    door->setOpacity(kActive);
    handBlink(scaled(kCloseDoorHint), 0.1f);
}

void Machine_Dishwash::unload(Sprite* held) {
    const int i = itemIndex;
    if (!held->getBoundingBox().intersectsRect(basket->getBoundingBox())) {
        // The machine item's own position is in machine coordinates, so the zone's layer position
        // serves as home instead.
        sendBack(held, loadZone->getPosition(), machineItems[i]);
        return;
    }
    basketItems[i]->setTexture(itemPicture(kBasketCleanPicture, i));
    basketItems[i]->setOpacity(kLocked);
    hint()->Particle(basketItems[i]->getPosition(), 0, false);
    held->removeFromParent();
    ++movedCount;
    praiseOnEven();
    if (movedCount >= kAllMovesDone) completeLevel();
}

void Machine_Dishwash::sendBack(Sprite* held, Vec2 home, Sprite* source) {
    held->setTag(kNoItem);
    // The copy fades out after its slide, and the source waits the same kSlideBack before fading
    // in, so the two cross over at home.
    held->runAction(engine::sequence(engine::moveTo(kSlideBack, home), engine::fadeTo(kFadeBack, 0),
                                     engine::removeSelf()));
    source->runAction(
        engine::sequence(engine::delayTime(kSlideBack), engine::fadeTo(kFadeBack, 255)));
}

void Machine_Dishwash::praiseOnEven() {
    if (engine::random32() % 2 == 0) BridgeClass::Appriciation();
}

// --- the wash ---

void Machine_Dishwash::Machine_Effect() {
    const ScaleFactors f = scaleFactors();
    auto wobble = [&] {
        // scaleTo sets absolute values, so each squash and stretch is multiplied by the screen's
        // own factors.
        return engine::sequence(engine::scaleTo(kWobbleStep, kStretch * f.x, kSquash * f.y),
                                engine::scaleTo(kWobbleStep, kSquash * f.x, kStretch * f.y));
    };
    machine->runAction(engine::sequence(engine::repeat(wobble(), kWobbles),
                                        engine::scaleTo(kWobbleStep, f.x, f.y),
                                        engine::callFunc([this] { MachineDurt_Clean(); })));
}

void Machine_Dishwash::MachineDurt_Clean() {
    door->setOpacity(kWashed);
    handBlink(scaled(kOpenDoorHint), 0.1f);
    for (int i = 0; i < kItemCount; ++i)
        machineItems[i]->setTexture(itemPicture(kMachineCleanPicture, i));
}

// --- the end ---

void Machine_Dishwash::completeLevel() {
    markLevelDone(0.2f);
}
