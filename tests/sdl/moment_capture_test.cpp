#include "engine/sdl/moment_capture.h"

#include <gtest/gtest.h>

#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

class MomentCaptureTest : public SdlTest {};

// The demo runs at full speed: nothing is drawn until a picture is due, and the picture shows
// the scene as it is at that moment.
TEST_F(MomentCaptureTest, DrawsOnlyWhenAPictureIsDueAndShowsThatMoment) {
    writeSolidPng(dir(), "red.png", 100, 100, {255, 0, 0, 255});
    Sprite* mover = nullptr;
    start([&] {
        Scene* scene = Scene::create();
        mover = Sprite::create("red.png");
        mover->setPosition(100, 300);
        scene->addChild(mover);
        return scene;
    });
    auto capture = MomentCapture::create({1024, 768}, dir() + "/moments");
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(Director::instance().getRenderer(), nullptr);
    host().afterFrame = [&] { capture->afterFrame(); };

    mover->runAction(moveTo(1.0, {700, 300}));
    capture->takeIn(0.5, "early");
    capture->takeIn(1.5, "late");
    host().wait(0.25);
    EXPECT_TRUE(capture->written().empty());
    host().wait(1.5);
    ASSERT_EQ(capture->written().size(), 2u);

    Picture early = Picture::load(dir() + "/moments/early.png");
    Picture late = Picture::load(dir() + "/moments/late.png");
    EXPECT_EQ(early.at(400, 300).r, 255);  // halfway
    EXPECT_EQ(early.at(700, 300).r, 0);
    EXPECT_EQ(late.at(700, 300).r, 255);  // arrived
    EXPECT_EQ(late.at(400, 300).r, 0);
}

}  // namespace
}  // namespace engine::testing
