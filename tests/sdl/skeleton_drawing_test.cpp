// Skeletons drawn by the software renderer, seen in screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/director.h"
#include "engine/core/skeleton/skeleton.h"
#include "tests/engine/support/case_name.h"
#include "tests/engine/support/lines.h"
#include "tests/sdl/sdl_fixture.h"
#include "tests/support/shared_samples.h"

namespace engine::testing {
namespace {

// Checks drawn skeletons by their pixels: each test writes or finds skeleton files, builds a scene
// through the fixture's start, takes a screenshot and compares it with bounding boxes or expected
// colours. drawnExtent turns the lit pixels into a box in design points, which expectDrawnWithin
// holds against the box a node reports. Tests that need one skeleton from a folder go through
// show, while the others build their own scenes so that they can add a backdrop or several nodes.
// Most tests also search the trace for skeleton messages, so a picture that looks right but was
// loaded with complaints still fails.
const std::string kSamples = std::string(GW_SOURCE_DIR) + "/../shared/skeleton-samples";
const std::string kPlaceholders = std::string(GW_BINARY_DIR) + "/placeholder-assets";

// The box, in design points, of every pixel that is not the black background.
Rect drawnExtent(const Picture& shot) {
    // The box starts inside out, so the first lit pixel sets all four edges, and x1 still at -1
    // after the loops means that nothing was lit.
    int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
    for (int py = 0; py < shot.height; ++py)
        for (int px = 0; px < shot.width; ++px) {
            const Rgba c = shot.pixel(px, py);
            // The three channels are summed, so a very dark pixel such as (9, 10, 10) still counts
            // as background and faint edges do not widen the box.
            if (c.r + c.g + c.b < 30) continue;
            x0 = std::min(x0, px), x1 = std::max(x1, px);
            y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    // An all-dark shot gives an empty box, which then fails the size checks of expectDrawnWithin
    // for a box of real size.
    if (x1 < 0) return {};
    // The shot may have another size than the 1024 x 768 design area, so pixels are scaled to
    // points on each axis.
    const float sx = 1024.0f / static_cast<float>(shot.width);
    const float sy = 768.0f / static_cast<float>(shot.height);
    // Rows count down from the top while design points count up from the bottom, so the lowest lit
    // row gives the box's y. The + 1 takes in the last pixel's far edge. In a 512 x 384 shot, rows
    // 100 to 149 give y = 768 - 150 * 2 = 468 and a height of 50 * 2 = 100.
    return {x0 * sx, 768 - (y1 + 1) * sy, (x1 + 1 - x0) * sx, (y1 + 1 - y0) * sy};
}

// Pictures have transparent margins, so the drawing lies inside its box and fills most of it.
void expectDrawnWithin(const Rect& drawn, const Rect& box) {
    // Slack in design points for edges that round to a neighbouring pixel.
    constexpr float kPixel = 2;
    EXPECT_GE(drawn.minX(), box.minX() - kPixel);
    EXPECT_LE(drawn.maxX(), box.maxX() + kPixel);
    EXPECT_GE(drawn.minY(), box.minY() - kPixel);
    EXPECT_LE(drawn.maxY(), box.maxY() + kPixel);
    // Lying inside the box is not enough, since a small fragment would pass too; the drawing must
    // also span four fifths of the box each way.
    EXPECT_GE(drawn.size.width, 0.8f * box.size.width);
    EXPECT_GE(drawn.size.height, 0.8f * box.size.height);
}

class SkeletonDrawingTest : public SdlTest {
  protected:
    // Makes folder searchable first, because the files are looked up by bare name while the scene
    // is built. The builder sets node through its reference capture, so the pointer returned is
    // the one in the scene and tests can go on to change or measure it.
    SkeletonAnimation* show(const std::string& folder, const std::string& name, Vec2 at,
                            float scaleX, float scaleY) {
        Assets::instance().addSearchPath(folder);
        SkeletonAnimation* node = nullptr;
        start([&] {
            Scene* scene = Scene::create();
            node = SkeletonAnimation::createWithFiles(name + ".json", name + ".atlas", 1.0f);
            node->setPosition(at);
            node->setScale(scaleX, scaleY);
            scene->addChild(node);
            return scene;
        });
        return node;
    }
};

struct SampleCase {
    const char* folder;
    const char* name;
    Vec2 at;
    float scaleX, scaleY;
};

// GoogleTest finds this overload by argument lookup and prints it for a failing parameter, in
// place of the struct's raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.name << (c.scaleX < 0 ? " mirrored" : "");
}

class SkeletonSampleDrawingTest : public SkeletonDrawingTest,
                                  public ::testing::WithParamInterface<SampleCase> {};

// The drawing and the box agree for each format version, mirrored too.
TEST_P(SkeletonSampleDrawingTest, RealSamplesAreDrawnWhereTheirBoxesSay) {
    GW_NEEDS_SAMPLES("skeleton-samples");
    const SampleCase& c = GetParam();
    SkeletonAnimation* node = show(kSamples + "/" + c.folder, c.name, c.at, c.scaleX, c.scaleY);
    expectDrawnWithin(drawnExtent(screenshot()), node->getBoundingBox());
    // Skeleton messages in the trace begin with the word skeleton and a quoted file name, so
    // finding that prefix means something was reported about the files.
    EXPECT_EQ(trace().find("skeleton \""), std::string::npos) << trace();
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SkeletonSampleDrawingTest,
    ::testing::Values(SampleCase{"speedy-3.6", "speedy", {500, 300}, 1, 1},
                      SampleCase{"speedy-3.6", "speedy", {500, 300}, -1, 1},
                      SampleCase{"spineboy-ess-3.8", "spineboy-ess", {500, 30}, 0.9f, 0.9f},
                      SampleCase{"coin-pro-4.0", "coin-pro", {420, 400}, -1, 1}),
    [](const auto& info) {
        // Parameter names must be unique and hold no dashes or spaces. The index tells the two
        // speedy cases apart, as 0 and 1.
        return testing_support::caseName(std::string(info.param.name) + "_" +
                                         std::to_string(info.index));
    });

// The mirrored drawing is the plain one's mirror image about the node's position.
TEST_F(SkeletonDrawingTest, AMirroredSampleIsThePlainDrawingsMirrorImage) {
    GW_NEEDS_SAMPLES("skeleton-samples");
    constexpr Vec2 kAt{500, 300};
    SkeletonAnimation* node = show(kSamples + "/speedy-3.6", "speedy", kAt, 1, 1);
    const Rect plain = drawnExtent(screenshot());
    node->setScale(-1, 1);
    // Runs a frame with the new scale before the second shot is taken.
    host().frame();
    const Rect mirrored = drawnExtent(screenshot());
    // Mirroring about x = 500 sends x to 1000 - x and swaps the sides: a plain box from 450 to 560
    // becomes one from 440 to 550, so the new left edge comes from the old right edge.
    EXPECT_NEAR(mirrored.minX(), 2 * kAt.x - plain.maxX(), 2);
    EXPECT_NEAR(mirrored.maxX(), 2 * kAt.x - plain.minX(), 2);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// The placeholder sets at the scales and places the aquarium shows them: each loads quietly,
// has its animation, is about the size its role needs, is drawn where its box says, and moves.
TEST_F(SkeletonDrawingTest, PlaceholderSeaAnimalsAreSizedForTheirRolesAndMove) {
    struct Case {
        const char* name;
        const char* animation;
        Vec2 at;
        float scaleX, scaleY;
        Size roughly;  // on screen
    } cases[] = {
        {"fish_1", "Idle_EB", {817, 366}, 0.3f, 0.3f, {90, 60}},
        {"fish_2", "Idle_EB", {225, 324}, -0.3f, 0.3f, {90, 60}},
        {"fish_3", "Idle_EB", {500, 600}, 0.15f, 0.15f, {45, 30}},
        {"fish", "Idle_EB", {230, 273}, -0.6f, 0.6f, {180, 120}},
        {"Octopus", "Animiation_1", {667, 336}, 0.15f, 0.15f, {100, 100}},
        {"Star_Fish", "Animation_2", {757, 250}, 1, 1, {110, 110}},
        {"Turtule", "Idle_EB", {293, 168}, -0.2f, 0.2f, {104, 60}},
    };
    Assets::instance().addSearchPath(kPlaceholders);
    std::vector<SkeletonAnimation*> nodes;
    start([&] {
        Scene* scene = Scene::create();
        for (const Case& c : cases) {
            auto* node = SkeletonAnimation::createWithFiles(std::string(c.name) + ".json",
                                                            std::string(c.name) + ".atlas", 1.0f);
            node->setPosition(c.at);
            node->setScale(c.scaleX, c.scaleY);
            EXPECT_TRUE(node->setAnimation(0, c.animation, true)) << c.name;
            scene->addChild(node);
            // Nodes are kept in the order of cases, as the checks below pair them by index.
            nodes.push_back(node);
        }
        return scene;
    });
    EXPECT_EQ(trace().find("skeleton \""), std::string::npos) << trace();
    // Boxes from before the wait, against which movement is measured.
    std::vector<Rect> before;
    for (auto* node : nodes) before.push_back(node->getBoundingBox());
    host().wait(0.3);
    const Picture shot = screenshot();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Rect box = nodes[i]->getBoundingBox();
        // A fifth either way is allowed: a width of 90 accepts 72 to 108.
        EXPECT_NEAR(box.size.width, c.roughly.width, 0.2f * c.roughly.width);
        EXPECT_NEAR(box.size.height, c.roughly.height, 0.2f * c.roughly.height);
        EXPECT_TRUE(box.containsPoint(c.at));
        // One edge shifting by more than half a point is enough, so an animation that keeps some
        // sides still counts as moving.
        const bool moved = std::abs(box.minX() - before[i].minX()) > 0.5f ||
                           std::abs(box.maxX() - before[i].maxX()) > 0.5f ||
                           std::abs(box.minY() - before[i].minY()) > 0.5f ||
                           std::abs(box.maxY() - before[i].maxY()) > 0.5f;
        EXPECT_TRUE(moved);
        // The box comes from the skeleton's pose, not from pixels, so its centre is sampled to
        // show that a picture is really there.
        const Rgba middle =
            shot.at(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
        EXPECT_GT(middle.r + middle.g + middle.b, 100);
    }
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

struct BlendCase {
    const char* what;
    Rgba page;
    bool premultiplied;
    // Pasted into the slot's JSON object right after its last key, so text that isn't empty must
    // begin with a comma.
    const char* slot;  // extra slot keys
    uint8_t opacity;
    Rgba seen;
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.what;
}

class SkeletonBlendTest : public SkeletonDrawingTest,
                          public ::testing::WithParamInterface<BlendCase> {};

// Expected colours are mixed over the blue backdrop (0, 0, 255). Half alpha gives red 255 * 128 /
// 255 = 128 and leaves blue 255 * 127 / 255 = 127. The premultiplied page already holds 128 in
// red, so it must not be multiplied by alpha again, or red would come out near 64. Additive keeps
// the full blue beside the red, and multiply scales blue by 128 / 255 to 128.
const BlendCase kBlendCases[] = {
    {"plain", {255, 0, 0, 255}, false, "", 255, {255, 0, 0, 255}},
    {"node half faded", {255, 0, 0, 255}, false, "", 128, {128, 0, 127, 255}},
    {"straight half alpha", {255, 0, 0, 128}, false, "", 255, {128, 0, 127, 255}},
    {"premultiplied half alpha", {128, 0, 0, 128}, true, "", 255, {128, 0, 127, 255}},
    {"additive", {255, 0, 0, 255}, false, R"(, "blend": "additive")", 255, {255, 0, 255, 255}},
    {"multiply", {128, 128, 128, 255}, false, R"(, "blend": "multiply")", 255, {0, 0, 128, 255}},
    {"tinted", {255, 255, 255, 255}, false, R"(, "color": "00ff0080")", 255, {0, 128, 127, 255}},
};

// One slot showing a 200 x 200 region of a one-colour page over a blue background, with the
// slot's colour and blending, the page straight or premultiplied, the node at some opacity.
TEST_P(SkeletonBlendTest, SlotColourBlendingAndPremultipliedPagesMixAsTheySay) {
    const BlendCase& c = GetParam();
    writeSolidPng(dir(), "page.png", 16, 16, c.page);
    writeSolidPng(dir(), "back.png", 1024, 768, {0, 0, 255, 255});
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the scene loads it; the JSON below is written the same way.
    std::ofstream(dir() + "/one.atlas")
        << "\npage.png\nsize: 16,16\nfilter: Linear,Linear\n"
        << (c.premultiplied ? "pma: true\n" : "") << "square\nbounds: 0,0,16,16\n";
    std::ofstream(dir() + "/one.json")
        << R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}],
              "slots": [{"name": "s", "bone": "root", "attachment": "square")"
        << c.slot << R"(}],
              "skins": [{"name": "default", "attachments":
                {"s": {"square": {"width": 200, "height": 200}}}}]})";
    start([&] {
        Scene* scene = Scene::create();
        Sprite* back = Sprite::create("back.png");
        back->setPosition(512, 384);
        // Added before the skeleton so that it lies underneath and gives the blending something to
        // mix with.
        scene->addChild(back);
        auto* node = SkeletonAnimation::createWithFiles("one.json", "one.atlas", 1.0f);
        node->setPosition(300, 300);
        node->setOpacity(c.opacity);
        scene->addChild(node);
        return scene;
    });
    const Picture shot = screenshot();
    // The square spans 200 to 400 on both axes, so the first point is its centre and the second
    // lies 20 points above its top edge, where the backdrop must be untouched.
    const Rgba inside = shot.at(300, 300), outside = shot.at(300, 420);
    EXPECT_NEAR(inside.r, c.seen.r, 3);
    EXPECT_NEAR(inside.g, c.seen.g, 3);
    EXPECT_NEAR(inside.b, c.seen.b, 3);
    EXPECT_EQ(outside.b, 255);
    EXPECT_EQ(trace().find("skeleton \""), std::string::npos) << trace();
}

INSTANTIATE_TEST_SUITE_P(Slots, SkeletonBlendTest, ::testing::ValuesIn(kBlendCases),
                         [](const auto& info) {
                             return testing_support::caseName(info.param.what);
                         });

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A skeleton that poses its pictures thousands of times larger than the frame is cut to the
// frame before the renderer sees it, and still covers it; a region one pixel past its page is
// drawn cut to the page, with one line; a clipped slot under the giant bone is cut both ways.
TEST_F(SkeletonDrawingTest, GeometryFarOutsideTheFrameOrItsPageIsCutToThem) {
    struct Case {
        const char* what;
        const char* bounds;
        const char* bone;
        bool clipped;
        const char* logged;  // empty: nothing
        // Points that must come out red; the ones near two opposite corners show that cutting the
        // geometry still leaves the frame covered.
        std::vector<Vec2> red;
    } cases[] = {
        {"a bone scaled 5000 times",
         "0,0,16,16",
         R"(, "scaleX": 5000, "scaleY": 5000)",
         false,
         "",
         {{512, 384}, {4, 4}, {1020, 764}}},
        {"clipped under a bone scaled 5000 times",
         "0,0,16,16",
         R"(, "scaleX": 5000, "scaleY": 5000)",
         true,
         "",
         {{512, 384}, {4, 4}, {1020, 764}}},
        {"a region one pixel past its page",
         "1,0,16,16",
         "",
         false,
         "region \"square\" reaches outside its page \"page.png\" (16 x 16)",
         {{300, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a fresh fixture, since the cases reuse the same file names and count log
        // lines from zero. The first call ends the set-up GoogleTest made, and the last SetUp is
        // matched by its final TearDown.
        TearDown();
        SetUp();
        writeSolidPng(dir(), "page.png", 16, 16, {255, 0, 0, 255});
        std::ofstream(dir() + "/big.atlas")
            << "page.png\nsize: 16,16\nsquare\nbounds: " << c.bounds << "\n";
        // The clipping slot must come before the square's, because clipping affects only the slots
        // that follow it in draw order.
        const std::string clipSlot =
            c.clipped ? R"({"name": "clip", "bone": "root", "attachment": "clip"},)" : "";
        // Under the scaled bone this polygon reaches 90 * 5000 = 450000 points from the node each
        // way, so it too lies far outside the frame and hides none of it.
        const std::string clip = c.clipped ? R"("clip": {"clip": {"type": "clipping",
            "vertexCount": 4, "vertices": [-90, -90, 90, -90, 90, 90, -90, 90]}},)"
                                           : "";
        std::ofstream(dir() + "/big.json") << R"({"skeleton": {"spine": "4.0.64"},
          "bones": [{"name": "root")" << c.bone
                                           << R"(}],
          "slots": [)" << clipSlot << R"({"name": "s", "bone": "root", "attachment": "square"}],
          "skins": [{"name": "default", "attachments": {)"
                                           << clip << R"(
            "s": {"square": {"width": 200, "height": 200}}}}]})";
        start([&] {
            Scene* scene = Scene::create();
            auto* node = SkeletonAnimation::createWithFiles("big.json", "big.atlas", 1.0f);
            node->setPosition(300, 300);
            scene->addChild(node);
            return scene;
        });
        const auto lines = ::testing_support::linesContaining(trace(), " log ");
        // Tests the first character: an empty string means that no log line may appear at all.
        if (*c.logged) {
            // Stops the test on a wrong count, since the checks after it read lines[0].
            ASSERT_EQ(lines.size(), 1u) << trace();
            EXPECT_NE(lines[0].find("skeleton \"big.json\": "), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << trace();
        }
        const Picture shot = screenshot();
        for (const Vec2 p : c.red) {
            SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
            EXPECT_GT(shot.at(p.x, p.y).r, 200);
        }
    }
}

