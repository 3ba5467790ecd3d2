// Posing, boxes and playback of small hand-written skeletons, and what bad files do.
#include "engine/core/skeleton/skeleton.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/render.h"
#include "engine/core/skeleton/internal/skeleton_pose.h"
#include "engine/headless/host.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::EngineTest;

// One bone "arm" at the origin carrying a 20 x 10 box from x = 0 to 20 (y -5 to 5).
std::string armSkeleton(const std::string& animations, const std::string& spine = "3.8.99",
                        const std::string& boneExtra = "") {
    // `animations` is pasted between the braces of the animations object, so it must be a list of
    // members such as "move": {...}. `boneExtra` lands inside the arm's own object and has to
    // begin with a comma. Root is bone 0 and the arm bone 1, which is why the tests read
    // bones()[1]. Several tests search this text for exact pieces to replace, so its spacing
    // matters too.
    return R"({"skeleton": {"spine": ")" + spine + R"("},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root")" +
           boneExtra + R"(}],
  "slots": [{"name": "box", "bone": "arm", "attachment": "box"}],
  "skins": [{"name": "default", "attachments": {"box": {"box": {"x": 10, "width": 20, "height": 10}}}}],
  "animations": {)" +
           animations + "}}";
}

// The text starts with a newline, so the page name sits at index 1 and is 5 characters long; the
// missing-page case replaces exactly that span. The region's size equals its orig, so nothing is
// trimmed, and the page size matches the 64 x 64 picture the node tests save.
const char* const kArmAtlas =
    "\np.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\n"
    "repeat: none\nbox\n  rotate: false\n  xy: 0, 0\n  size: 20, 10\n"
    "  orig: 20, 10\n  offset: 0, 0\n  index: -1\n";

// Goes through the loading steps without files: skeleton, atlas, then the binding that needs both.
// `loaded` is set by hand because no file loader runs here. A failing step is recorded with its
// error text, but the function still returns whatever data it has.
SkeletonData parsed(const std::string& json, const std::string& atlasText = kArmAtlas) {
    SkeletonData data;
    std::string error;
    EXPECT_TRUE(parseSkeletonJson(json, 1.0f, data, error)) << error;
    Atlas atlas;
    EXPECT_TRUE(parseAtlas(atlasText, atlas, error)) << error;
    EXPECT_TRUE(bindAtlas(data, atlas, error)) << error;
    data.loaded = true;
    return data;
}

// The arm's pose at `time` of the data's only animation.
SkeletonPose posed(const SkeletonData& data, float time) {
    // The setup locals come first and the clip is applied over them. The pose is given the data's
    // address, so callers keep the data in a named variable while they use the pose. at(0) throws
    // if the skeleton has no animation.
    SkeletonPose pose;
    pose.setData(&data);
    pose.setupLocals();
    pose.apply(data.clips.at(0), time);
    return pose;
}

void expectSamePose(const SkeletonPose& a, const SkeletonPose& b) {
    // Sizes are taken from `a` alone, so `b` must have at least as many bones and slots; both
    // skeletons here come from armSkeleton. World positions get a looser tolerance than the matrix
    // entries. Of the colour only red and alpha are compared, since the keys used move green and
    // blue just as they move red.
    for (size_t i = 0; i < a.bones().size(); ++i) {
        const BonePose &p = a.bones()[i], &q = b.bones()[i];
        EXPECT_NEAR(p.a, q.a, 1e-4);
        EXPECT_NEAR(p.b, q.b, 1e-4);
        EXPECT_NEAR(p.c, q.c, 1e-4);
        EXPECT_NEAR(p.d, q.d, 1e-4);
        EXPECT_NEAR(p.worldX, q.worldX, 1e-3);
        EXPECT_NEAR(p.worldY, q.worldY, 1e-3);
    }
    for (size_t i = 0; i < a.slots().size(); ++i) {
        EXPECT_NEAR(a.slots()[i].color.r, b.slots()[i].color.r, 1e-4);
        EXPECT_NEAR(a.slots()[i].color.a, b.slots()[i].color.a, 1e-4);
    }
}

