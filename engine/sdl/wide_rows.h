#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::wide {

// The quad filler's busiest loops eight pixels at a time, on processors with 256-bit integer
// vectors (AVX2, asked of the processor once); the filler uses them only where `available()`,
// and they give exactly its four-pixel results.
bool available();
// For tests and benchmarks: whether `available()` may say yes (it does when the processor can).
void allow(bool allowed);

// Adds `count` texels, at least eight, onto `count` pixels of each of `rows` rows `pitch`
// bytes apart, each byte saturating at 255.
void addRows(uint8_t* first, ptrdiff_t pitch, int rows, int count, const uint32_t* texels);

// `count` texels, at least eight, modulated by the colour (`r`, `g`, `b`, `a`, 0 to 255) and
// weighted by their own alpha, into `out`, as they enter an alpha blend; added (`forAdding`),
// their alpha is dropped.
void modulateRow(const uint32_t* texels, int count, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                 bool forAdding, uint32_t* out);

}  // namespace engine::wide