// A clipping polygon with a notch cut into its bottom edge clips the slots after it up to its
// end slot; the slot after that is drawn whole.
TEST_F(SkeletonDrawingTest, ClippingCutsTheSlotsUpToItsEndSlot) {
    writeSolidPng(dir(), "page.png", 16, 16, {255, 0, 0, 255});
    writeSolidPng(dir(), "back.png", 1024, 768, {0, 0, 255, 255});
    std::ofstream(dir() + "/clip.atlas") << "page.png\nsize: 16,16\nsquare\nbounds: 0,0,16,16\n";
    // The polygon's second vertex is at the node's position, which cuts a triangular notch up from
    // the bottom edge to the centre and makes the shape concave. Both squares use the same page,
    // and the second is shifted 300 to the right, wholly outside the polygon, so it would vanish
    // if clipping ran on past the end slot.
    std::ofstream(dir() + "/clip.json") << R"({"skeleton": {"spine": "4.0.64"},
      "bones": [{"name": "root"}],
      "slots": [{"name": "clip", "bone": "root", "attachment": "clip"},
                {"name": "inside", "bone": "root", "attachment": "square"},
                {"name": "after", "bone": "root", "attachment": "square"}],
      "skins": [{"name": "default", "attachments": {
        "clip": {"clip": {"type": "clipping", "end": "inside", "vertexCount": 5,
                          "vertices": [-100, -100, 0, 0, 100, -100, 100, 100, -100, 100]}},
        "inside": {"square": {"width": 200, "height": 200}},
        "after": {"square": {"x": 300, "width": 200, "height": 200}}}}]})";
    start([&] {
        Scene* scene = Scene::create();
        Sprite* back = Sprite::create("back.png");
        back->setPosition(512, 384);
        scene->addChild(back);
        auto* node = SkeletonAnimation::createWithFiles("clip.json", "clip.atlas", 1.0f);
        node->setPosition(300, 300);
        scene->addChild(node);
        return scene;
    });
    EXPECT_EQ(trace().find("skeleton \""), std::string::npos) << trace();
    const Picture shot = screenshot();
    // With the node at (300, 300), the point (300, 230) is (0, -70) from it, where the notch spans
    // -70 to 70, so it is cut away. The point (220, 260) is (-80, -40), where the notch spans only
    // -40 to 40, so it stays red.
    struct Probe {
        Vec2 at;
        bool red;
    } probes[] = {
        {{300, 350}, true},   // inside the polygon
        {{220, 260}, true},   // left of the notch
        {{380, 260}, true},   // right of the notch
        {{300, 230}, false},  // in the notch
        {{300, 405}, false},  // above the polygon (and the square)
        {{520, 230}, true},   // the slot after the end slot is whole
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.at.x << ", " << p.at.y);
        const Rgba c = shot.at(p.at.x, p.at.y);
        // Red must be strong and blue nearly gone for a pixel to count as drawn; a clipped pixel
        // shows the blue backdrop and gives false, which is compared with the expected flag.
        EXPECT_EQ(c.r > 200 && c.b < 50, p.red) << c.r << " " << c.g << " " << c.b;
    }
}

}  // namespace
}  // namespace engine::testing