// The same motion, keyed in each version's words: rotation with a bezier, translation, scale
// and colour; 4.x splits translation and scale into single-axis timelines.
TEST(SkeletonPose, TheSameMotionIn3xAnd4xSpellingsGivesTheSamePose) {
    // In 3.x the curve handles are fractions of the segment, in time and in value. One curve
    // serves both axes of a key, and values left out of the first scale key mean 1.
    const SkeletonData v3 = parsed(armSkeleton(R"("move": {
      "bones": {"arm": {
        "rotate": [{"angle": 10, "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "angle": 70}],
        "translate": [{"x": 0, "y": 4}, {"time": 1, "x": 30, "y": -6}],
        "scale": [{"curve": 0.5, "c2": 0.1, "c3": 0.6, "c4": 0.9}, {"time": 1, "x": 2, "y": 0.5}]}},
      "slots": {"box": {"color": [{"color": "ffffffff"}, {"time": 1, "color": "00000080"}]}}})",
                                               "3.8.99"));
    // In 4.x the handles are absolute times and values, one curve per axis. The fractions 0.1 and
    // 0.9 above become 1.1 and 1.9 for a scale going from 1 to 2, and 0.95 and 0.55 for one going
    // from 1 to 0.5. The times stay the same because the segment starts at 0 and lasts one second.
    const SkeletonData v4 = parsed(armSkeleton(R"("move": {
      "bones": {"arm": {
        "rotate": [{"value": 10, "curve": [0.25, 10, 0.75, 70]}, {"time": 1, "value": 70}],
        "translatex": [{}, {"time": 1, "value": 30}],
        "translatey": [{"value": 4}, {"time": 1, "value": -6}],
        "scalex": [{"curve": [0.5, 1.1, 0.6, 1.9]}, {"time": 1, "value": 2}],
        "scaley": [{"curve": [0.5, 0.95, 0.6, 0.55]}, {"time": 1, "value": 0.5}]}},
      "slots": {"box": {"rgba": [{"color": "ffffffff"}, {"time": 1, "color": "00000080"}]}}})",
                                               "4.0.64"));
    // Covers both keys, points between them, and 3.0, which is past the last key and must hold its
    // value.
    for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f, 3.0f}) {
        SCOPED_TRACE(t);
        expectSamePose(posed(v3, t), posed(v4, t));
    }
    // Comparing the two versions would also pass if both were wrong in the same way, so the end of
    // the motion is pinned to known numbers. Alpha 80 in hexadecimal is 128 of 255.
    EXPECT_NEAR(posed(v4, 1).bones()[1].worldX, 30, 1e-4);
    EXPECT_NEAR(posed(v4, 1).slots()[0].color.a, 128.0f / 255, 1e-4);
}

// A bezier whose time handles are both at a quarter and value handles at 0 and 1 reaches half
// its value change at 5/16 of the segment (its parameter's midpoint); every spelling agrees.
TEST(SkeletonPose, BezierPassesThroughItsMidpointAndSteppedKeysJump) {
    // All three first keys describe one curve. The 3.8 form leaves out c2 and c4, which then count
    // as 0 and 1. The 4.0 handles are absolute: a quarter of the 2 second segment is 0.5, and the
    // values 0 and 1 become 0 and 100.
    struct Case {
        const char* spine;
        const char* firstKey;
    } cases[] = {
        {"3.6.53", R"({"angle": 0, "curve": [0.25, 0, 0.25, 1]})"},
        {"3.8.99", R"({"angle": 0, "curve": 0.25, "c3": 0.25})"},
        {"4.0.64", R"({"value": 0, "curve": [0.5, 0, 0.5, 100]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spine);
        // The value's key follows the version as well: "value" in 4.x, "angle" in 3.x.
        const char* second = std::string(c.spine)[0] == '4' ? R"({"time": 2, "value": 100})"
                                                            : R"({"time": 2, "angle": 100})";
        const SkeletonData data =
            parsed(armSkeleton(std::string(R"("turn": {"bones": {"arm": {"rotate": [)") +
                                   c.firstKey + ", " + second + "]}}}",
                               c.spine));
        // At parameter 1/2 the handles weigh 3/8 each and the end point 1/8. Time is 3/8 * 0.25 *
        // 2 + 1/8 = 5/16 of the segment and value is 3/8 * 1 + 1/8 = 1/2, so after 0.625 s the arm
        // is at 50 degrees.
        EXPECT_NEAR(posed(data, 2 * 5.0f / 16).bones()[1].rotation, 50, 0.01);
        // A straight line would have reached 5 degrees after 0.1 s; the curve has to stay below
        // it.
        EXPECT_LT(posed(data, 0.1f).bones()[1].rotation, 0.1f * 100 / 2);  // eases in
    }
    const SkeletonData stepped = parsed(armSkeleton(
        R"("jump": {"bones": {"arm": {"translate": [{"x": 5, "curve": "stepped"}, {"time": 1, "x": 40}]}}})"));
    // A stepped key holds its value right up to the next key, whose value takes over exactly at
    // its own time, not after it.
    EXPECT_FLOAT_EQ(posed(stepped, 0.99f).bones()[1].worldX, 5);
    EXPECT_FLOAT_EQ(posed(stepped, 1.0f).bones()[1].worldX, 40);
}

// Meshes pose their vertices from their bone, or from several bones by weight; a linked mesh
// takes its parent's vertices. The box covers the vertices.
TEST(SkeletonPose, MeshVerticesFollowTheirBonesByWeight) {
    // A vertex list as long as the uvs holds plain x, y pairs, as in "tri" with 6 numbers each.
    // The longer list of "w" is weighted: each vertex gives its number of bones, then bone index,
    // x, y and weight for each of them. So "2, 1, 0, 0, 0.5, 2, 0, 0, 0.5" is one vertex shared
    // equally by bones 1 and 2, at the origin of each.
    const SkeletonData data = parsed(R"({"skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "left", "parent": "root", "x": -10},
            {"name": "right", "parent": "root", "x": 10}],
  "slots": [{"name": "plain", "bone": "left", "attachment": "tri"},
            {"name": "weighted", "bone": "root", "attachment": "w"}],
  "skins": [{"name": "default", "attachments": {
    "plain": {"tri": {"type": "mesh", "path": "box", "uvs": [0, 0, 1, 0, 0, 1],
                      "triangles": [0, 1, 2], "vertices": [0, 0, 4, 0, 0, 4], "hull": 3},
              "copy": {"type": "linkedmesh", "path": "box", "parent": "tri"}},
    "weighted": {"w": {"type": "mesh", "path": "box", "uvs": [0, 0, 1, 0, 0, 1],
                       "triangles": [0, 1, 2],
                       "vertices": [1, 1, 0, 0, 1,  2, 1, 0, 0, 0.5, 2, 0, 0, 0.5,  1, 2, 0, 30, 1],
                       "hull": 3}}}}],
  "animations": {"up": {"bones": {"right": {"translate": [{"y": 0}, {"time": 1, "y": 20}]}}}}})");
    const SkeletonPose pose = posed(data, 1);
    int count = 0;
    const float* tri = pose.vertices(0, count);
    // The count is in vertices, not floats: three vertices mean six floats, with vertex i at index
    // 2 * i for x and 2 * i + 1 for y.
    ASSERT_EQ(count, 3);
    EXPECT_FLOAT_EQ(tri[2], -6);  // (4, 0) on the bone at x = -10
    const float* w = pose.vertices(1, count);
    ASSERT_EQ(count, 3);
    EXPECT_FLOAT_EQ(w[0], -10);  // all on the left bone
    EXPECT_NEAR(w[2], 0, 1e-5);  // half left (-10, 0), half right (10, 20)
    // Half of the left bone's 0 plus half of the right bone's 20.
    EXPECT_FLOAT_EQ(w[3], 10);
    EXPECT_FLOAT_EQ(w[5], 50);  // (0, 30) on the right bone moved up by 20
    // The bounds span both slots: the top comes from the weighted mesh's third vertex, while both
    // meshes have a vertex at x = -10.
    EXPECT_FLOAT_EQ(pose.bounds().maxY(), 50);
    EXPECT_FLOAT_EQ(pose.bounds().minX(), -10);
    // No slot shows "copy", so it is looked up in the data by slot index and name. Its JSON has
    // neither vertices nor triangles; both must have been taken from "tri".
    const Attachment& copy = data.attachments[data.findAttachment(0, "copy")];
    EXPECT_EQ(copy.vertices, data.attachments[data.findAttachment(0, "tri")].vertices);
    EXPECT_EQ(copy.triangles.size(), 3u);
}

