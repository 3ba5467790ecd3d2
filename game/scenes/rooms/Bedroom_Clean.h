#pragma once

#include <array>

#include "engine/core/scene/node.h"
#include "game/scenes/rooms/room_frame.h"

// The bedroom: besides the waste, nine toys go back to their places before the tools come, and
// a picture frame and a lamp are each fixed by a tap before the level can end.
class Bedroom_Clean : public Room_Clean {
  public:
    static constexpr int kToyCount = 9;

    Bedroom_Clean();
    static engine::Scene* createScene();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;

    // What the scene shows, for the demo and the tests.
    const engine::Sprite* dirtyToy(int i) const { return dirtyToys[i]; }
    const engine::Sprite* toyPlace(int i) const { return toyPlaces[i]; }
    const engine::Sprite* pictureFrameSprite() const { return pictureFrame; }
    const engine::Sprite* lampSprite() const { return lamp; }
    int placedToys() const { return placedToyCount; }

    enum OwnPart : int { kPictureFramePart = 1, kLampPart, kToyPlacesPart, kDirtyToysPart };

  protected:
    void buildOwn(int part) override;
    void keepPicture(int part, engine::Sprite* picture) override;
    void releaseOwn() override;
    bool readyForTools() const override { return placedToyCount > kToyCount - 1; }
    bool ownTasksDone() const override;

  private:
    void pickToy();
    void fixFrameOrLamp();
    void fadeFaintPlaces(const engine::Sprite* except);

    int heldToy = 0;
    int placedToyCount = 0;
    std::array<engine::Sprite*, kToyCount> dirtyToys{};
    std::array<engine::Vec2, kToyCount> dirtyToyHome{};
    std::array<engine::Sprite*, kToyCount> toyPlaces{};
    engine::Sprite* pictureFrame = nullptr;
    engine::Sprite* lamp = nullptr;
};
