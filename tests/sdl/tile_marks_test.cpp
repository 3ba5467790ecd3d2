// The tiles a rectangle covers whole: what the filler leaves uncleared under an opaque copy,
// so a tile only partly inside must never count, unless the frame's edge cuts off the rest.
#include "engine/sdl/tile_marks.h"

#include <gtest/gtest.h>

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