// A child of a parent turned a quarter and scaled by 2 (mirrored in the last rows) takes what
// its inherit mode says.
TEST(SkeletonPose, InheritModesTakeWhatTheySayOfTheParent) {
    // The matrix is read by columns: (a, c) is where the child's x axis points and (b, d) its y
    // axis. For the parent turned 90 degrees with scale 2 that gives a = 0, c = 2, b = -2, d = 0.
    // With scaleX -2, "noScale" keeps the mirroring, so the determinant a * d - b * c is -1, while
    // "noScaleOrReflection" flips the y axis to bring it back to 1.
    struct Case {
        const char* mode;
        float parentScaleX;
        float a, b, c, d;
    } cases[] = {
        {"normal", 2, 0, -2, 2, 0},
        {"onlyTranslation", 2, 1, 0, 0, 1},
        {"noRotationOrReflection", 2, 2, 0, 0, 2},
        {"noScale", 2, 0, -1, 1, 0},
        {"noScaleOrReflection", 2, 0, -1, 1, 0},
        {"noScale", -2, 0, -1, -1, 0},
        {"noScaleOrReflection", -2, 0, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.parentScaleX < 0 ? " mirrored" : ""));
        // The skeleton block with the version is left out, and the parser is expected to accept
        // that.
        const std::string json = R"({"bones": [{"name": "root", "rotation": 90, "scaleX": )" +
                                 std::to_string(c.parentScaleX) + R"(, "scaleY": 2},
            {"name": "child", "parent": "root", "x": 10, "transform": ")" +
                                 c.mode + R"("}]})";
        SkeletonData data;
        std::string error;
        ASSERT_TRUE(parseSkeletonJson(json, 1.0f, data, error)) << error;
        SkeletonPose pose;
        pose.setData(&data);
        // The bones are read straight after setData, with no setupLocals or apply, so setData
        // alone has to leave the world matrices of the setup pose in place.
        const BonePose& child = pose.bones()[1];
        EXPECT_NEAR(child.a, c.a, 1e-5);
        EXPECT_NEAR(child.b, c.b, 1e-5);
        EXPECT_NEAR(child.c, c.c, 1e-5);
        EXPECT_NEAR(child.d, c.d, 1e-5);
        // The child's offset of 10 along x goes through the parent's full matrix in each mode,
        // even where its axes ignore scale or rotation: 2 * 10 = 20, or -20 when mirrored.
        EXPECT_NEAR(child.worldY, c.parentScaleX * 10, 1e-4);  // placed by the whole parent
    }
}

