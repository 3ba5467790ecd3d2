#include "engine/sdl/shown_rects.h"

#include <algorithm>
#include <bit>

namespace engine {

int64_t ShownRects::bandCost(const uint64_t* mask, int top, int bottom, bool emit) {
    constexpr int kTile = TileMarks::kTile;
    const int cols = marks_->cols(), words = marks_->words();
    const int y = top * kTile, rows = std::min(marks_->height(), bottom * kTile) - y;
    // A gap of this many tile columns or more is cheaper left out, as a rectangle more.
    const int64_t gapPixels = int64_t{kTile} * rows;
    const int64_t leftOut = (cost_.perRect + cost_.perRow * rows + gapPixels - 1) / gapPixels;
    int64_t total = 0;
    int first = -1, last = -1;  // the run being grown, in tile columns
    auto close = [&] {
        const int x = first * kTile, w = std::min(marks_->width(), (last + 1) * kTile) - x;
        total += cost_.perRect + rows * (cost_.perRow + w);
        if (emit) rects_.push_back({x, y, w, rows});
    };
    for (int c = 0; c < cols;) {
        int w = c / 64;
        uint64_t bits = mask[w] & (~uint64_t{0} << (c % 64));
        while (!bits && ++w < words) bits = mask[w];
        if (!bits) break;
        const int start = w * 64 + std::countr_zero(bits);
        bits = ~mask[w] & (~uint64_t{0} << (start % 64));
        while (!bits && ++w < words) bits = ~mask[w];
        const int end = std::min(cols, bits ? w * 64 + std::countr_zero(bits) : cols);
        if (first < 0) {
            first = start;
        } else if (start - last - 1 >= leftOut) {
            close();
            first = start;
        }
        last = end - 1;
        c = end;
    }
    if (first >= 0) close();
    return total;
}

bool ShownRects::plan(const TileMarks& marks, const ShowCost& cost) {
    marks_ = &marks;
    cost_ = cost;
    rects_.clear();
    const int words = marks.words();
    band_.assign(static_cast<size_t>(words), 0);
    joined_.resize(static_cast<size_t>(words));
    int top = -1, bottom = 0;  // the open band's tile rows, [top, bottom)
    int64_t bandAlone = 0, total = 0;
    for (int row = 0; row < marks.rows(); ++row) {
        const uint64_t* bits = marks.rowBits(row);
        if (std::all_of(bits, bits + words, [](uint64_t w) { return w == 0; })) continue;
        const int64_t alone = bandCost(bits, row, row + 1, false);
        if (top >= 0) {
            for (int w = 0; w < words; ++w) joined_[w] = band_[w] | bits[w];
            const int64_t joined = bandCost(joined_.data(), top, row + 1, false);
            if (joined <= bandAlone + alone) {
                band_.swap(joined_);
                bottom = row + 1, bandAlone = joined;
                continue;
            }
            total += bandCost(band_.data(), top, bottom, true);
        }
        std::copy_n(bits, words, band_.begin());
        top = row, bottom = row + 1, bandAlone = alone;
    }
    if (top >= 0) total += bandCost(band_.data(), top, bottom, true);
    const int64_t whole = cost.perRect + int64_t{marks.height()} * (cost.perRow + marks.width());
    return total < whole;
}

}  // namespace engine
