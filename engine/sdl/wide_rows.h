#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::wide {

// The quad filler's busiest loops eight pixels at a time, on processors with 256-bit integer
// vectors (AVX2, asked of the processor once); the filler uses them only where `available()`,
// and they give exactly its four-pixel results.
namespace detail {
extern bool usable;
}
inline bool available() {
    return detail::usable;
}
// For tests and benchmarks, between fills: whether `available()` may say yes (it does when the
// processor can).
void allow(bool allowed);

// Adds `count` texels onto `count` pixels of each of `rows` rows `pitch` bytes apart, each byte
// saturating at 255.
void addRows(uint8_t* first, ptrdiff_t pitch, int rows, int count, const uint32_t* texels);

// `count` texels, at least eight, of each of `rows` texel rows `texelPitch` texels apart (less
// than nothing when read upwards) onto `count` pixels of each of `rows` rows `pitch` bytes apart.
void copyRows(uint8_t* first, ptrdiff_t pitch, int rows, int count, const uint32_t* texels,
              ptrdiff_t texelPitch);

// `count` texels, at least eight, modulated by the colour (`r`, `g`, `b`, `a`, 0 to 255) and
// weighted by their own alpha, into `out`, as they enter an alpha blend; added (`forAdding`),
// their alpha is dropped.
void modulateRow(const uint32_t* texels, int count, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                 bool forAdding, uint32_t* out);

// The texel column each of `count` pixels samples, (u + i * du) >> 16 kept to [lo, hi], into
// `out`, which takes seven words more.
void columnsOf(int32_t* out, int count, int64_t u, int64_t du, int lo, int hi);

// out[x] = line[columns[x]] for x in [from, to), where the columns of any eight pixels in a
// row lie within eight texels of the first's (a picture shown at its size or larger), and
// `line` has `readable` texels from its start. Writes up to seven words past `to` and reads
// up to seven columns past it.
void pickColumns(uint32_t* out, const int32_t* columns, int from, int to, const uint32_t* line,
                 int64_t readable);

// The texel row each of `count` pixel rows from `top` samples, into `out` (which takes three
// words more), with the upright filler's arithmetic: where cv = vy * (y + 0.5) + v0 lies within
// [-slack, 1 + slack], floor((partV + cv * spanV) * texels) >> 16 kept to [lo, hi]; else -1.
void texelRowsOf(int32_t* out, int top, int count, double vy, double v0, double slack, double partV,
                 double spanV, double texels, int lo, int hi);

}  // namespace engine::wide
