// The tiles a rectangle covers whole: what the filler leaves uncleared under an opaque copy,
// so a tile only partly inside must never count, unless the frame's edge cuts off the rest.
// And the rectangles marked tiles come out as, which the filler clears.
#include "engine/sdl/tile_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace engine::testing {
namespace {

TEST(TileMarksTest, OnlyTilesWhollyInsideARectangleAreMarkedInside) {
    // A 10 x 7 frame: its last tile column is 2 pixels wide, its last tile row 3 pixels tall.
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        int64_t pixels;  // marked pixels, cut to the frame
    } const cases[] = {
        {"on tile edges", 0, 0, 8, 4, 32},
        {"a pixel short of each edge", 1, 1, 7, 4, 0},
        {"one tile and a bit", 3, 0, 9, 4, 16},
        {"over the frame's right and bottom edges", 8, 4, 12, 9, 6},
        {"to the frame's edges exactly", 4, 4, 10, 7, 18},
        {"a pixel short of the right edge", 8, 0, 9, 4, 0},
        {"from beyond the top left", -5, -5, 4, 4, 16},
        {"empty", 4, 4, 4, 8, 0},
    };
    for (const Case& c : cases) {
        TileMarks marks;
        marks.reset(10, 7);
        marks.markInside(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(marks.markedPixels(), c.pixels) << c.what;
    }
}

TEST(TileMarksTest, RectanglesFollowTheMarkedRunsAcrossTheWordsOfARow) {
    struct Box {
        int x0, y0, x1, y1;
    };
    using Rect = std::array<int, 4>;  // x, y, w, h
    struct Case {
        const char* what;
        int width;  // 8 pixels tall
        std::vector<Box> marked;
        std::vector<Rect> rects;
    } const cases[] = {
        {"within a word", 600, {{8, 0, 16, 4}}, {{8, 0, 8, 4}}},
        {"across the end of a word", 600, {{248, 0, 264, 4}}, {{248, 0, 16, 4}}},
        {"ending on a word's last tile", 600, {{240, 0, 256, 4}}, {{240, 0, 16, 4}}},
        {"on a word's first tile", 600, {{256, 0, 260, 4}}, {{256, 0, 4, 4}}},
        {"over two words and more", 600, {{0, 0, 520, 4}}, {{0, 0, 520, 4}}},
        {"two rows alike", 600, {{248, 0, 264, 8}}, {{248, 0, 16, 8}}},
        {"to the frame's edge", 600, {{590, 0, 600, 8}}, {{588, 0, 12, 8}}},
        {"to the edge of a frame one word wide", 256, {{252, 4, 256, 8}}, {{252, 4, 4, 4}}},
        {"over the edge of a frame cutting a tile", 258, {{250, 0, 300, 4}}, {{248, 0, 10, 4}}},
        {"one tile apart", 600, {{0, 0, 4, 4}, {8, 0, 12, 4}}, {{0, 0, 4, 4}, {8, 0, 4, 4}}},
    };
    for (const Case& c : cases) {
        TileMarks marks;
        marks.reset(c.width, 8);
        for (const Box& b : c.marked) marks.mark(b.x0, b.y0, b.x1, b.y1);
        std::vector<Rect> rects;
        marks.forEachRect([&](int x, int y, int w, int h) { rects.push_back({x, y, w, h}); });
        EXPECT_EQ(rects, c.rects) << c.what;
    }
}

TEST(TileMarksTest, RemovingLeavesOnlyWhatTheOtherDoesNotMark) {
    TileMarks drawn, covered;
    drawn.reset(16, 16), covered.reset(16, 16);
    drawn.mark(0, 0, 16, 8);
    covered.mark(4, 0, 12, 16);
    drawn.remove(covered);
    EXPECT_EQ(drawn.markedPixels(), 2 * 4 * 8);
    TileMarks other;
    other.reset(8, 8);
    other.markAll();
    drawn.remove(other);  // marks all: nothing known to leave out
    EXPECT_EQ(drawn.markedPixels(), 2 * 4 * 8);
}

}  // namespace
}  // namespace engine::testing
