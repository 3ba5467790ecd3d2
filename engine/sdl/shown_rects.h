#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/sdl/tile_marks.h"

namespace engine {

// What the window system takes to show a piece of the window, in pixels' worth: each rectangle
// is a request of its own and each of its pixel rows a copy of its own, besides its pixels.
struct ShowCost {
    int64_t perRect;
    int64_t perRow;
};

// Fitted to the X server's own processor time under a virtual X server with shared memory
// (SDL's X11 back end and X11Show both send one image request a rectangle): 1 to
// 256 rectangles over 2% to 100% of a 640 x 480 and a 1024 x 768 window, as squares, bands and
// columns, each shown after its pixels were written and before 50 us of other work, took
// 0.26-0.30 us a rectangle, 6-7 ns a pixel row and 0.16-0.17 us a thousand pixels, over about
// 40 us a call whatever it shows. Where a crowd changes most of the window, pixels cost less
// than that: any plan from 1 to 40 pieces then costs the server within a few us of the whole.
inline constexpr ShowCost kWindowShowCost{1800, 40};

// Turns a window's changed tiles into rectangles that show them cheaply by such a cost: the tile
// rows are grouped, top down, into bands, a row joining the band above while that costs no
// more than starting a band of its own; each band is shown as the runs of tile columns any of
// its rows changed, runs joined across gaps that cost less than a rectangle more. Kept from
// frame to frame: a frame of the same size allocates nothing.
class ShownRects {
  public:
    // Plans `marks` (not all()) into rects(); false when showing the whole frame costs no more.
    bool plan(const TileMarks& marks, const ShowCost& cost);
    const std::vector<SDL_Rect>& rects() const { return rects_; }

  private:
    // What showing `mask`'s runs of tile columns over tile rows [top, bottom) costs, each gap
    // left out where that is cheaper; with `emit`, adds them to rects_ too. Leaves in slope_
    // what each pixel row of those pieces costs.
    int64_t bandCost(const uint64_t* mask, int top, int bottom, bool emit);

    const TileMarks* marks_ = nullptr;
    ShowCost cost_{};
    int64_t slope_ = 0;
    std::vector<uint64_t> band_, joined_;  // the open band's columns, and with the next row
    std::vector<SDL_Rect> rects_;
};

}  // namespace engine
