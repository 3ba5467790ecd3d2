#include "engine/sdl/wide_rows.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WIDE_ROWS 1
// Only these functions are built for AVX2, so that nothing else in the program is.
#define WIDE_ROWS_TARGET __attribute__((target("avx2")))
#endif

namespace engine::wide {
namespace {
bool processorHasThem() {
#if defined(WIDE_ROWS)
    // Asked while the program starts, perhaps before the library's own start-up has asked.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
const bool kProcessorHasThem = processorHasThem();
}  // namespace

bool detail::usable = kProcessorHasThem;

void allow(bool yes) {
    detail::usable = yes && kProcessorHasThem;
}

#if defined(WIDE_ROWS)
// Row after row, each left to right: reading down a column of rows instead would have each
// read wait on the write just made to the row above, at the same place in its 4 KiB page. The
// last few pixels go four and then one at a time: eight taken again over pixels just written
// would wait for that write to reach the cache.
WIDE_ROWS_TARGET void addRows(uint8_t* first, ptrdiff_t pitch, int rows, int count,
                              const uint32_t* texels) {
    const int eights = count & ~7;
    const bool four = count & 4;
    const __m128i lastFour =
        four ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + eights)) : __m128i{};
    const int ones = eights + (four ? 4 : 0);
    for (int r = 0; r < rows; ++r) {
        auto* row = reinterpret_cast<uint32_t*>(first + r * pitch);
        for (int x = 0; x < eights; x += 8) {
            auto* at = reinterpret_cast<__m256i*>(row + x);
            const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + x));
            _mm256_storeu_si256(at, _mm256_adds_epu8(_mm256_loadu_si256(at), t));
        }
        if (four) {
            auto* at = reinterpret_cast<__m128i*>(row + eights);
            _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), lastFour));
        }
        for (int x = ones; x < count; ++x)
            row[x] = static_cast<uint32_t>(
                _mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(row[x])),
                                                _mm_cvtsi32_si128(static_cast<int>(texels[x])))));
    }
}

// Eight at a time, the last eight again over the ones before where the count is not a multiple
// of eight: stores over stores, which nothing waits on.
WIDE_ROWS_TARGET void copyRows(uint8_t* first, ptrdiff_t pitch, int rows, int count,
                               const uint32_t* texels, ptrdiff_t texelPitch) {
    const int last = count - 8;
    for (int r = 0; r < rows; ++r, first += pitch, texels += texelPitch) {
        auto* row = reinterpret_cast<uint32_t*>(first);
        for (int x = 0; x < last; x += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + x)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + last),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + last)));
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

WIDE_ROWS_TARGET void columnsOf(int32_t* out, int count, int64_t u, int64_t du, int lo, int hi) {
    // In 32 bits while the coordinates fit there (any picture within the art budget).
    constexpr int64_t kFits = int64_t{1} << 30;
    if (!(u > -kFits && u < kFits && du >= 0 && du * (count + 8) < kFits)) {
        for (int i = 0; i < count; ++i) {
            const int64_t c = (u + i * du) >> 16;
            out[i] = static_cast<int32_t>(c < lo ? lo : c > hi ? hi : c);
        }
        return;
    }
    const auto step = static_cast<int32_t>(du);
    __m256i at = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int32_t>(u)),
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step)));
    const __m256i eightSteps = _mm256_set1_epi32(step * 8);
    const __m256i low = _mm256_set1_epi32(lo), high = _mm256_set1_epi32(hi);
    for (int i = 0; i < count; i += 8) {
        const __m256i c = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(at, 16), low), high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), c);
        at = _mm256_add_epi32(at, eightSteps);
    }
}

WIDE_ROWS_TARGET void pickColumns(uint32_t* out, const int32_t* columns, int from, int to,
                                  const uint32_t* line, int64_t readable) {
    if (readable < 8) {
        for (int x = from; x < to; ++x) out[x] = line[columns[x]];
        return;
    }
    // Eight texels from the first pixel's column (from earlier where the line ends sooner),
    // each pixel taking its own from among them.
    for (int x = from; x < to; x += 8) {
        const int64_t base = std::min<int64_t>(columns[x], readable - 8);
        const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + base));
        const __m256i which =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x)),
                             _mm256_set1_epi32(static_cast<int32_t>(base)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permutevar8x32_epi32(texels, which));
    }
}
// Four rows at a time, each step rounded as the scalar filler rounds it (a product, then a
// sum: nothing is fused).
WIDE_ROWS_TARGET void texelRowsOf(int32_t* out, int top, int count, double vy, double v0,
                                  double slack, double partV, double spanV, double texels, int lo,
                                  int hi) {
    const __m256d half = _mm256_set1_pd(0.5), low = _mm256_set1_pd(-slack),
                  high = _mm256_set1_pd(1 + slack);
    const __m128i first = _mm_set1_epi32(lo), last = _mm_set1_epi32(hi),
                  outside = _mm_set1_epi32(-1);
    const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    __m128i y = _mm_add_epi32(_mm_set1_epi32(top), _mm_setr_epi32(0, 1, 2, 3));
    for (int i = 0; i < count; i += 4) {
        const __m256d centre = _mm256_add_pd(_mm256_cvtepi32_pd(y), half);
        const __m256d cv =
            _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(vy), centre), _mm256_set1_pd(v0));
        const __m256d inside =
            _mm256_and_pd(_mm256_cmp_pd(cv, low, _CMP_GE_OQ), _mm256_cmp_pd(cv, high, _CMP_LE_OQ));
        const __m256d at = _mm256_mul_pd(
            _mm256_add_pd(_mm256_set1_pd(partV), _mm256_mul_pd(cv, _mm256_set1_pd(spanV))),
            _mm256_set1_pd(texels));
        // Kept within 32 bits, where it still lands on the same row past either end: a part
        // of the picture read from a file may reach far beyond it. Lanes outside may hold
        // anything here: they are replaced below.
        const __m256d kept =
            _mm256_min_pd(_mm256_max_pd(at, _mm256_set1_pd(-0x1p30)), _mm256_set1_pd(0x1p30));
        const __m128i row = _mm_min_epi32(
            _mm_max_epi32(_mm_srai_epi32(_mm256_cvttpd_epi32(_mm256_floor_pd(kept)), 16), first),
            last);
        const __m128i keep = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(inside), lowHalves));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_blendv_epi8(outside, row, keep));
        y = _mm_add_epi32(y, _mm_set1_epi32(4));
    }
}
#else
void texelRowsOf(int32_t*, int, int, double, double, double, double, double, double, int, int) {}
void addRows(uint8_t*, ptrdiff_t, int, int, const uint32_t*) {}
void copyRows(uint8_t*, ptrdiff_t, int, int, const uint32_t*, ptrdiff_t) {}
void columnsOf(int32_t*, int, int64_t, int64_t, int, int) {}
void pickColumns(uint32_t*, const int32_t*, int, int, const uint32_t*, int64_t) {}
void modulateRow(const uint32_t*, int, uint32_t, uint32_t, uint32_t, uint32_t, bool, uint32_t*) {}
#endif

}  // namespace engine::wide
