/*
 * Records which tiles of a frame are marked, one bit per tile, each row starting on a new 64-bit
 * word. mark takes in every tile a rectangle touches, markInside only those it covers whole, and
 * add and remove combine two grids of equal size. all_ means the whole frame is marked, whatever
 * the bits say; reset lifts it.
 */
#include "engine/sdl/tile_marks.h"

namespace engine {

void TileMarks::reset(int width, int height) {
    width_ = std::max(0, width), height_ = std::max(0, height);
    cols_ = (width_ + kTile - 1) / kTile, rows_ = (height_ + kTile - 1) / kTile;
    words_ = (cols_ + 63) / 64;
    bits_.assign(static_cast<size_t>(words_) * rows_, 0);
    all_ = false;
}

void TileMarks::mark(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    if (all_ || x0 >= x1 || y0 >= y1) return;
    // Nothing is negative from here on.
    const unsigned c0 = unsigned(x0) / kTile, c1 = unsigned(x1 - 1) / kTile;
    const unsigned w0 = c0 / 64, w1 = c1 / 64;
    uint64_t* words = bits_.data() + size_t{unsigned(y0) / kTile} * words_;
    uint64_t* end = bits_.data() + size_t{unsigned(y1 - 1) / kTile + 1} * words_;
    // For columns 3 to 5, firstBits has bits 3 and up, lastBits bits 0 to 5, and their overlap
    // bits 3 to 5.
    const uint64_t firstBits = ~uint64_t{0} << c0 % 64, lastBits = ~uint64_t{0} >> (63 - c1 % 64);
    if (w0 == w1) {  // most pictures: one word a row
        const uint64_t bits = firstBits & lastBits;
        for (; words < end; words += words_) words[w0] |= bits;
        return;
    }
    for (; words < end; words += words_) {
        words[w0] |= firstBits;
        for (unsigned w = w0 + 1; w < w1; ++w) words[w] = ~uint64_t{0};
        words[w1] |= lastBits;
    }
}

void TileMarks::markInside(int x0, int y0, int x1, int y1) {
    // A tile cut by the frame's right or bottom edge is inside when the rest of it is.
    if (x1 >= width_) x1 = cols_ * kTile;
    if (y1 >= height_) y1 = rows_ * kTile;
    // Starts round up and ends down: were kTile 16, 5 to 40 would shrink to 16 to 32. A rectangle
    // holding no whole tile comes out empty, and mark ignores it.
    const auto up = [](int v) { return (std::max(v, 0) + kTile - 1) / kTile * kTile; };
    const auto down = [](int v) { return v < 0 ? 0 : v / kTile * kTile; };
    mark(up(x0), up(y0), down(x1), down(y1));
}

void TileMarks::remove(const TileMarks& other) {
    // Grids that cannot be matched bit by bit leave the marks as they are, erring towards too
    // many.
    if (all_ || other.all_ || other.width_ != width_ || other.height_ != height_) return;
    for (size_t i = 0; i < bits_.size(); ++i) bits_[i] &= ~other.bits_[i];
}

void TileMarks::add(const TileMarks& other) {
    if (all_) return;
    if (other.all_ || other.width_ != width_ || other.height_ != height_) {
        all_ = true;
        return;
    }
    for (size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
}

int TileMarks::runsOf(int row, int* runs) const {
    const uint64_t* words = bits_.data() + static_cast<size_t>(row) * words_;
    int count = 0;
    // An ending edge lies one past its run: columns 3 to 5 arrive as 3 and 6 and are stored as 3
    // and 5.
    forEachRunEdge(words, words_, [&](int c, bool starts) {
        if (starts)
            runs[2 * count] = c;
        else
            runs[2 * count++ + 1] = std::min(c, cols_) - 1;
    });
    return count;
}

int64_t TileMarks::markedPixels() const {
    if (all_) return int64_t{width_} * height_;
    int64_t pixels = 0;
    forEachRect([&](int, int, int w, int h) { pixels += int64_t{w} * h; });
    return pixels;
}

}  // namespace engine