// Draw-order keys move slots by offsets; the others keep their order.
TEST(SkeletonPose, DrawOrderKeysReorderTheSlots) {
    // Offsets count from a slot's setup place: "a" goes from 0 to 2 and "d" from 3 to 0. The slots
    // not named, "b" and "c", fill the free places 1 and 3 in their old order.
    const std::string json = R"({"bones": [{"name": "root"}],
  "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"},
            {"name": "c", "bone": "root"}, {"name": "d", "bone": "root"}],
  "animations": {"shuffle": {"drawOrder": [
     {"time": 0.5, "offsets": [{"slot": "a", "offset": 2}, {"slot": "d", "offset": -3}]},
     {"time": 1}]}}})";
    SkeletonData data;
    std::string error;
    ASSERT_TRUE(parseSkeletonJson(json, 1.0f, data, error)) << error;
    EXPECT_EQ(posed(data, 0.2f).drawOrder(), (std::vector<int>{0, 1, 2, 3}));
    // Each entry is a slot's index and its position is the drawing place, so this reads d, b, a,
    // c.
    EXPECT_EQ(posed(data, 0.7f).drawOrder(), (std::vector<int>{3, 1, 0, 2}));
    // A key without offsets brings the setup order back.
    EXPECT_EQ(posed(data, 1.0f).drawOrder(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(SkeletonAtlas, ReadsBothFormsWithSeveralPages) {
    // A blank line ends a page's block, and the next line names the new page. The first page uses
    // separate xy, size, orig and offset lines; the second packs them into bounds (x, y, width,
    // height) and offsets (x, y, original width, original height). Spaces after colons and commas
    // are optional.
    const char* text =
        "\nfirst.png\nsize: 128, 64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "turned\n  rotate: true\n  xy: 2, 4\n  size: 30, 10\n  orig: 34, 12\n  offset: 1, 2\n"
        "  index: -1\n"
        "\nsecond.png\nsize:256,256\nfilter:Linear,Linear\npma:true\n"
        "trimmed\nbounds:10,20,40,50\noffsets:3,4,48,60\nrotate:90\n"
        "plain\nbounds:0,0,8,8\n";
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(parseAtlas(text, atlas, error)) << error;
    ASSERT_EQ(atlas.pages.size(), 2u);
    EXPECT_FALSE(atlas.pages[0].premultiplied);
    EXPECT_TRUE(atlas.pages[1].premultiplied);
    EXPECT_EQ(atlas.pages[1].width, 256);
    ASSERT_EQ(atlas.regions.size(), 3u);
    const AtlasRegion* turned = atlas.find("turned");
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->page, 0);
    // "rotate: true" and "rotate:90" must end up as the same number of degrees.
    EXPECT_EQ(turned->degrees, 90);
    EXPECT_EQ(turned->x, 2);
    // The size is kept as written in the atlas; a turned region does not have its width and height
    // swapped here.
    EXPECT_EQ(turned->height, 10);
    EXPECT_EQ(turned->originalWidth, 34);
    EXPECT_EQ(turned->offsetY, 2);
    const AtlasRegion* trimmed = atlas.find("trimmed");
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->page, 1);
    EXPECT_EQ(trimmed->degrees, 90);
    EXPECT_EQ(trimmed->width, 40);
    EXPECT_EQ(trimmed->originalHeight, 60);
    EXPECT_EQ(trimmed->offsetX, 3);
    EXPECT_EQ(atlas.find("plain")->originalWidth, 8);  // untrimmed: its own size
}

// --- nodes built from files, driven by the director's frames ---------------------------------

class SkeletonNodeTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps builds running side by side on one machine apart.
        dir_ = fs::temp_directory_path() /
               ("gw-skeleton-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(getpid()));
        // Clears what an earlier run that happened to have the same process id may have left
        // behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Assets::instance().addSearchPath(dir_.string());
        // The size has to agree with the 64,64 in the atlas text. A mismatch is itself logged when
        // binding, and that extra line would upset the tests that count log lines.
        Image page{64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)};
        savePng(page, (dir_ / "p.png").string());
    }
    void TearDown() override {
        // The engine is torn down while the folder still exists; only then are its files deleted.
        EngineTest::TearDown();
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is complete on disk
        // before a load that follows. An existing file of that name is replaced, and binary mode
        // keeps the newlines as given.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    SkeletonAnimation* arm(const std::string& animations) {
        write("arm.json", armSkeleton(animations));
        write("arm.atlas", kArmAtlas);
        return SkeletonAnimation::createWithFiles("arm.json", "arm.atlas", 1.0f);
    }
    // The skeleton of these two files, refused with one line naming the file and `message`.
    SkeletonAnimation* refused(const std::string& json, const std::string& atlas,
                               const std::string& message) {
        write("arm.json", json);
        write("arm.atlas", atlas);
        // Cleared after the writing and right before the load, so the single line expected below
        // belongs to this load alone.
        clearTrace();
        SkeletonAnimation* node = SkeletonAnimation::createWithFiles("arm.json", "arm.atlas", 1.0f);
        const auto lines = traced("log");
        // Only EXPECT checks are used here, because gtest's ASSERT macros need a function
        // returning void. That is also why lines[0] is guarded by hand.
        EXPECT_EQ(lines.size(), 1u);
        if (!lines.empty()) {
            EXPECT_NE(lines[0].find("skeleton \"arm.json\": "), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(message), std::string::npos) << lines[0];
        }
        // A refused load still returns a node with data; `loaded` is what tells it from a good
        // one.
        EXPECT_FALSE(node->data()->loaded);
        return node;
    }
    static void expectBox(const Rect& box, Rect expected) {
        EXPECT_NEAR(box.minX(), expected.minX(), 1e-3);
        EXPECT_NEAR(box.minY(), expected.minY(), 1e-3);
        EXPECT_NEAR(box.size.width, expected.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, expected.size.height, 1e-3);
    }
    fs::path dir_;
};

