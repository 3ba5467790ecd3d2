/*
 * Runs the bedroom as a Room_Clean plan plus two tasks of its own: carrying toys to their places,
 * and tapping the picture frame and the lamp to fix them. Plan rows marked with an OwnPart lead to
 * keepPicture and buildOwn, which fill the pointers the touch code then uses. A toy goes from
 * pickToy through onTouchMoved to releaseOwn, with heldToy naming it all the way. Opacity holds
 * the state of toys, places, frame and lamp.
 */
#include "game/scenes/rooms/Bedroom_Clean.h"

#include "engine/core/platform/log.h"
#include "engine/core/scene/action.h"
#include "game/scenes/opacity.h"
#include "game/scenes/rooms/room_tools.h"
#include "game/services/Hand_Indication.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"

using engine::Sprite;
using engine::Vec2;
using namespace rooms;

namespace {
// The bedroom's cobweb arrows lean the other way.
constexpr auto kBedroomTools = roomToolsWith(kDuster, &ToolSpec::arrowRotation, 120);

// clang-format off
const PictureList kDirtyToys{"BD_DirtToy_%d.png", {
    {151, 202}, {352, 360}, {572, 339}, {416, 129}, {538, 117}, {892, 128}, {744, 69},
    {221, 101}, {343, 150}}};
// Entry i is where toy i of kDirtyToys belongs, so the two lists must keep the same order: toy 0
// goes from (151, 202) to (148, 604).
const PictureList kToyPlaces{"BD_CleanToy_%d.png", {
    {148, 604}, {261, 612}, {370, 622}, {598, 723}, {198, 706}, {997, 325}, {455, 607},
    {298, 690}, {126, 343}}};
// clang-format on

// Where a carried toy hangs from the finger; its place shows faintly meanwhile.
constexpr Vec2 kHeldToyOffset{0, 80};

const RoomPlan& bedroomPlan() {
    using Own = Bedroom_Clean::OwnPart;
    // Dirt is split over three rows here, so that the closet, bed and toys are built after the
    // broom, water and wall-spray dirt but before the cobwebs and the green-spray dirt.
    static const RoomPlan plan{
        .level = kLevelBedroom,
        // clang-format off
        .containers = {kRoomBin},
        .waste = {{{"BD_WestObj_%d.png", {
            {87, 68}, {302, 130}, {906, 248}, {615, 57}, {390, 65}, {216, 46}, {471, 314}}}}},
        .dirt = {
            {{"BD_Pencil_%d.png",   {{848, 398}, {481, 497}, {975, 416}, {25, 468}, {774, 568},
                                    {497, 430}, {197, 510}}}},
            {{"BD_WellDurt_%d.png", {{196, 678}, {3, 532}, {893, 654}}}},
            {{"BD_Web_%d.png",      {{558, 754}, {36, 248}, {1015, 736}, {29, 730}}}},
            {{"BD_FoorDurt_%d.png", {{391, 120}, {546, 53}, {56, 73}}}},
            {{"BD_Water_%d.png",    {{562, 67}, {756, 37}, {231, 50}}}},
        },
        // clang-format on
        .tools = kBedroomTools,
        .toolBuildOrder = kRoomToolBuildOrder,
        .buildOrder =
            {
                row::background("BD_Backgrounds.png"),
                row::picture("BD_frame_3.png", {71, 669}),
                row::picture("BD_frame_2.png", {466, 671}, Own::kPictureFramePart),
                row::picture("BD_Table.png", {97, 243}),
                row::picture("BD_lamp_2.png", {71, 383}, Own::kLampPart),
                row::dirtOf({kBroom, kWaterCleaner, kWallSpray}),
                row::own(Own::kToyPlacesPart),
                row::picture("BD_closet.png", {673, 499}),
                row::picture("BD_BED.png", {497, 309}),
                row::containers(),
                row::wasteObjects(),
                row::own(Own::kDirtyToysPart),
                row::dirtOf({kDuster}),
                row::dirtOf({kGreenSpray}),
                row::toolTray(),
            },
    };
    return plan;
}
}  // namespace

Bedroom_Clean::Bedroom_Clean() : Room_Clean(bedroomPlan()) {}

engine::Scene* Bedroom_Clean::createScene() {
    return createScreenScene<Bedroom_Clean>("Bedroom_Clean");
}

// fixFrameOrLamp and ownTasksDone use both pointers unconditionally, so the plan must keep a row
// for each part.
void Bedroom_Clean::keepPicture(int part, Sprite* picture) {
    if (part == kPictureFramePart) pictureFrame = picture;
    if (part == kLampPart) lamp = picture;
}

