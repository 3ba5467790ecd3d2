// The rectangles a window shows of its changed tiles: every changed pixel in one of them, none
// twice, and no more pieces or pixels than the window system's cost makes worth it.
#include "engine/sdl/shown_rects.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace engine::testing {
namespace {

struct Box {
    int x0, y0, x1, y1;
};

using Rect = std::array<int, 4>;  // x, y, w, h

std::vector<Rect> asRects(const std::vector<SDL_Rect>& rects) {
    std::vector<Rect> out;
    for (const SDL_Rect& r : rects) out.push_back({r.x, r.y, r.w, r.h});
    return out;
}

// Each pixel of the frame: how many of the rectangles hold it.
std::vector<int> coverage(const std::vector<SDL_Rect>& rects, int width, int height) {
    std::vector<int> times(static_cast<size_t>(width) * height, 0);
    for (const SDL_Rect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) ++times[static_cast<size_t>(y) * width + x];
    return times;
}

TEST(ShownRectsTest, PiecesAreJoinedWhileThatCostsLessThanShowingThemApart) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<Box> changed;
        bool partial;
        std::vector<Rect> shown;
    } const cases[] = {
        {"nothing changed", 640, 480, {}, true, {}},
        {"one picture", 640, 480, {{100, 100, 132, 132}}, true, {{100, 100, 32, 32}}},
        {"a picture moved by a pixel, on whole tiles",
         640,
         480,
         {{100, 100, 132, 132}, {101, 101, 133, 133}},
         true,
         {{100, 100, 36, 36}}},
        {"two side by side, a short gap between",
         640,
         480,
         {{0, 0, 32, 32}, {64, 0, 96, 32}},
         true,
         {{0, 0, 96, 32}}},
        {"two side by side, far apart",
         640,
         480,
         {{0, 0, 32, 32}, {600, 0, 632, 32}},
         true,
         {{0, 0, 32, 32}, {600, 0, 32, 32}}},
        {"one above the other, a few rows between",
         640,
         480,
         {{0, 0, 32, 32}, {0, 40, 32, 72}},
         true,
         {{0, 0, 32, 72}}},
        {"one above the other, far apart",
         640,
         480,
         {{0, 0, 32, 32}, {0, 400, 32, 432}},
         true,
         {{0, 0, 32, 32}, {0, 400, 32, 32}}},
        {"a narrow piece under a wide one",
         640,
         480,
         {{0, 0, 640, 32}, {0, 32, 32, 64}},
         true,
         {{0, 0, 640, 32}, {0, 32, 32, 32}}},
        {"cut to the frame's edges", 10, 7, {{8, 4, 12, 9}}, true, {{8, 4, 2, 3}}},
        {"everything changed", 640, 480, {{-5, -5, 700, 500}}, false, {}},
    };
    ShownRects plan;  // one planner for all: nothing of one plan may leak into the next
    for (const Case& c : cases) {
        TileMarks marks;
        marks.reset(c.width, c.height);
        for (const Box& b : c.changed) marks.mark(b.x0, b.y0, b.x1, b.y1);
        ASSERT_EQ(plan.plan(marks, kWindowShowCost), c.partial) << c.what;
        if (c.partial) {
            EXPECT_EQ(asRects(plan.rects()), c.shown) << c.what;
        }
    }
}

TEST(ShownRectsTest, ACrowdOfMovingPicturesIsShownWholeOnceAndInFewPieces) {
    constexpr int kWidth = 640, kHeight = 480;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-16, kWidth - 16), y(-16, kHeight - 16);
    ShownRects plan;
    for (int crowd : {3, 20, 60}) {
        TileMarks marks;
        marks.reset(kWidth, kHeight);
        std::vector<Box> changed;
        for (int i = 0; i < crowd; ++i) {
            const int px = x(random), py = y(random);
            changed.push_back({px, py, px + 32, py + 32});          // where it was
            changed.push_back({px + 1, py - 1, px + 33, py + 31});  // and is now
        }
        for (const Box& b : changed) marks.mark(b.x0, b.y0, b.x1, b.y1);
        ASSERT_TRUE(plan.plan(marks, kWindowShowCost)) << crowd;
        for (const SDL_Rect& r : plan.rects())
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= kWidth &&
                        r.y + r.h <= kHeight)
                << crowd;
        const std::vector<int> times = coverage(plan.rects(), kWidth, kHeight);
        for (int t : times) ASSERT_LE(t, 1) << crowd;
        for (const Box& b : changed)
            for (int py = std::max(b.y0, 0); py < std::min(b.y1, kHeight); ++py)
                for (int px = std::max(b.x0, 0); px < std::min(b.x1, kWidth); ++px)
                    ASSERT_EQ(times[static_cast<size_t>(py) * kWidth + px], 1) << crowd;
        // No more pieces than pictures, and far fewer once they crowd: a piece costs as much
        // as a good many pixels.
        EXPECT_LE(plan.rects().size(), static_cast<size_t>(crowd < 50 ? crowd : crowd / 2))
            << crowd;
    }
}

}  // namespace
}  // namespace engine::testing