// "swing" lasts one second and turns evenly, so it passes 45 degrees at half time. "hide" has its
// only key at 0.5 s, where null takes the attachment away. The tests for bad files replace exact
// pieces of this text, such as the first angle key.
const char* const kSwing =
    R"("swing": {"bones": {"arm": {"rotate": [{"angle": 0}, {"time": 1, "angle": 90}]}}},
       "hide": {"slots": {"box": {"attachment": [{"time": 0.5, "name": null}]}}})";

TEST_F(SkeletonNodeTest, BoxFollowsThePoseThroughTheNodesTransform) {
    Scene* scene = startScene();
    SkeletonAnimation* node = arm(kSwing);
    scene->addChild(node);
    node->setPosition(100, 50);
    // The arm's box runs from 0 to 20 in x and from -5 to 5 in y; moved by (100, 50) it starts at
    // (100, 45).
    expectBox(node->getBoundingBox(), {100, 45, 20, 10});
    node->setScale(-2, 1);  // mirrored about the position
    // Scaling by -2 sends x from 0..20 to 0..-40, so the box now ends at the position: 60 to 100.
    // Its width must still come out positive.
    expectBox(node->getBoundingBox(), {60, 45, 40, 10});
    node->setScale(1);
    clearTrace();
    dumpScene();  // the trace's dump shows the same box
    // Exactly two nodes are dumped, and the skeleton's line is the second.
    ASSERT_EQ(traced("node").size(), 2u);
    EXPECT_NE(traced("node")[1].find("skeleton \"arm.json\" x=100.0 y=50.0"), std::string::npos);
    EXPECT_NE(traced("node")[1].find("bx=100.0 by=45.0 bw=20.0 bh=10.0"), std::string::npos)
        << traced("node")[1];
    ASSERT_TRUE(node->setAnimation(0, "swing", false));
    frames(60);
    // Sixty frames make one second. A quarter turn sends (x, y) to (-y, x), so the box covers
    // -5..5 in x and 0..20 in y around (100, 50).
    expectBox(node->getBoundingBox(), {95, 50, 10, 20});  // turned a quarter, held there
    frames(30);
    expectBox(node->getBoundingBox(), {95, 50, 10, 20});
    // Without looping, the animation counts as complete once its end has passed, while the last
    // pose stays.
    EXPECT_TRUE(node->isAnimationComplete());
    node->setToSetupPose();
    expectBox(node->getBoundingBox(), {100, 45, 20, 10});

    // Half way the arm is turned 45 degrees; the node turning it back (clockwise) gives the
    // box of the upright vertices, not of the turned pose's box.
    ASSERT_TRUE(node->setAnimation(0, "swing", false));
    frames(30);
    node->setRotation(45);
    // The two turns cancel, leaving the 20 x 10 box. Boxing the turned pose first would give a
    // square of about 21.2, and turning that by 45 degrees would give 30 x 30.
    expectBox(node->getBoundingBox(), {100, 45, 20, 10});
    node->setRotation(0);

    ASSERT_TRUE(node->setAnimation(0, "hide", false));
    // One frame more than half a second, so the key at 0.5 s has been reached whatever the
    // rounding of the frame times.
    frames(31);
    expectBox(node->getBoundingBox(), {100, 50, 0, 0});  // nothing shown: empty at the position
}