void Bedroom_Clean::buildOwn(int part) {
    if (part == kToyPlacesPart) {
        for (int i = 0; i < kToyCount; ++i) {
            Sprite* place = Sprite::create(engine::format(kToyPlaces.picture, i + 1));
            scaleToWindow(place);
            addChild(place, 0);
            place->setOpacity(kGone);
            place->setPosition(scaled(kToyPlaces.places[i]));
            toyPlaces[i] = place;
        }
    } else if (part == kDirtyToysPart) {
        for (int i = 0; i < kToyCount; ++i) {
            dirtyToyHome[i] = scaled(kDirtyToys.places[i]);
            dirtyToys[i] =
                addScaledSprite(engine::format(kDirtyToys.picture, i + 1).c_str(), dirtyToyHome[i]);
        }
    }
}

bool Bedroom_Clean::onTouchBegan(engine::Touch*, engine::Event*) {
    if (!isDragging) {
        pickWaste();
        pickToy();
        pickTool();
    }
    // The frame and the lamp take their tap whatever else the touch took.
    fixFrameOrLamp();
    return true;
}

void Bedroom_Clean::pickToy() {
    for (int i = 0; i < kToyCount; ++i) {
        Sprite* toy = dirtyToys[i];
        if (!toy->getBoundingBox().containsPoint(touchPoint) || !isActive(toy)) continue;
        Tap_Sound();
        isDragging = true;
        currentTool = kHoldingToy;
        heldToy = i;
        toy->setLocalZOrder(10);
        // Places already filled are at kActive and stay fully shown; only hidden ones turn faint.
        for (Sprite* place : toyPlaces)
            if (place->getOpacity() == kGone) place->setOpacity(kFaint);
    }
}

// One touch fixes at most one of them, the frame first if both lie under it. kDone (250) is not
// kActive, so a second tap is refused, and ownTasksDone looks for that same value.
void Bedroom_Clean::fixFrameOrLamp() {
    Sprite* fixed = nullptr;
    if (pictureFrame->getBoundingBox().containsPoint(touchPoint) && isActive(pictureFrame)) {
        pictureFrame->setOpacity(kDone);
        pictureFrame->setTexture("BD_frame_1.png");
        fixed = pictureFrame;
    } else if (lamp->getBoundingBox().containsPoint(touchPoint) && isActive(lamp)) {
        lamp->setOpacity(kDone);
        lamp->setTexture("BD_lamp_1.png");
        fixed = lamp;
    }
    if (!fixed) return;
    hint(0)->Particle(fixed->getPosition(), 0.1f, false);
    Done_AllTool();
}

void Bedroom_Clean::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (isDragging && currentTool == kHoldingToy) {
        dirtyToys[heldToy]->setPosition(touchPoint + scaled(kHeldToyOffset));
        return;
    }
    Room_Clean::onTouchMoved(touch, event);
}

// `except` spares the place just filled: it is still at kFaint until its delayed switch to
// kActive, and would otherwise vanish for 0.2 s. nullptr spares none.
void Bedroom_Clean::fadeFaintPlaces(const Sprite* except) {
    for (Sprite* place : toyPlaces)
        if (place != except && place->getOpacity() == kFaint) place->setOpacity(kGone);
}

// A drop counts when the toy's box contains the place's position; merely overlapping the place's
// picture is not enough.
void Bedroom_Clean::releaseOwn() {
    Sprite* toy = dirtyToys[heldToy];
    Sprite* place = toyPlaces[heldToy];
    if (!toy->getBoundingBox().containsPoint(place->getPosition())) {
        // The toy goes down to z-order 1 only after landing, so it keeps its raised order on the
        // way home.
        toy->runAction(engine::sequence(engine::moveTo(0.2, dirtyToyHome[heldToy]),
                                        engine::callFunc([toy] { toy->setLocalZOrder(1); })));
        fadeFaintPlaces(nullptr);
        return;
    }
    toy->runAction(
        engine::sequence(engine::moveTo(0.2, place->getPosition()), engine::setOpacityNow(kGone)));
    // Timed to the toy's 0.2 s slide, so the place shows in full as the toy is hidden there.
    place->runAction(engine::sequence(engine::delayTime(0.2), engine::setOpacityNow(kActive)));
    hint(0)->Particle(place->getPosition(), 0.2f, false);
    fadeFaintPlaces(place);
    ++placedToyCount;
    // The count passes this test once the last toy is placed, and the waste must be finished too
    // before the tools come in.
    if (placedToyCount > kToyCount - 1 && wasteStageOver()) bringToolsIn();
}

// The toys are not asked about here; releaseOwn counts them.
bool Bedroom_Clean::ownTasksDone() const {
    return lamp->getOpacity() == kDone && pictureFrame->getOpacity() == kDone;
}
