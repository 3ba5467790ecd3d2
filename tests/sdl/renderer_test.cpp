/*
 * Small scenes are drawn by SDL and judged by the colour of a few chosen points in the resulting
 * picture. SetUp writes plain PNGs, each test hands start() a function that builds a scene from
 * them, and screenshot() brings the frame back as a Picture to probe. Probes through at() use
 * design coordinates with y pointing up, while pixel() counts frame pixels from the top. Points
 * mostly sit a few units either side of an expected edge, so a wrong size, place or turn changes
 * the colour found there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/core/scene/menu.h"
#include "engine/core/scene/progress.h"
#include "engine/core/skeleton/skeleton.h"
#include "tests/engine/support/case_name.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// Compares channel by channel, so the tolerance is not a total over the three. Alpha is ignored;
// tests that care about it read it separately.
MATCHER_P2(IsNear, color, tolerance, "") {
    return std::abs(arg.r - color.r) <= tolerance && std::abs(arg.g - color.g) <= tolerance &&
           std::abs(arg.b - color.b) <= tolerance;
}
// Up to 24 per channel still counts as black, which leaves room for a fade caught slightly off its
// darkest moment.
MATCHER(IsBlack, "") {
    return arg.r <= 24 && arg.g <= 24 && arg.b <= 24;
}

class RendererTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        writeSolidPng(dir(), "red.png", 100, 100, kRed);
        // As large as the design area, so centred at (512, 384) it covers the whole background.
        writeSolidPng(dir(), "blue.png", 1024, 768, kBlue);
        writeSolidPng(dir(), "white.png", 100, 100, kWhite);
        // Red is the left half and green the right, which makes a mirrored picture tell itself
        // apart from a plain one.
        writeSplitPng(dir(), "split.png", 100, 100, kRed, kGreen);
    }

    // The position is in the parent's coordinates, which start at the lower-left corner of the
    // parent's picture. A child at (150, 50) in a 100x100 parent standing at (600, 300) therefore
    // lands at (550 + 150, 250 + 50) = (700, 300). The sprite is returned so that a caller can go
    // on adjusting it.
    static Sprite* sprite(Node* parent, const std::string& picture, Vec2 at, int z = 0) {
        Sprite* s = Sprite::create(picture);
        s->setPosition(at);
        parent->addChild(s, z);
        return s;
    }
};

TEST_F(RendererTest, ScreenshotIsAFullSizePngShowingTheSpriteWhereItStands) {
    start([] {
        Scene* scene = Scene::create();
        sprite(scene, "blue.png", {512, 384});
        sprite(scene, "red.png", {200, 300});
        return scene;
    });
    Picture shot = screenshot();
    ASSERT_TRUE(shot.loaded());
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    EXPECT_THAT(shot.at(200, 300), IsNear(kRed, 2));
    // The red square spans 150..250 by 250..350, so this point is 4 units inside its upper right
    // corner and the next two are 6 units outside its edges.
    EXPECT_THAT(shot.at(246, 346), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(256, 300), IsNear(kBlue, 2));
    EXPECT_THAT(shot.at(200, 356), IsNear(kBlue, 2));
    EXPECT_NE(trace().find("png \"" + dir() + "/shot.png\""), std::string::npos);
}

// One row of the transform table: build fills an empty scene, then the inside points must be red
// and the outside points black, in design coordinates.
struct TransformCase {
    const char* name;
    std::function<void(Scene*)> build;
    std::vector<Vec2> inside, outside;
};

// GoogleTest finds this by overload and prints the case name in failures instead of the raw bytes
// of the struct.
void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererTransformTest : public RendererTest,
                              public ::testing::WithParamInterface<TransformCase> {
  public:
    // Static and public because the instantiation below calls it with no fixture object at hand.
    // Being a member, it also lets the builders reach the protected sprite().
    static std::vector<TransformCase> cases();
};

std::vector<TransformCase> RendererTransformTest::cases() {
    return {
        {"turned 45 degrees: a diamond",
         [](Scene* s) {
             // Half the diagonal is 50 * 1.414 = 70.7, so the corners reach past 565. The point
             // (545, 445) lies in the unturned square but outside the diamond, as 45 + 45 > 70.7.
             sprite(s, "red.png", {500, 400})->setRotation(45);
         },
         {{565, 400}, {500, 465}},
         {{545, 445}, {455, 355}}},
        {"stretched unevenly",
         [](Scene* s) {
             // The square becomes 200 by 50, spanning 400..600 by 375..425.
             sprite(s, "red.png", {500, 400})->setScale(2, 0.5f);
         },
         {{590, 400}, {410, 420}},
         {{500, 430}, {610, 400}}},
        {"inside a moved and scaled parent",
         [](Scene* s) {
             Node* parent = Node::create();
             parent->setPosition(100, 100);
             parent->setScale(2);
             s->addChild(parent);
             // The parent's scale applies to the child's offset as well as its size: the centre is
             // 100 + 2 * 100 = 300 and the square spans 200..400 both ways.
             sprite(parent, "red.png", {100, 100});
         },
         {{300, 300}, {395, 395}},
         {{300, 405}, {195, 300}}},
        {"anchored at its lower-left corner",
         [](Scene* s) {
             // The position now marks the corner, so the square spans 500..600 by 400..500 instead
             // of being centred on it.
             sprite(s, "red.png", {500, 400})->setAnchorPoint({0, 0});
         },
         {{590, 490}, {505, 405}},
         {{495, 450}, {500, 395}}},
        {"turned inside a turned parent (they add up to 90 degrees)",
         [](Scene* s) {
             Sprite* parent = sprite(s, "white.png", {500, 400});
             parent->setRotation(45);
             // An unseen parent still passes its turn on to the child, and its white cannot cover
             // the points being probed.
             parent->setOpacity(0);
             Sprite* child = sprite(parent, "red.png", {50, 50});
             child->setRotation(45);
             // A bar 200 long and 20 thick. Turned by 45 + 45 degrees it stands upright over
             // 490..510 by 300..500; with one turn missing it would be slanted and miss both
             // inside points.
             child->setScale(2, 0.2f);
         },
         {{500, 490}, {500, 310}},
         {{590, 400}, {410, 400}}},
    };
}

TEST_P(RendererTransformTest, EveryNodeIsDrawnWithItsFullTransform) {
    const TransformCase& c = GetParam();
    start([&c] {
        Scene* scene = Scene::create();
        c.build(scene);
        return scene;
    });
    Picture shot = screenshot();
    for (Vec2 p : c.inside) EXPECT_THAT(shot.at(p.x, p.y), IsNear(kRed, 2)) << p.x << "," << p.y;
    for (Vec2 p : c.outside) EXPECT_THAT(shot.at(p.x, p.y), IsBlack()) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Transforms, RendererTransformTest,
                         ::testing::ValuesIn(RendererTransformTest::cases()), [](const auto& info) {
                             // Test names may hold just letters, digits and underscores, while the
                             // case names contain spaces and punctuation.
                             return testing_support::caseName(info.param.name);
                         });

TEST_F(RendererTest, HiddenSpritesAndEverythingBelowThemAreNotDrawn) {
    Sprite *hidden = nullptr, *hiddenParent = nullptr;
    start([&] {
        Scene* scene = Scene::create();
        hidden = sprite(scene, "red.png", {200, 300});
        hiddenParent = sprite(scene, "white.png", {600, 300});
        sprite(hiddenParent, "red.png", {150, 50});  // to the right of its parent
        hidden->setVisible(false);
        hiddenParent->setVisible(false);
        return scene;
    });
    Picture shot = screenshot();
    EXPECT_THAT(shot.at(200, 300), IsBlack());
    EXPECT_THAT(shot.at(600, 300), IsBlack());
    // The child's own visible flag is still on here, so black shows that hiding the parent hid it
    // too.
    EXPECT_THAT(shot.at(700, 300), IsBlack());

    // Showing the same nodes again proves that the black came from the flags and not from probing
    // the wrong places.
    hidden->setVisible(true);
    hiddenParent->setVisible(true);
    host().frame();
    shot = screenshot();
    EXPECT_THAT(shot.at(200, 300), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(600, 300), IsNear(kWhite, 2));
    EXPECT_THAT(shot.at(700, 300), IsNear(kRed, 2));
}

TEST_F(RendererTest, EachNodeBlendsWithItsOwnOpacityOnly) {
    start([] {
        Scene* scene = Scene::create();
        sprite(scene, "white.png", {200, 300})->setOpacity(128);
        Sprite* faded = sprite(scene, "white.png", {600, 300});
        faded->setOpacity(0);
        sprite(faded, "red.png", {150, 50});  // the child keeps its own full opacity
        return scene;
    });
    Picture shot = screenshot();
    // White at 128/255 over black gives 128 in each channel, with 3 to spare for rounding.
    EXPECT_THAT(shot.at(200, 300), IsNear((Rgba{128, 128, 128, 255}), 3));
    EXPECT_THAT(shot.at(600, 300), IsBlack());
    EXPECT_THAT(shot.at(700, 300), IsNear(kRed, 2));
}

TEST_F(RendererTest, DrawingFollowsZOrderWithNegativeChildrenBelowTheirParent) {
    start([] {
        Scene* scene = Scene::create();
        Sprite* parent = sprite(scene, "red.png", {200, 300});
        // Lies exactly over its parent's square, so white would show if the negative order were
        // ignored.
        sprite(parent, "white.png", {50, 50}, -1);
        sprite(scene, "red.png", {600, 300}, 2);
        sprite(scene, "white.png", {600, 300}, 1);  // added later, but lower
        return scene;
    });
    Picture shot = screenshot();
    EXPECT_THAT(shot.at(200, 300), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(600, 300), IsNear(kRed, 2));
}

TEST_F(RendererTest, FadeGoesThroughBlackHalfwayAndCrossFadeMixesBothScenes) {
    auto coloured = [](const std::string& picture) {
        Scene* scene = Scene::create();
        Sprite* s = Sprite::create(picture);
        s->setPosition(512, 384);
        // Stretches 100x100 to 1024x768, so each scene fills the design area with one colour.
        s->setScale(10.24f, 7.68f);
        scene->addChild(s);
        return scene;
    };
    start([&] { return coloured("red.png"); });
    Director::instance().replaceScene(coloured("blue.png"), TransitionKind::Fade, 1.0);
    host().wait(0.25);
    // A quarter of the way through, the old scene is half dark: about 128 of 255. The wide range
    // allows for frame steps, and blue must be exactly 0 because the new scene stays out of the
    // first half.
    Rgba quarter = screenshot().at(512, 384);
    EXPECT_GT(quarter.r, 90);
    EXPECT_LT(quarter.r, 180);
    EXPECT_EQ(quarter.b, 0);
    host().wait(0.25);
    EXPECT_THAT(screenshot().at(512, 384), IsBlack());
    // 0.25 + 0.25 + 0.6 = 1.1 seconds, past the end of the transition, so the next replaceScene
    // starts from a settled scene.
    host().wait(0.6);
    EXPECT_THAT(screenshot().at(512, 384), IsNear(kBlue, 2));

    Director::instance().replaceScene(coloured("red.png"), TransitionKind::CrossFade, 1.0);
    host().wait(0.5);
    // Midway through a cross-fade both scenes show at about half strength, where a plain fade
    // would be black.
    Rgba half = screenshot().at(512, 384);
    EXPECT_NEAR(half.r, 128, 20);
    EXPECT_NEAR(half.b, 128, 20);
    host().wait(0.6);
    EXPECT_THAT(screenshot().at(512, 384), IsNear(kRed, 2));
}

TEST_F(RendererTest, ProgressBarDrawsOnlyItsFilledPart) {
    start([] {
        Scene* scene = Scene::create();
        ProgressTimer* bar = ProgressTimer::create("red.png");
        bar->setType(ProgressTimer::Type::Bar);
        // A midpoint at the bottom and a change rate of 1 in y alone make the bar grow upwards at
        // full width. The picture spans 350..450, so 50 percent fills it up to 400.
        bar->setMidpoint({0.5f, 0});
        bar->setBarChangeRate({0, 1});
        bar->setPercentage(50);
        bar->setPosition(500, 400);
        scene->addChild(bar);
        return scene;
    });
    Picture shot = screenshot();
    EXPECT_THAT(shot.at(500, 360), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(500, 395), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(500, 405), IsBlack());
    EXPECT_THAT(shot.at(500, 440), IsBlack());
}

TEST_F(RendererTest, DesignAreaIsStretchedExactlyOverTheFrame) {
    start(
        [] {
            Scene* scene = Scene::create();
            sprite(scene, "red.png", {200, 300});
            return scene;
        },
        {512, 384});
    Picture shot = screenshot();
    EXPECT_EQ(shot.width, 512);
    EXPECT_EQ(shot.height, 384);
    // Design (200, 300) is halved to 100 across, and down from the top it is (768 - 300) / 2 =
    // 234.
    EXPECT_THAT(shot.pixel(100, 234), IsNear(kRed, 2));
    EXPECT_THAT(shot.pixel(100 + 27, 234), IsBlack());  // 50 design points = 25 pixels
}

TEST_F(RendererTest, FlippedSpriteShowsItsPictureMirrored) {
    start([] {
        Scene* scene = Scene::create();
        sprite(scene, "split.png", {200, 300});
        sprite(scene, "split.png", {600, 300})->setFlippedX(true);
        return scene;
    });
    Picture shot = screenshot();
    EXPECT_THAT(shot.at(175, 300), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(225, 300), IsNear(kGreen, 2));
    EXPECT_THAT(shot.at(575, 300), IsNear(kGreen, 2));
    EXPECT_THAT(shot.at(625, 300), IsNear(kRed, 2));
}

TEST_F(RendererTest, PicturesStickingOutOfTheFrameShowTheirVisiblePart) {
    start([] {
        Scene* scene = Scene::create();
        sprite(scene, "split.png", {20, 300});                     // red -30..20, green ..70
        sprite(scene, "split.png", {20, 500})->setFlippedX(true);  // green -30..20, red ..70
        sprite(scene, "split.png", {100, 100})->setScale(3);       // red -50..100, green ..250
        // Spans 900..1100 by 640..840, cut off at the top and right. The negative y scale flips it
        // vertically, so red stays left of 1000 and green right.
        sprite(scene, "split.png", {1000, 740})->setScale(2, -2);  // upside down at a corner
        // No probe looks for this one; it is here so that a position this far out is drawn along
        // with the others, whose colours must still be right.
        sprite(scene, "red.png", {100000000, 100000000});          // parked
        return scene;
    });
    Picture shot = screenshot();
    EXPECT_THAT(shot.at(10, 300), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(40, 300), IsNear(kGreen, 2));
    EXPECT_THAT(shot.at(10, 500), IsNear(kGreen, 2));
    EXPECT_THAT(shot.at(40, 500), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(50, 100), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(110, 100), IsNear(kGreen, 2));
    EXPECT_THAT(shot.at(200, 100), IsNear(kGreen, 2));
    EXPECT_THAT(shot.at(990, 760), IsNear(kRed, 2));
    EXPECT_THAT(shot.at(1010, 760), IsNear(kGreen, 2));
}

TEST_F(RendererTest, MenuItemShowsItsPressedPictureWhileHeld) {
    writeSolidPng(dir(), "pressed.png", 100, 100, kGreen);
    start([] {
        Scene* scene = Scene::create();
        // The callback is empty because the test watches just the picture, not the click.
        auto* item = MenuItemImage::create("red.png", "pressed.png", [](MenuItemImage*) {});
        item->setPosition(500, 400);
        scene->addChild(Menu::create(item));
        return scene;
    });
    EXPECT_THAT(screenshot().at(500, 400), IsNear(kRed, 2));
    press({500, 400});
    host().frame();
    EXPECT_THAT(screenshot().at(500, 400), IsNear(kGreen, 2));
    lift();
    host().frame();
    EXPECT_THAT(screenshot().at(500, 400), IsNear(kRed, 2));
}

TEST_F(RendererTest, SkeletonWithoutFilesDrawsNothingAndSaysSoOnce) {
    SkeletonAnimation* fish = nullptr;
    start([&] {
        Scene* scene = Scene::create();
        fish = SkeletonAnimation::createWithFiles("fish_1.json", "fish_1.atlas", 1.0f);
        fish->setPosition(500, 400);
        // Starting an animation on a skeleton whose files were never found must be harmless; the
        // wait below then runs frames over it.
        fish->setAnimation(0, "swim", true);
        scene->addChild(fish);
        return scene;
    });
    host().wait(0.2);
    EXPECT_THAT(screenshot().at(500, 400), IsBlack());
    const Rect box = fish->getBoundingBox();
    // An empty skeleton reports a box of no size at its own position. The extra parentheses keep
    // the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(box.origin, (Vec2{500, 400}));
    EXPECT_EQ(box.size, (Size{0, 0}));
    EXPECT_NE(trace().find("skeleton \"fish_1.json\": file not found; drawn as an empty node"),
              std::string::npos)
        << trace();
}

TEST_F(RendererTest, MissingPictureIsNotDrawnAndLoggedOnce) {
    start([] {
        Scene* scene = Scene::create();
        sprite(scene, "nowhere.png", {200, 300});
        sprite(scene, "red.png", {600, 300});
        return scene;
    });
    // Lets several frames draw the missing picture, so a message logged per frame would be counted
    // more than once below.
    host().wait(0.1);
    Picture shot = screenshot();
    EXPECT_THAT(shot.at(200, 300), IsBlack());
    EXPECT_THAT(shot.at(600, 300), IsNear(kRed, 2));
    const std::string line = "picture \"nowhere.png\": not found";
    size_t count = 0;
    // Each search resumes one character after the previous match, so this counts the occurrences
    // in the whole trace.
    for (size_t at = trace().find(line); at != std::string::npos; at = trace().find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << trace();
}

TEST_F(RendererTest, RenderTextureSavesTheSceneAsAPngInTheWritableFolder) {
    Scene* shown = nullptr;
    start([&] {
        shown = Scene::create();
        sprite(shown, "red.png", {200, 300});
        return shown;
    });
    RenderTexture* texture = RenderTexture::create(1024, 768);
    texture->begin();
    // The scene is drawn into the texture between begin() and end(), and saved after that.
    texture->visit(shown);
    texture->end();
    std::string written;
    // The callback receives the full path, and written is read straight after, so it has to be
    // called before saveToFile returns.
    ASSERT_TRUE(texture->saveToFile("ScreenShot.png", [&](const std::string& p) { written = p; }));
    EXPECT_EQ(written, dir() + "/ScreenShot.png");
    Picture saved = Picture::load(written);
    ASSERT_EQ(saved.width, 1024);
    ASSERT_EQ(saved.height, 768);
    EXPECT_THAT(saved.at(200, 300), IsNear(kRed, 2));
    // IsNear ignores alpha, so it is checked here: opaque under the sprite, and clear where the
    // scene drew nothing.
    EXPECT_EQ(saved.at(200, 300).a, 255);
    EXPECT_EQ(saved.at(600, 300).a, 0);  // nothing drawn there: transparent
}

}  // namespace
}  // namespace engine::testing