TEST_F(SkeletonNodeTest, LoopingWrapsAndReportsEachCompletion) {
    Scene* scene = startScene();
    SkeletonAnimation* node = arm(kSwing);
    scene->addChild(node);
    std::vector<std::string> completions;
    // The listener holds a reference to the local list, so the list has to live as long as frames
    // are run.
    node->setCompleteListener([&](const std::string& name) { completions.push_back(name); });
    ASSERT_TRUE(node->setAnimation(0, "swing", true));
    frames(75);  // 1.25 s: a quarter into the second loop
    // After 1.25 s the time has wrapped to 0.25 s, and a quarter of 90 degrees is 22.5.
    EXPECT_NEAR(node->pose().bones()[1].rotation, 22.5f, 0.01);
    EXPECT_NEAR(node->animationTime(), 0.25f, 1e-3);
    // A looping animation does not count as complete, though the listener has already been called
    // for its first pass.
    EXPECT_FALSE(node->isAnimationComplete());
    EXPECT_EQ(completions, (std::vector<std::string>{"swing"}));
    // Left running, the loop would end again 0.75 s later, within the next 60 frames. The
    // unchanged count shows that clearing the tracks stops the reports too.
    node->clearTracks();
    frames(60);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(SkeletonNodeTest, NodesFromOneLoadedNodeShareItsDataButPoseApart) {
    Scene* scene = startScene();
    SkeletonAnimation* loaded = arm(kSwing);
    SkeletonAnimation* a = SkeletonAnimation::createWithData(loaded);
    SkeletonAnimation* b = SkeletonAnimation::createWithData(loaded);
    // Compares pointers: the nodes hold the very same data object, not equal copies.
    EXPECT_EQ(a->data(), loaded->data());
    EXPECT_EQ(b->data(), loaded->data());
    scene->addChild(loaded);
    // Loading the same files again (as the fourth preloaded fish does) shares them too.
    SkeletonAnimation* again = SkeletonAnimation::createWithFiles("arm.json", "arm.atlas", 1.0f);
    EXPECT_EQ(again->data(), loaded->data());
    write("arm.json", armSkeleton(R"("other": {})"));  // changed files are read afresh
    SkeletonAnimation* changed = SkeletonAnimation::createWithFiles("arm.json", "arm.atlas", 1.0f);
    // The file name has not changed, so sharing cannot depend on the name alone.
    EXPECT_NE(changed->data(), loaded->data());
    EXPECT_TRUE(changed->data()->findAnimation("other"));
    scene->addChild(a);
    scene->addChild(b);
    // By now "swing" is gone from the file on disk. The node can still play it, because rewriting
    // the file leaves data that is already loaded untouched.
    a->setAnimation(0, "swing", true);
    frames(30);
    EXPECT_GT(a->pose().bones()[1].rotation, 40);
    // Playing on one node must not move its neighbour, although both read the same data.
    EXPECT_EQ(b->pose().bones()[1].rotation, 0);
}

// Each bad input: one log line naming the file and what is wrong, an empty node, no crash.
TEST_F(SkeletonNodeTest, MalformedFilesGiveOneClearLineAndAnEmptyNode) {
    const std::string good = armSkeleton(kSwing);
    // Replaces the first match only. If the text is not found, the test is marked as failed and
    // the good skeleton is returned unchanged, so a later change to armSkeleton cannot quietly
    // turn a case into a different one.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string json;
        std::string atlas;
        bool page;
        const char* message;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), kArmAtlas, true, "parse error"},
        {"wrong type", edited(R"("bones": [)", R"("bones": 3, "x": [)"), kArmAtlas, true,
         "bones: expected a list"},
        {"number as text", edited(R"("width": 20)", R"("width": "20")"), kArmAtlas, true,
         "skins[0].attachments.box.box.width: expected a number"},
        {"unknown parent", edited(R"("parent": "root")", R"("parent": "nope")"), kArmAtlas, true,
         "bones[1].parent: unknown bone \"nope\""},
        {"later parent",
         edited(R"([{"name": "root"}, {"name": "arm", "parent": "root"}])",
                R"([{"name": "root", "parent": "arm"}, {"name": "arm"}])"),
         kArmAtlas, true, "bones[0].parent: unknown bone \"arm\""},
        {"slot on unknown bone", edited(R"("bone": "arm")", R"("bone": "ghost")"), kArmAtlas, true,
         "slots[0].bone: unknown bone \"ghost\""},
        {"short curve", edited(R"({"angle": 0})", R"({"angle": 0, "curve": [0.1, 0.2]})"),
         kArmAtlas, true,
         "animations.swing.bones.arm.rotate[0].curve: expected 4 numbers, found 2"},
        {"unknown curve", edited(R"({"angle": 0})", R"({"angle": 0, "curve": "wobbly"})"),
         kArmAtlas, true, "curve: unknown curve \"wobbly\""},
        {"unknown bone in animation", edited(R"("bones": {"arm")", R"("bones": {"leg")"), kArmAtlas,
         true, "animations.swing.bones.leg: unknown bone \"leg\""},
        {"NaN", edited(R"("width": 20)", R"("width": NaN)"), kArmAtlas, true, "parse error"},
        {"huge", edited(R"("width": 20)", R"("width": 1e300)"), kArmAtlas, true,
         "width: number out of range"},
        {"deep nesting",
         good.substr(0, good.size() - 1) + R"(, "x": )" + std::string(60000, '[') + "}", kArmAtlas,
         true, "nested deeper than 64 levels"},
        {"atlas without the region", good,
         "\np.png\nsize: 64,64\nother\n  xy: 0, 0\n  size: 4, 4\n", true,
         "no region \"box\" in the atlas"},
        {"bad atlas line", good, "\np.png\nsize: 64,64\nbox\n  xy: zero, 0\n", true,
         "atlas \"arm.atlas\": line 5: bad xy"},
        {"missing page", good, std::string(kArmAtlas).replace(1, 5, "gone.png"), true,
         "page \"gone.png\" not found"},
        {"empty file", "", kArmAtlas, true, "parse error"},
    };
    Scene* scene = startScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonAnimation* node = refused(c.json, c.atlas, c.message);
        // A refused node has to go on working as an ordinary one: it can be moved, added to the
        // scene, told to play and run for some frames. Its box stays empty at its position.
        node->setPosition(30, 40);
        scene->addChild(node);
        node->setAnimation(0, "swing", true);
        frames(3);
        expectBox(node->getBoundingBox(), {30, 40, 0, 0});
    }
    clearTrace();
    SkeletonAnimation::createWithFiles("none.json", "arm.atlas", 1.0f);
    // A missing skeleton file follows the same rule of one log line for one failed load.
    ASSERT_EQ(traced("log").size(), 1u);
    EXPECT_NE(traced("log")[0].find("file not found"), std::string::npos);
}

// A PNG signature, a header claiming `width` x `height` and the start of image data: enough
// for the page's size to be read.
std::string pngClaiming(uint32_t width, uint32_t height) {
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the highest byte first, so the shift goes down from 24 to 0;
    // 0x7FFFFFFF is written as 7F FF FF FF.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(v >> shift));
    // Again with a given length because of the zeros. The checksum bytes are zero as well, so this
    // serves for reading the header, not for decoding a picture.
    bytes += std::string("\x08\x06\0\0\0\0\0\0\0\0\0\0\x01IDAT\0\0\0\0\0", 22);
    return bytes;
}

