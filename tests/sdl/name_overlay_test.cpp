// The name overlay: each visible picture's name and box over the frame, only while it is on.
#include "engine/core/scene/name_overlay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/core/scene/progress.h"
#include "engine/sdl/name_labels.h"
#include "engine/sdl/sdl_renderer.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

using ::testing::UnorderedElementsAre;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class NameOverlayTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        writeSolidPng(dir(), "blue.png", 1024, 768, {0, 0, 255, 255});
        writeSolidPng(dir(), "red.png", 100, 100, {255, 0, 0, 255});
        writeSolidPng(dir(), "green.png", 40, 40, {0, 255, 0, 255});
        writeSolidPng(dir(), "white.png", 100, 60, {255, 255, 255, 255});
        writeSolidPng(dir(), "bar.png", 200, 20, {255, 255, 0, 255});
        start([] {
            Scene* scene = Scene::create();
            add(scene, "blue.png", {512, 384});
            // A picture inside a scaled layer: its box is where it is drawn.
            Layer* layer = Layer::create();
            layer->setScale(2);
            layer->setAnchorPoint({0, 0});
            scene->addChild(layer);
            add(layer, "red.png", {100, 150});
            // Half out of the frame on the right: named all the same, its tag kept inside.
            add(scene, "white.png", {1010, 700});
            auto* bar = ProgressTimer::create("bar.png");
            bar->setPosition({512, 100});
            scene->addChild(bar);
            // Not seen, so not named: hidden (with what is below it), clear, parked.
            add(scene, "green.png", {600, 400})->setVisible(false);
            add(scene->getChildren().back(), "white.png", {10, 10});
            add(scene, "green.png", {700, 400})->setOpacity(0);
            add(scene, "green.png", {100000000, 100000000});
            return scene;
        });
    }
    static Sprite* add(Node* parent, const std::string& picture, Vec2 at) {
        Sprite* s = Sprite::create(picture);
        s->setPosition(at);
        parent->addChild(s);
        return s;
    }
    static std::vector<DrawnLabel> drawn() {
        auto* renderer = dynamic_cast<SdlRenderer*>(Director::instance().getRenderer());
        return renderer ? renderer->drawnLabels() : std::vector<DrawnLabel>{};
    }
    void labels(const char* onOrOff) {
        std::string error;
        ASSERT_TRUE(host().runCommand(std::string("labels ") + onOrOff, error)) << error;
    }
};

MATCHER_P2(Labelled, name, box, "") {
    return arg.name == name && arg.box.x == box.x && arg.box.y == box.y && arg.box.w == box.w &&
           arg.box.h == box.h;
}

TEST_F(NameOverlayTest, NamesEveryVisiblePictureInItsBoxAndLeavesTheFrameAsItWasWhenOff) {
    Picture clean = screenshot("clean.png");
    EXPECT_TRUE(drawn().empty());

    labels("on");
    Picture labelled = screenshot("labelled.png");
    // Boxes in frame pixels, origin top left, cut to the frame.
    EXPECT_THAT(drawn(), UnorderedElementsAre(Labelled("blue.png", SDL_Rect{0, 0, 1024, 768}),
                                              Labelled("red.png", SDL_Rect{100, 368, 200, 200}),
                                              Labelled("white.png", SDL_Rect{960, 38, 64, 60}),
                                              Labelled("bar.png", SDL_Rect{412, 658, 200, 20})));
    for (const DrawnLabel& label : drawn()) {
        SCOPED_TRACE(label.name);
        // Its outline is drawn, and its tag (the name) lies in the frame, in the box's corner.
        const Rgba corner = labelled.pixel(label.box.x, label.box.y);
        const Rgba under = clean.pixel(label.box.x, label.box.y);
        EXPECT_TRUE(corner.r != under.r || corner.g != under.g || corner.b != under.b);
        EXPECT_GE(label.tag.x, 0);
        EXPECT_LE(label.tag.x + label.tag.w, 1024);
        EXPECT_GE(label.tag.y, label.box.y);
        if (findLabelFont().empty()) continue;
        EXPECT_GT(label.tag.w, 20);  // the name's text, not just padding
        int lit = 0;                 // white letters on the dark tag
        for (int x = label.tag.x; x < label.tag.x + label.tag.w; ++x)
            for (int y = label.tag.y; y < label.tag.y + label.tag.h; ++y)
                lit += labelled.pixel(x, y).r > 200 && labelled.pixel(x, y).g > 200;
        EXPECT_GT(lit, 10);
    }

    labels("off");
    screenshot("off.png");
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(bytesOf(dir() + "/off.png"), bytesOf(dir() + "/clean.png"));
    EXPECT_NE(bytesOf(dir() + "/labelled.png"), bytesOf(dir() + "/clean.png"));
}

TEST_F(NameOverlayTest, ScriptSwitchTakesOnOrOffOnly) {
    for (const char* bad : {"labels", "labels yes", "labels on off"}) {
        std::string error;
        EXPECT_FALSE(host().runCommand(bad, error)) << bad;
        EXPECT_THAT(error, ::testing::HasSubstr("'labels' takes")) << bad;
    }
    EXPECT_FALSE(nameOverlayShown());
}

}  // namespace
}  // namespace engine::testing
