#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace engine {

// Which parts of a frame are marked, on a grid of 4 x 4 pixel tiles: where a frame was drawn
// on, or where it changed since the window last showed it. Marking everything stands for
// "anywhere" (drawing that was not followed). Kept from frame to frame: a frame of the same
// size allocates nothing.
class TileMarks {
  public:
    static constexpr int kTile = 4;

    // Nothing marked, on a frame of width x height pixels.
    void reset(int width, int height);
    void markAll() { all_ = true; }
    bool all() const { return all_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The grid: tile columns and rows, and each row's marks (words() words, bit c % 64 of word
    // c / 64 for tile column c). Not for all().
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    int words() const { return words_; }
    const uint64_t* rowBits(int row) const {
        return bits_.data() + static_cast<size_t>(row) * words_;
    }
    // The tiles the pixels [x0, x1) x [y0, y1) touch, cut to the frame.
    void mark(int x0, int y0, int x1, int y1);
    // The tiles whose pixels (cut to the frame) all lie in [x0, x1) x [y0, y1).
    void markInside(int x0, int y0, int x1, int y1);
    // Everything `other` marks too (all of it when the frames differ in size).
    void add(const TileMarks& other);
    // Nothing `other` marks (unchanged when either marks all or the frames differ in size).
    void remove(const TileMarks& other);
    // The marked tiles as pixel rectangles (cut to the frame): each tile row's runs of marked
    // tiles, a run just as wide as one in the row above joined to it into one taller
    // rectangle: f(x, y, w, h) for each. Not for all().
    template <typename F>
    void forEachRect(F&& f) const;
    // Pixels the marked tiles cover (cut to the frame).
    int64_t markedPixels() const;
    // Calls f(c, starts) left to right at each column c of a row of `words` words of bits
    // where a run of set bits starts (`starts`) or ends (c is then the first column after
    // it); a run that reaches the row's end ends at words * 64.
    template <typename F>
    static void forEachRunEdge(const uint64_t* bits, int words, F&& f);

  private:
    // The runs of marked tiles in tile row `row`, first and last tile of each, into `runs`
    // (two entries a run); how many runs.
    int runsOf(int row, int* runs) const;

    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0, words_ = 0;
    bool all_ = true;                // nothing known before the first reset
    std::vector<uint64_t> bits_;     // words_ words a tile row, bit c % 64 of word c / 64
    mutable std::vector<int> runs_;  // two rows' runs, for forEachRect
};

template <typename F>
void TileMarks::forEachRunEdge(const uint64_t* bits, int words, F&& f) {
    uint64_t before = 0;
    for (int w = 0; w < words; ++w) {
        const uint64_t word = bits[w];
        for (uint64_t edges = word ^ (word << 1 | before); edges; edges &= edges - 1) {
            const int c = w * 64 + std::countr_zero(edges);
            f(c, (word >> (c % 64) & 1) != 0);
        }
        before = word >> 63;
    }
    if (before) f(words * 64, false);
}

template <typename F>
void TileMarks::forEachRect(F&& f) const {
    if (all_ || rows_ == 0) return;
    // Runs of the row above still growing: first tile, last tile, first row; and this row's.
    const size_t most = static_cast<size_t>(cols_ + 1);
    runs_.resize(most * 8);
    int* open = runs_.data();
    int* next = open + most * 3;
    int* here = next + most * 3;
    int openCount = 0;
    auto emit = [&](const int* run, int bottom) {
        const int x = run[0] * kTile, y = run[2] * kTile;
        f(x, y, std::min(width_, (run[1] + 1) * kTile) - x, std::min(height_, bottom * kTile) - y);
    };
    for (int row = 0; row <= rows_; ++row) {
        const int count = row < rows_ ? runsOf(row, here) : 0;
        int nextCount = 0, o = 0;
        for (int i = 0; i < count; ++i) {
            const int first = here[2 * i], last = here[2 * i + 1];
            // Runs above that end before this one starts are done.
            for (; o < openCount && open[3 * o] < first; ++o) emit(open + 3 * o, row);
            int* grown = next + 3 * nextCount++;
            if (o < openCount && open[3 * o] == first && open[3 * o + 1] == last) {
                std::copy_n(open + 3 * o++, 3, grown);
            } else {
                grown[0] = first, grown[1] = last, grown[2] = row;
            }
        }
        for (; o < openCount; ++o) emit(open + 3 * o, row);
        std::swap(open, next);
        openCount = nextCount;
    }
}

}  // namespace engine
