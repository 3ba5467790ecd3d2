#include "engine/sdl/shown_rects.h"

#include <algorithm>
#include <bit>

namespace engine {

int64_t ShownRects::bandCost(const uint64_t* mask, int top, int bottom, bool emit) {
    constexpr int kTile = TileMarks::kTile;
    const int words = marks_->words(), width = marks_->width();
    const int y = top * kTile, rows = std::min(marks_->height(), bottom * kTile) - y;
    // A gap of this many tile columns or more is cheaper left out, as a rectangle more.
    const int64_t gapPixels = int64_t{kTile} * rows;
    const int64_t leftOut = (cost_.perRect + cost_.perRow * rows + gapPixels - 1) / gapPixels;
    int64_t total = 0;
    slope_ = 0;
    int first = -1, end = 0;  // the span being grown, [first, end) in tile columns
    auto close = [&] {
        const int x = first * kTile, w = std::min(width, end * kTile) - x;
        total += cost_.perRect + rows * (cost_.perRow + w);
        slope_ += cost_.perRow + w;
        if (emit) rects_.push_back({x, y, w, rows});
    };
    TileMarks::forEachRunEdge(mask, words, [&](int c, bool starts) {
        if (!starts) {
            end = c;  // the first column after a run
        } else if (first < 0) {
            first = c;
        } else if (c - end >= leftOut) {
            close();
            first = c;
        }
    });
    if (first >= 0) close();
    return total;
}

bool ShownRects::plan(const TileMarks& marks, const ShowCost& cost) {
    constexpr int kTile = TileMarks::kTile;
    marks_ = &marks;
    cost_ = cost;
    rects_.clear();
    const int words = marks.words();
    const int64_t whole = cost.perRect + int64_t{marks.height()} * (cost.perRow + marks.width());
    band_.assign(static_cast<size_t>(words), 0);
    joined_.resize(static_cast<size_t>(words));
    int top = -1, bottom = 0;                // the open band's tile rows, [top, bottom)
    int64_t band = 0, slope = 0, total = 0;  // the open band's cost, and a pixel row more of it
    for (int row = 0; row < marks.rows() && total + band < whole; ++row) {
        const uint64_t* bits = marks.rowBits(row);
        int64_t tiles = 0;
        bool inside = true;  // no tile outside the band's
        for (int w = 0; w < words; ++w) {
            tiles += std::popcount(bits[w]);
            inside = inside && !(bits[w] & ~band_[w]);
        }
        if (tiles == 0) continue;
        const int rows = std::min(marks.height(), (row + 1) * kTile) - row * kTile;
        if (top >= 0 && inside) {
            // The band's pieces grown taller cost at most this (a taller band leaves out gaps
            // more readily), and the row alone at least one piece of its tiles.
            const int64_t added = std::min(marks.height(), (row + 1) * kTile) -
                                  std::min(marks.height(), bottom * kTile);
            const int64_t alone =
                cost.perRect + rows * (cost.perRow + std::max<int64_t>(0, tiles * kTile - 3));
            if (added * slope <= alone) {
                bottom = row + 1, band += added * slope;
                continue;
            }
        }
        const int64_t alone = bandCost(bits, row, row + 1, false), aloneSlope = slope_;
        if (top >= 0) {
            for (int w = 0; w < words; ++w) joined_[w] = band_[w] | bits[w];
            const int64_t joined = bandCost(joined_.data(), top, row + 1, false);
            if (joined <= band + alone) {
                band_.swap(joined_);
                bottom = row + 1, band = joined, slope = slope_;
                continue;
            }
            total += bandCost(band_.data(), top, bottom, true);
        }
        std::copy_n(bits, words, band_.begin());
        top = row, bottom = row + 1, band = alone, slope = aloneSlope;
    }
    if (total + band >= whole) return false;
    if (top >= 0) total += bandCost(band_.data(), top, bottom, true);
    return total < whole;
}

}  // namespace engine