// A skeleton of `bones` bones in a chain (each the parent of the next).
std::string chainOfBones(int bones) {
    // Bone b0 is the root, and parents come before their children, as the parser demands: three
    // bones give b0, b1 under b0 and b2 under b1. Values below 1 still give one bone.
    std::string json = R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "b0"})";
    for (int i = 1; i < bones; ++i)
        json += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string(i - 1) +
                "\"}";
    return json + "]}";
}

// The arm with a clipping slot before the box: a polygon of `count` points on a circle,
// every other one pulled in (a star), or crossing itself when `crossing`.
std::string clippedArm(int count, bool crossing) {
    std::string vertices;
    for (int i = 0; i < count; ++i) {
        // The plain star goes round once. When crossing, the points are spread over 2 * (count / 2
        // - 1) turns with integer division, so 255 points share 252 turns and the outline goes
        // round more than once before closing.
        const double turn = (crossing ? 2.0 * (count / 2 - 1) : 1.0) * i / count * 6.283185307;
        // The plain star alternates between radius 30 and 20, starting outside; the crossing shape
        // stays on the circle of radius 30.
        const double radius = crossing || i % 2 == 0 ? 30 : 20;
        vertices += (i ? "," : "") + std::to_string(radius * std::cos(turn)) + "," +
                    std::to_string(radius * std::sin(turn));
    }
    // The clipping slot stands before the box, and "end" names the box as the last slot it applies
    // to. "vertexCount" counts points, while the vertex list holds two numbers for each.
    return R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "clip", "bone": "root", "attachment": "clip"}, {"name": "box", "bone": "arm", "attachment": "box"}],
  "skins": [{"name": "default", "attachments": {
    "clip": {"clip": {"type": "clipping", "end": "box", "vertexCount": )" +
           std::to_string(count) + R"(, "vertices": [)" + vertices + R"(]}},
    "box": {"box": {"x": 10, "width": 20, "height": 10}}}}]})";
}

// Each file over the art budget: one log line naming the file, the key and the limit, and an
// empty node; just within the limit it loads.
TEST_F(SkeletonNodeTest, FilesOverTheBudgetGiveOneLineNamingTheKeyAndTheLimit) {
    const std::string good = armSkeleton(kSwing);
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        // If the text is not found, replace throws std::out_of_range, so an outdated edit fails
        // the test instead of passing unnoticed.
        return s.replace(s.find(from), from.size(), to);
    };
    // One vertex over the limit: 8193 uv pairs and 8193 coordinate pairs. The two lists are
    // equally long, so the mesh is read as unweighted.
    std::string mesh = R"({"type": "mesh", "uvs": [)";
    for (int i = 0; i < 8193; ++i) mesh += i ? ",0,0" : "0,0";
    mesh += R"(], "triangles": [0, 1, 2], "vertices": [)";
    for (int i = 0; i < 8193; ++i) mesh += i ? ",1,1" : "1,1";
    mesh += "]}";
    // Only the header claims this width; the file itself is a few dozen bytes, so the size must be
    // refused before pixels are decoded.
    write("huge.png", pngClaiming(0x7FFFFFFF, 1));
    // The limits are checked on claimed numbers, not only on data present. The clipping case
    // claims 46341 vertices but lists 3, and must be refused for the claim. The huge page has an
    // atlas size of 0, so its limit has to be checked against the picture's own header.
    struct Case {
        const char* what;
        std::string json;
        std::string atlas;
        const char* message;
    } cases[] = {
        {"region 20000 wide", edited(R"("width": 20)", R"("width": 20000)"), kArmAtlas,
         "skins[0].attachments.box.box.width: 20000 is over the limit of 8192"},
        {"region scaled past the limit", edited(R"("height": 10)", R"("height": 9000)"), kArmAtlas,
         "box.box.height: 9000 is over the limit of 8192"},
        {"100000 bones", chainOfBones(100000), kArmAtlas,
         "bones: 100000 is over the limit of 2000"},
        {"mesh of 8193 vertices", edited(R"({"x": 10, "width": 20, "height": 10})", mesh),
         kArmAtlas, "box.box.uvs: 8193 is over the limit of 8192 vertices"},
        {"clipping of 46341 vertices",
         [] {
             std::string json = clippedArm(3, false);
             // The 16 characters replaced are the whole of "vertexCount": 3, quotes included.
             return json.replace(json.find("\"vertexCount\": 3"), 16, "\"vertexCount\": 46341");
         }(),
         kArmAtlas, "clip.clip.vertexCount: 46341 is over the limit of 256"},
        {"page claiming 2^31 - 1 wide, atlas size 0", good,
         "\nhuge.png\nsize: 0,0\nbox\n  xy: 0, 0\n  size: 20, 10\n",
         "page \"huge.png\": PNG of 2147483647 x 1 is over the limit of 8192 x 8192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refused(c.json, c.atlas, c.message);
    }
    // Both sit exactly on their limits, 2000 bones and 256 clipping vertices, so the limits
    // themselves are still allowed, and without a log line.
    for (const std::string& within : {chainOfBones(2000), clippedArm(256, false)}) {
        write("arm.json", within);
        write("arm.atlas", kArmAtlas);
        clearTrace();
        SkeletonAnimation* node = SkeletonAnimation::createWithFiles("arm.json", "arm.atlas", 1.0f);
        EXPECT_TRUE(node->data()->loaded) << traceLines().front();
        EXPECT_TRUE(traced("log").empty());
    }
}

