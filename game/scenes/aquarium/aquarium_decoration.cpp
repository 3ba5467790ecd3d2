// The aquarium's decoration: three buttons that come in when the tank is clean, each sliding a
// popup in from the left whose thumbnails choose a lid or switch a sand item or a sea animal.
// Free play: nothing of it is stored.
#include <span>

#include "engine/core/platform/log.h"
#include "engine/core/scene/action.h"
#include "game/scenes/aquarium/Aquarium_Clean.h"
#include "game/scenes/aquarium/aquarium_tables.h"
#include "game/scenes/opacity.h"
#include "game/services/Hand_Indication.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"

using engine::Sprite;
using engine::Vec2;

using namespace aquarium;

// One popup and what its thumbnails do.
struct aquarium::DecoPopup {
    Sprite* popup;
    std::span<Sprite* const> thumbs;
    void (Aquarium_Clean::*pick)(int i);
};

namespace {
template <size_t N>
void fillPopup(Sprite* popup, const ThumbList& list, std::array<Sprite*, N>& thumbs) {
    for (size_t i = 0; i < N; ++i) {
        Sprite* thumb = Sprite::create(engine::format(list.picture, static_cast<int>(i + 1)));
        thumb->setPosition(list.scaledPlaces ? scaled(list.places[i]) : list.places[i]);
        popup->addChild(thumb);
        thumbs[i] = thumb;
    }
}

bool busy(const engine::Node* node) {
    return node->getNumberOfRunningActions() > 0;
}
}  // namespace

void Aquarium_Clean::buildSandItems() {
    for (int i = 0; i < kSandItemCount; ++i) {
        sandItems[i] = placeSprite(this, engine::format(kSandItemPicture, i + 1), kSandItemAt[i]);
        sandItems[i]->setVisible(false);
    }
}

void Aquarium_Clean::buildSeaAnimals() {
    for (int i = 0; i < kSeaAnimalCount; ++i) {
        const SeaAnimalRow& row = kSeaAnimalRows[i];
        auto* animal = engine::SkeletonAnimation::createWithFiles(row.skeleton, row.atlas, 1.0f);
        animal->setToSetupPose();
        animal->clearTracks();
        animal->setAnimation(0, row.animation, true);
        animal->setPosition(row.at);
        animal->setScale(row.scale.x, row.scale.y);
        addChild(animal, 0);
        animal->setVisible(false);
        seaAnimals[i] = animal;
    }
}

void Aquarium_Clean::buildPopups() {
    for (Sprite** popup : {&capPopup, &sandPopup, &seaPopup}) {
        *popup = placeSprite(this, "AC_Popup.png", kPopupAway);
        (*popup)->setLocalZOrder(kPopupZ);
    }
    fillPopup(capPopup, kCapThumbList, capThumbs);
    fillPopup(sandPopup, kSandThumbList, sandThumbs);
    fillPopup(seaPopup, kSeaThumbList, seaThumbs);
}

void Aquarium_Clean::buildDecoButtons() {
    for (int i = 0; i < 3; ++i) {
        decoButtonPos[i] = scaled(kDecoButtonAt[i]);
        decoButtons[i] =
            placeSprite(this, engine::format("AC_Btn_%d.png", i + 1), kDecoButtonAt[i]);
        decoButtons[i]->setLocalZOrder(kPopupZ);
        decoButtons[i]->setPositionX(kDecoButtonAwayX);
    }
}

// --- touches, after the cleaning rules of every touch-began ---

void Aquarium_Clean::decorationTouches() {
    for (int i = 0; i < 3; ++i) {
        if (!decoButtons[i]->getBoundingBox().containsPoint(touchPoint) || busy(decoButtons[i]))
            continue;
        Tap_Sound();
        selectedDecoButton = i;
        Dec_PanalEffect();
    }
    const DecoPopup popups[] = {
        {capPopup, capThumbs, &Aquarium_Clean::chooseLid},
        {sandPopup, sandThumbs, &Aquarium_Clean::toggleSandItem},
        {seaPopup, seaThumbs, &Aquarium_Clean::toggleSeaAnimal},
    };
    for (const DecoPopup& popup : popups) thumbnailTouches(popup);
}

void Aquarium_Clean::thumbnailTouches(const DecoPopup& popup) {
    // The touch into the popup's space as if it were a world point, then back out of the
    // layer's: with the layer unscaled that is the touch in the popup's own coordinates.
    popupPoint = convertToWorldSpace(popup.popup->convertToNodeSpace(touchPoint));
    for (int i = 0; i < static_cast<int>(popup.thumbs.size()); ++i) {
        Sprite* thumb = popup.thumbs[i];
        if (!thumb->getBoundingBox().containsPoint(popupPoint) || busy(thumb)) continue;
        thumb->runAction(engine::sequence(engine::scaleTo(kThumbPulseSeconds, kThumbPulseScale),
                                          engine::scaleTo(kThumbPulseSeconds, 1.0f)));
        (this->*popup.pick)(i);
    }
}

void Aquarium_Clean::chooseLid(int i) {
    cap->setOpacity(kDone);  // shown again, but the lid rule never takes it
    capIndex = i + 1;
    cap->setTexture(engine::format(kCapPicture, capIndex));
    hint(0)->Particle(cap->getPosition(), 0.1f, false);
}

void Aquarium_Clean::toggleSandItem(int i) {
    sandItems[i]->setVisible(!sandItems[i]->isVisible());
    hint(0)->Particle(sandItems[i]->getPosition(), 0.1f, false);
}

void Aquarium_Clean::toggleSeaAnimal(int i) {
    seaAnimals[i]->setVisible(!seaAnimals[i]->isVisible());
    hint(0)->Particle(seaAnimals[i]->getPosition(), 0.1f, false);
}

void Aquarium_Clean::Dec_PanalEffect() {
    for (Sprite* button : decoButtons) {
        button->stopAllActions();
        button->setRotation(0);
    }
    const double step = kWobbleStep;
    decoButtons[selectedDecoButton]->runAction(engine::repeatForever(engine::sequence(
        engine::rotateTo(step, kWobbleDegrees), engine::rotateTo(step, 0),
        engine::rotateTo(step, -kWobbleDegrees), engine::rotateTo(step, kWobbleDegrees))));
    Sprite* popups[] = {capPopup, sandPopup, seaPopup};
    for (Sprite* popup : popups) {
        popup->stopAllActions();
        popup->setPosition(scaled(kPopupAway));
    }
    popups[selectedDecoButton]->runAction(
        engine::easeBackOut(engine::moveTo(0.2, scaled(kPopupShown))));
}
