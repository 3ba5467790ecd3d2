#include "engine/sdl/wide_rows.h"

#include <atomic>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WIDE_ROWS 1
// Only these functions are built for AVX2, so that nothing else in the program is.
#define WIDE_ROWS_TARGET __attribute__((target("avx2")))
#endif

namespace engine::wide {
namespace {
std::atomic<bool> allowed{true};

bool processorHasThem() {
#if defined(WIDE_ROWS)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}
}  // namespace

bool available() {
    return processorHasThem() && allowed.load(std::memory_order_relaxed);
}

void allow(bool yes) {
    allowed.store(yes, std::memory_order_relaxed);
}

#if defined(WIDE_ROWS)
// Row after row, each left to right: reading down a column of rows instead would have each
// read wait on the write just made to the row above, at the same place in its 4 KiB page.
WIDE_ROWS_TARGET void addRows(uint8_t* first, ptrdiff_t pitch, int rows, int count,
                              const uint32_t* texels) {
    // The last few as the last eight, those already added cleared: adding zero leaves a pixel.
    const int lastEight = count - 8, left = count & 7;
    const __m256i tail = _mm256_and_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + lastEight)),
        _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(7 - left)));
    for (int r = 0; r < rows; ++r) {
        auto* row = reinterpret_cast<uint32_t*>(first + r * pitch);
        int x = 0;
        for (; x + 8 <= count; x += 8) {
            auto* at = reinterpret_cast<__m256i*>(row + x);
            const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + x));
            _mm256_storeu_si256(at, _mm256_adds_epu8(_mm256_loadu_si256(at), t));
        }
        if (left) {
            auto* at = reinterpret_cast<__m256i*>(row + lastEight);
            _mm256_storeu_si256(at, _mm256_adds_epu8(_mm256_loadu_si256(at), tail));
        }
    }
}

namespace {
// Per 16-bit lane, floor(n / 255): n * 0x8081 >> 23 is exact for every 16-bit n.
WIDE_ROWS_TARGET inline __m256i div255(__m256i n) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi16(static_cast<short>(0x8081))),
                             7);
}
// Each pixel's alpha in all four of its 16-bit lanes.
WIDE_ROWS_TARGET inline __m256i alphas(__m256i wide) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0xFF), 0xFF);
}
// Two pixels' worth of 16-bit lanes (blue, green, red, alpha), modulated and then weighted
// by their alpha, whose own lane stays (times 255, over 255).
WIDE_ROWS_TARGET inline __m256i modulatedLanes(__m256i texels, __m256i colour) {
    const __m256i lanes = div255(_mm256_mullo_epi16(texels, colour));
    const __m256i colourLanes =
        _mm256_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0);
    const __m256i keepAlpha =
        _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
    return div255(_mm256_mullo_epi16(
        lanes, _mm256_or_si256(_mm256_and_si256(alphas(lanes), colourLanes), keepAlpha)));
}
}  // namespace

// Unpacking and packing both work within each half of the vector, so the pixels come back in
// their order.
WIDE_ROWS_TARGET void modulateRow(const uint32_t* texels, int count, uint32_t r, uint32_t g,
                                  uint32_t b, uint32_t a, bool forAdding, uint32_t* out) {
    const auto sb = static_cast<short>(b), sg = static_cast<short>(g), sr = static_cast<short>(r),
               sa = static_cast<short>(a);
    const __m256i colour =
        _mm256_setr_epi16(sb, sg, sr, sa, sb, sg, sr, sa, sb, sg, sr, sa, sb, sg, sr, sa);
    const __m256i keep = _mm256_set1_epi32(forAdding ? 0x00FFFFFF : -1);
    const __m256i zero = _mm256_setzero_si256();
    // The last eight again for the few left over: each texel's result is its own.
    for (int x = 0;; x += 8) {
        if (x + 8 > count) x = count - 8;
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + x));
        const __m256i lo = modulatedLanes(_mm256_unpacklo_epi8(t, zero), colour);
        const __m256i hi = modulatedLanes(_mm256_unpackhi_epi8(t, zero), colour);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_and_si256(_mm256_packus_epi16(lo, hi), keep));
        if (x + 8 >= count) return;
    }
}
#else
void addRows(uint8_t*, ptrdiff_t, int, int, const uint32_t*) {}
void modulateRow(const uint32_t*, int, uint32_t, uint32_t, uint32_t, uint32_t, bool, uint32_t*) {}
#endif

}  // namespace engine::wide