// Regions and uvs outside their pages, or an atlas whose page size is not its picture's: the
// skeleton is drawn cut to the page, with one line naming what was cut.
TEST_F(SkeletonNodeTest, BindingCutsRegionsAndUvsToTheirPagesWithOneLine) {
    const std::string good = armSkeleton(kSwing);
    std::string meshed = good;
    // 36 is the length of the region text being searched for; the two have to change together.
    meshed.replace(
        meshed.find(R"({"x": 10, "width": 20, "height": 10})"), 36,
        R"({"type": "mesh", "uvs": [0,0, 1.5,0, 0,1], "triangles": [0,1,2], "vertices": [0,0, 20,0, 0,10]})");
    // The first region spans 45 to 65 on a page 64 wide. In the second case the region fits either
    // size, so the wrong page size is the only thing to report. The last region starts at y = 70,
    // below the page's 64 rows, so no part of it is left to draw.
    struct Case {
        const char* what;
        std::string json, atlas;
        const char* message;
    } cases[] = {
        {"region one pixel past its page", good,
         "\np.png\nsize: 64,64\nbox\n  xy: 45, 0\n  size: 20, 10\n",
         "region \"box\" reaches outside its page \"p.png\" (64 x 64); drawn cut to the page"},
        {"atlas size smaller than the page", good,
         "\np.png\nsize: 32,32\nbox\n  xy: 0, 0\n  size: 20, 10\n",
         "page \"p.png\" says 32 x 32, its picture is 64 x 64; drawn at the picture's size"},
        {"mesh uvs above 1", meshed, kArmAtlas,
         "skins.default.box.box.uvs: outside 0..1; drawn cut to the region"},
        {"region wholly below its page", good,
         "\np.png\nsize: 64,64\nbox\n  xy: 0, 70\n  size: 20, 10\n",
         "region \"box\" lies outside its page \"p.png\"; not drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("arm.json", c.json);
        write("arm.atlas", c.atlas);
        clearTrace();
        SkeletonAnimation* node = SkeletonAnimation::createWithFiles("arm.json", "arm.atlas", 1.0f);
        // Unlike the refused files, these still load; the log line is only a notice.
        ASSERT_TRUE(node->data()->loaded);
        const auto lines = traced("log");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("skeleton \"arm.json\": "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        // Whatever the atlas or the mesh asked for, the final page coordinates must stay within
        // the picture. An attachment without any passes trivially.
        for (const Attachment& a : node->data()->attachments)
            for (float uv : a.pageUVs) {
                EXPECT_GE(uv, 0.0f);
                EXPECT_LE(uv, 1.0f);
            }
    }
}

// A clipping polygon is cut into triangles once, when bound: a star into one triangle less
// than its corners, one that crosses itself into what could be cut.
TEST_F(SkeletonNodeTest, ClippingPolygonsAreCutIntoTrianglesOnceWhenBound) {
    // A simple polygon of n corners gives n - 2 triangles of three indices each: 6 triangles and
    // 18 indices for 8 corners, 254 and 762 for 256.
    for (const auto& [count, crossing] :
         {std::pair{8, false}, std::pair{256, false}, std::pair{255, true}}) {
        SCOPED_TRACE(std::to_string(count) + (crossing ? " crossing" : ""));
        write("arm.json", clippedArm(count, crossing));
        write("arm.atlas", kArmAtlas);
        SkeletonAnimation* node = SkeletonAnimation::createWithFiles("arm.json", "arm.atlas", 1.0f);
        ASSERT_TRUE(node->data()->loaded);
        const Attachment* clip = nullptr;
        for (const Attachment& a : node->data()->attachments)
            if (a.kind == AttachmentKind::Clipping) clip = &a;
        ASSERT_NE(clip, nullptr);
        // For the crossing outline of 255 corners only an upper bound is checked: fewer than 253 *
        // 3 = 759 indices. It still loads, and how many triangles it yields is left open.
        if (crossing)
            EXPECT_LT(clip->clipTriangles.size(), static_cast<size_t>(count - 2) * 3);
        else
            EXPECT_EQ(clip->clipTriangles.size(), static_cast<size_t>(count - 2) * 3);
        // The entries are indices into the polygon's corners, so each has to be below the count.
        for (uint16_t corner : clip->clipTriangles) EXPECT_LT(corner, count);
    }
}

TEST_F(SkeletonNodeTest, UnknownAnimationIsRefusedWithALineAndTheNodeKeepsItsPose) {
    Scene* scene = startScene();
    SkeletonAnimation* node = arm(kSwing);
    scene->addChild(node);
    // Drops whatever was traced while loading, so the one line counted below is the refusal.
    clearTrace();
    EXPECT_FALSE(node->setAnimation(0, "dance", true));
    ASSERT_EQ(traced("log").size(), 1u);
    EXPECT_NE(traced("log")[0].find("no animation \"dance\""), std::string::npos);
    // The node was never moved, so this is the arm's setup box at the origin.
    expectBox(node->getBoundingBox(), {0, -5, 20, 10});
}

}  // namespace
}  // namespace engine
