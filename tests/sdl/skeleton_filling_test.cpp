// Skeletons filled straight into the software frame against the same skeletons drawn by SDL's
// own software renderer (its triangle rasteriser): each blending and page kind within its
// stated tolerance. The two rasterisers may take a pixel along a triangle's edge or a texel
// at a texel's edge differently, so a small share of the drawn pixels may differ by more.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/ref.h"
#include "engine/core/skeleton/skeleton.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/texture_cache.h"
#include "tests/sdl/filled_frame.h"
#include "tests/sdl/sdl_fixture.h"
#include "tests/support/shared_samples.h"

namespace engine::testing {
namespace {

const std::string kSamples = std::string(GW_SOURCE_DIR) + "/../shared/skeleton-samples";
constexpr int kSide = 384;

// Frames of this test's size.
struct Frame : FilledFrame {
    Frame() : FilledFrame(kSide) {}
};

// A mesh of four triangles (a fan around a centre off the middle) over a page whose colours
// change slowly, so that sampling a neighbouring texel changes a pixel by little.
void writeMesh(const std::string& dir, const char* slotKeys, bool premultiplied) {
    Image image;
    image.width = image.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int a = 255 - 3 * y, r = 200 - x, g = 60 + y, b = 90 + x / 2;
            for (int v : {r, g, b})
                image.rgba.push_back(static_cast<uint8_t>(premultiplied ? v * a / 255 : v));
            image.rgba.push_back(static_cast<uint8_t>(a));
        }
    ASSERT_TRUE(savePng(image, dir + "/page.png"));
    std::ofstream(dir + "/mesh.atlas")
        << "\npage.png\nsize: 64,64\nfilter: Nearest,Nearest\n"
        << (premultiplied ? "pma: true\n" : "") << "square\nbounds: 0,0,64,64\n";
    std::ofstream(dir + "/mesh.json")
        << R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root", "rotation": 17}],
              "slots": [{"name": "s", "bone": "root", "attachment": "square")"
        << slotKeys << R"(}],
              "skins": [{"name": "default", "attachments": {"s": {"square": {"type": "mesh",
                "uvs": [0, 0, 1, 0, 1, 1, 0, 1, 0.4, 0.6],
                "triangles": [0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4],
                "vertices": [-110, 90, 120, 100, 100, -95, -90, -120, 10, -5],
                "hull": 4, "width": 230, "height": 220}}}}]})";
}

// What is drawn, and how far the filler's pixels may be from SDL's: at most `share` of the
// pixels either of them changed may differ by more than `tolerance` in a channel from SDL's
// pixel or, with `reach` r, from the nearest of the pixels up to r steps from it (the samples'
// detailed art, where taking the next texel changes a pixel by much).
struct Case {
    const char* name;
    const char* folder;  // a sample's, or null for the mesh with `slotKeys`
    const char* skeleton;
    const char* slotKeys;
    bool premultiplied;
    Vec2 at;
    float scale;
    int tolerance;
    double share;
    int reach;
};
// Adding and multiplying show every step of rounding in the result, so SDL's triangle path
// and the filler may part by a few steps more there.
constexpr Case kCases[] = {
    {"normal mesh", nullptr, "mesh", "", false, {190, 195}, 1, 3, 0.03, 0},
    {"premultiplied page", nullptr, "mesh", "", true, {190, 195}, 1, 4, 0.03, 0},
    {"tinted at half alpha",
     nullptr,
     "mesh",
     R"(, "color": "60ff9080")",
     false,
     {190, 195},
     1,
     3,
     0.03,
     0},
    {"additive", nullptr, "mesh", R"(, "blend": "additive")", false, {190, 195}, 1, 6, 0.03, 0},
    {"multiply", nullptr, "mesh", R"(, "blend": "multiply")", false, {190, 195}, 1, 6, 0.03, 0},
    {"screen, added as SDL does",
     nullptr,
     "mesh",
     R"(, "blend": "screen")",
     false,
     {190, 195},
     1,
     6,
     0.03,
     0},
    {"speedy", "speedy-3.6", "speedy", "", false, {190, 100}, 1, 3, 0.03, 1},
    {"coin, additive slots", "coin-pro-4.0", "coin-pro", "", false, {190, 190}, 1, 3, 0.03, 1},
    // SDL's rasteriser places a mirrored triangle's texels up to two pixels off.
    {"speedy, mirrored", "speedy-3.6", "speedy", "", false, {190, 100}, -1, 3, 0.03, 2},
};

class SkeletonFillingTest : public SdlTest {};

TEST_F(SkeletonFillingTest, EachBlendingIsSdlsPictureWithinItsTolerance) {
    GW_NEEDS_SAMPLES("skeleton-samples");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string files = dir();
        if (c.folder) {
            files = kSamples + "/" + c.folder;
        } else {
            // A folder of its own: files of one name are loaded once.
            files = dir() + "/" + std::to_string(&c - kCases);
            std::filesystem::create_directories(files);
            writeMesh(files, c.slotKeys, c.premultiplied);
        }
        Assets::instance().reset();  // only this case's folder
        Assets::instance().addSearchPath(files);
        Retained<Node> root(Node::create());
        auto* node = SkeletonAnimation::createWithFiles(std::string(c.skeleton) + ".json",
                                                        std::string(c.skeleton) + ".atlas", 1.0f);
        ASSERT_NE(node, nullptr);
        node->setPosition(c.at);
        node->setScale(c.scale, std::abs(c.scale));
        root->addChild(node);
        Frame background, ours, theirs;
        ours.draw(root.get(), true);
        theirs.draw(root.get(), false);
        int drawn = 0, beyond = 0, worst = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t a = ours.row(y)[x], b = theirs.row(y)[x];
                const uint32_t under = background.row(y)[x];
                if (a == under && b == under) continue;
                ++drawn;
                int d = 255;
                for (int dy = -c.reach; dy <= c.reach; ++dy)
                    for (int dx = -c.reach; dx <= c.reach; ++dx) {
                        const int nx = std::clamp(x + dx, 0, kSide - 1);
                        const int ny = std::clamp(y + dy, 0, kSide - 1);
                        d = std::min(d, largestDifference(a, theirs.row(ny)[nx], 3));
                    }
                beyond += d > c.tolerance;
                worst = std::max(worst, d);
            }
        EXPECT_GT(drawn, 2000);
        EXPECT_LE(beyond, c.share * drawn) << "worst " << worst << " of " << drawn;
    }
}

}  // namespace
}  // namespace engine::testing
