// Sprites filled straight into the software frame against the same sprites drawn by SDL's own
// software renderer: each way a sprite can be drawn within its stated tolerance, a sprite at a
// fractional position at its full width, and a mirrored or turned sprite with its edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/ref.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/texture_cache.h"
#include "tests/sdl/filled_frame.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

constexpr int kSide = 256;

// Frames of this test's size.
struct Frame : FilledFrame {
    Frame() : FilledFrame(kSide) {}
};

class SpriteFillingTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        // Colours that change slowly across the picture, so that sampling a neighbouring texel
        // changes a pixel by little; alpha from clear to opaque, and opaque all over.
        writePicture("soft.png", 64, 48, [](int x, int y) {
            return Rgba{200 - x, 60 + y, 90 + x / 2, 255 - 4 * y - (x & 1)};
        });
        writePicture("solid.png", 64, 48, [](int x, int y) {
            return Rgba{250 - x, 40 + 2 * y, 120, 255};
        });
        writePicture("white.png", 32, 32, [](int, int) { return Rgba{255, 255, 255, 255}; });
    }

    void writePicture(const std::string& name, int w, int h,
                      const std::function<Rgba(int, int)>& colour) {
        Image image;
        image.width = w, image.height = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba c = colour(x, y);
                for (int v : {c.r, c.g, c.b, c.a})
                    image.rgba.push_back(static_cast<uint8_t>(std::clamp(v, 0, 255)));
            }
        ASSERT_TRUE(savePng(image, dir() + "/" + name));
    }
};

// How a sprite is drawn, and how far the filler's pixels may be from SDL's: `inner` pixels
// are those at least `border` pixels inside the sprite's outline, where both sample the same
// part of the picture; pixels on the outline may differ in which of them a sprite covers.
struct Case {
    const char* name;
    const char* picture;
    Vec2 at;
    float scale, degrees;
    int opacity;
    bool mirrored;
    int tolerance;  // largest difference of a channel, inner pixels
    int border;
};
constexpr Case kCases[] = {
    {"opaque copy", "solid.png", {100, 120}, 1, 0, 255, false, 0, 0},
    {"blended copy", "soft.png", {100, 120}, 1, 0, 255, false, 2, 0},
    {"blended at half opacity", "soft.png", {100, 120}, 1, 0, 128, false, 2, 0},
    {"opaque at a third opacity", "solid.png", {100, 120}, 1, 0, 85, false, 2, 0},
    {"mirrored", "soft.png", {100, 120}, 1, 0, 255, true, 2, 0},
    {"scaled", "soft.png", {110.5f, 127.3f}, 2.37f, 0, 255, false, 6, 2},
    {"scaled down, opaque", "solid.png", {90.2f, 100.7f}, 0.61f, 0, 200, false, 4, 2},
    {"turned", "soft.png", {128, 128}, 1.8f, 33, 255, false, 4, 3},
    {"turned and mirrored", "solid.png", {128, 128}, 1.3f, -120, 160, true, 4, 3},
};

TEST_F(SpriteFillingTest, EachWayOfDrawingASpriteIsSdlsPictureWithinItsTolerance) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Retained<Node> root(Node::create());
        Sprite* s = Sprite::create(c.picture);
        s->setPosition(c.at);
        s->setScale(c.scale);
        s->setRotation(c.degrees);
        s->setOpacity(static_cast<uint8_t>(c.opacity));
        s->setFlippedX(c.mirrored);
        root->addChild(s);
        Frame ours, theirs;
        ours.draw(root.get(), true);
        theirs.draw(root.get(), false);
        // The sprite's outline in pixels (y down), and a test for being `border` inside it.
        const float rad = c.degrees * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
        const Size size = s->getContentSize();
        auto inside = [&](int x, int y, float margin) {
            const float dx = x + 0.5f - c.at.x, dy = (kSide - y - 0.5f) - c.at.y;
            // Into the sprite's own axes: the node turns clockwise by its rotation.
            const float u = dx * cs - dy * sn, v = dx * sn + dy * cs;
            return std::abs(u) <= size.width * c.scale / 2 - margin &&
                   std::abs(v) <= size.height * c.scale / 2 - margin;
        };
        int inner = 0, worst = 0, outside = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t a = ours.row(y)[x], b = theirs.row(y)[x];
                if (inside(x, y, static_cast<float>(c.border))) {
                    ++inner;
                    worst = std::max(worst, largestDifference(a, b));
                } else if (!inside(x, y, -2.0f)) {
                    outside += a != b;  // well outside: neither draws there
                }
            }
        EXPECT_GT(inner, 500);
        EXPECT_LE(worst, c.tolerance);
        EXPECT_EQ(outside, 0);
    }
}

// SDL's renderer cuts a sprite at a fractional position to a whole number of pixels and
// stretches it over them, one column short; the filler covers as many columns and rows as the
// picture has texels, each texel once.
TEST_F(SpriteFillingTest, SpriteAtAFractionalPositionKeepsItsFullWidth) {
    for (float fraction : {0.0f, 0.25f, 0.5f, 0.75f, 0.9f}) {
        SCOPED_TRACE(fraction);
        Retained<Node> root(Node::create());
        Sprite* s = Sprite::create("white.png");
        s->setAnchorPoint({0, 0});
        s->setPosition(40 + fraction, 60 + fraction);
        root->addChild(s);
        Frame frame;
        for (int y = 0; y < kSide; ++y) std::fill_n(frame.row(y), kSide, 0xFF000000u);
        frame.draw(root.get(), true);
        int columns = 0, rows = 0, lit = 0;
        for (int y = 0; y < kSide; ++y) {
            int inRow = 0;
            for (int x = 0; x < kSide; ++x) inRow += frame.row(y)[x] == 0xFFFFFFFFu;
            lit += inRow;
            rows += inRow > 0;
            columns = std::max(columns, inRow);
        }
        EXPECT_EQ(columns, 32);
        EXPECT_EQ(rows, 32);
        EXPECT_EQ(lit, 32 * 32);
    }
}

// A mirrored or turned sprite whose edges run through pixel centres covers the pixels whose
// centres lie inside or on its left or top edge, the same ones whichever way it is turned.
TEST_F(SpriteFillingTest, MirroredAndTurnedSpritesKeepTheirEdges) {
    struct Shape {
        float degrees;
        bool mirrored;
    };
    for (const Shape shape : {Shape{0, true}, Shape{90, false}, Shape{180, true}, Shape{270, false},
                              Shape{-90, true}}) {
        SCOPED_TRACE(std::to_string(shape.degrees) + (shape.mirrored ? " mirrored" : ""));
        Retained<Node> root(Node::create());
        Sprite* s = Sprite::create("white.png");
        s->setPosition(100.5f, 100.5f);  // its edges through pixel centres
        s->setRotation(shape.degrees);
        s->setFlippedX(shape.mirrored);
        root->addChild(s);
        Frame frame;
        for (int y = 0; y < kSide; ++y) std::fill_n(frame.row(y), kSide, 0xFF000000u);
        frame.draw(root.get(), true);
        int wanted = 0, stray = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool lit = frame.row(y)[x] == 0xFFFFFFFFu;
                // Centres x + 0.5 in [84.5, 116.5): columns 84 to 115; rows likewise.
                const bool in = x >= 84 && x < 116 && y >= kSide - 117 && y < kSide - 85;
                wanted += lit && in;
                stray += lit != in;
            }
        EXPECT_EQ(wanted, 32 * 32);
        EXPECT_EQ(stray, 0);
    }
}

}  // namespace
}  // namespace engine::testing
