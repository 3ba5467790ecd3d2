#include "engine/sdl/quad_filler.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/sdl/band_workers.h"
#include "engine/sdl/clear_blocks.h"
#include "engine/sdl/tile_marks.h"
#include "engine/sdl/wide_rows.h"

// The per-pixel steps are inlined into the loops that call them, which the compiler does not
// always do by itself once every mode has its own copy of the loops.
// A path of its own stays out of line, leaving the loops of the path beside it as they are.
#if defined(__GNUC__)
#define FILLER_INLINE inline __attribute__((always_inline))
#define FILLER_INLINE_LAMBDA __attribute__((always_inline))
#define FILLER_OUT_OF_LINE __attribute__((noinline))
#else
#define FILLER_INLINE inline
#define FILLER_INLINE_LAMBDA
#define FILLER_OUT_OF_LINE
#endif

namespace engine {
namespace {

// The frame is filled in slices of this many rows, each taken by whichever thread is free
// next: a crowd of particles in one part of the frame, or a thread the system runs slowly,
// still shares out evenly. Each slice sets up again every picture that crosses it (a large
// particle crosses several): 32 rows set up half as often as 16 and still share a frame out
// over eight threads. A crowd of exact rectangles looked through for the hidden ones is cut
// into 16 rows: a rectangle is more often hidden in a thinner slice.
constexpr int kSliceRows = 32;
constexpr int kCullingSliceRows = 16;
static_assert(std::has_single_bit(unsigned{kSliceRows}) &&
              std::has_single_bit(unsigned{kCullingSliceRows}));  // shapes find theirs by shifting
// Below this much work a job is not worth waking the other threads for: pixels blended,
// added or modulated, and plain copies at a quarter of a pixel each.
constexpr double kPixelsWorthSplitting = 262144;
constexpr double kShareOfACopiedPixel = 0.25;
// Quads held at most before they are filled (see holdQuads).
constexpr size_t kMostHeldQuads = 256;
// The same when the last is an exact rectangle: many more are held, so that those covered by
// others above are found and left out (see fillSlices); a hidden one's record is never read
// again, and each batch fills what shows of it anew, so the fewer batches the better...
constexpr size_t kMostHeldRectangles = 65536;
// ...when they cover the frame this many times over: looking for the hidden ones costs about
// as much as copying a small picture's rows.
constexpr double kRectanglesWorthCulling = 8;
// The same for a frame whose last held shape is a mesh's triangle.
constexpr size_t kMostHeldTriangles = 16384;
// Exact copies held before the first fill spare the tiles they replace whole their clear
// (see holdQuads) until the rectangles held cover the frame this many times over: from there
// on, finding the few tiles still left costs more than clearing them.
constexpr double kCopiesSparingAClear = 4;
// Modulated copies of the picture kept for one job at most (in texels: 16 MiB); quads beyond
// modulate each texel as they go.
constexpr size_t kMostCopiedTexels = size_t{4} << 20;
// Rows of a picture copied at its size are copied eight pixels at a time, a slice's rows in one
// call, up to this wide: a call into the library for each row of a sprite costs about as much
// as its stores, while wider rows spread that cost and the library moves them as fast.
constexpr int kMostPixelsCopiedInOneGo = 128;
// Texture coordinates step in 1/65536 of a texel.
constexpr double kSubTexel = 65536;

// floor(n / 255) for 0 <= n <= 255 * 255 without dividing, two 16-bit lanes at a time below.
constexpr uint32_t div255(uint32_t n) {
    return (n + 1 + (n >> 8)) >> 8;
}
constexpr bool div255IsExact() {
    for (uint32_t n = 0; n <= 255 * 255; ++n)
        if (div255(n) != n / 255) return false;
    return true;
}
static_assert(div255IsExact());
constexpr bool multiplyingIsExact() {  // the four-pixel form's way
    for (uint32_t n = 0; n <= 0xFFFF; ++n)
        if ((n * 0x8081u) >> 23 != n / 255) return false;
    return true;
}
static_assert(multiplyingIsExact());

// Per 8-bit lane of `d` and `s`, min(255, d + s).
FILLER_INLINE uint32_t addSaturated(uint32_t d, uint32_t s) {
    const uint32_t low = (d & 0x7F7F7F7Fu) + (s & 0x7F7F7F7Fu);
    const uint32_t sum = low ^ ((d ^ s) & 0x80808080u);
    const uint32_t carry = ((d & s) | ((d | s) & ~sum)) & 0x80808080u;
    return sum | ((carry >> 7) * 0xFFu);
}

struct Colour {
    uint32_t r, g, b, a;
};

// The texel as it enters the blend: modulated by the colour, and weighted by its own alpha
// where the mode blends or adds (SDL's software renderer does the same, in the same order).
// Added texels leave the target's alpha alone, so theirs is dropped.
template <QuadBlend B>
FILLER_INLINE uint32_t modulated(uint32_t t, const Colour& c) {
    uint32_t sa = (t >> 24) * c.a / 255;
    uint32_t sr = ((t >> 16) & 255) * c.r / 255;
    uint32_t sg = ((t >> 8) & 255) * c.g / 255;
    uint32_t sb = (t & 255) * c.b / 255;
    if constexpr (B == QuadBlend::blend || B == QuadBlend::add) {
        if (sa < 255) sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
    }
    if constexpr (B == QuadBlend::add) return (sr << 16) | (sg << 8) | sb;
    return (sa << 24) | (sr << 16) | (sg << 8) | sb;
}

FILLER_INLINE uint32_t channel(uint32_t word, int shift) {
    return (word >> shift) & 255;
}

// One modulated texel onto one target pixel.
template <QuadBlend B>
FILLER_INLINE void put(uint32_t& d, uint32_t s) {
    if constexpr (B == QuadBlend::add) {
        d = addSaturated(d, s);
    } else if constexpr (B == QuadBlend::blend) {
        const uint32_t sa = s >> 24;
        if (sa == 0) return;
        const uint32_t keep = 255 - sa;
        // Red and blue, then alpha and green, as two 16-bit lanes each.
        uint32_t rb = (d & 0x00FF00FFu) * keep, ag = ((d >> 8) & 0x00FF00FFu) * keep;
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ag = ((ag + 0x00010001u + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        d = s + (rb | (ag << 8));  // no lane overflows: s holds at most sa in each
    } else if constexpr (B == QuadBlend::copy) {
        d = s;
    } else {
        const uint32_t sa = s >> 24;
        uint32_t out = d & 0xFF000000u;  // both modes keep the target's alpha
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sc = channel(s, shift), dc = channel(d, shift);
            const uint32_t v = B == QuadBlend::modulate
                                   ? sc * dc / 255
                                   : std::min(255u, (sc * dc + dc * (255 - sa)) / 255);
            out |= v << shift;
        }
        d = out;
    }
}

#if defined(__SSE2__)
// Four pixels at a time, with exactly the arithmetic of `modulated` and `put` above.
namespace four {

// Per 16-bit lane, floor(n / 255): n * 0x8081 >> 23 is exact for every 16-bit n.
FILLER_INLINE __m128i div255(__m128i n) {
    return _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Each pixel's alpha in all four of its 16-bit lanes.
FILLER_INLINE __m128i alphas(__m128i wide) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}

// The colour as 16-bit lanes in memory order (blue, green, red, alpha), twice.
FILLER_INLINE __m128i lanesOf(const Colour& c) {
    const auto b = static_cast<short>(c.b), g = static_cast<short>(c.g),
               r = static_cast<short>(c.r), a = static_cast<short>(c.a);
    return _mm_setr_epi16(b, g, r, a, b, g, r, a);
}

template <QuadBlend B>
FILLER_INLINE __m128i modulated(__m128i t, __m128i colour) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), colour));
    __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), colour));
    if constexpr (B == QuadBlend::blend || B == QuadBlend::add) {
        // Colour lanes times the alpha; the alpha lane times 255, which keeps it.
        const __m128i keepAlpha = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
        const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
        lo = div255(
            _mm_mullo_epi16(lo, _mm_or_si128(_mm_and_si128(alphas(lo), colourLanes), keepAlpha)));
        hi = div255(
            _mm_mullo_epi16(hi, _mm_or_si128(_mm_and_si128(alphas(hi), colourLanes), keepAlpha)));
    }
    const __m128i out = _mm_packus_epi16(lo, hi);
    if constexpr (B == QuadBlend::add) return _mm_and_si128(out, _mm_set1_epi32(0x00FFFFFF));
    return out;
}

// Whether `put4` has a four-pixel form for the mode (the others go a pixel at a time).
constexpr bool hasPut(QuadBlend b) {
    return b == QuadBlend::add || b == QuadBlend::blend || b == QuadBlend::copy;
}

// Whether the four texels are all transparent, or all opaque.
FILLER_INLINE bool noneShows(__m128i s) {
    const __m128i alpha = _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}
FILLER_INLINE bool allCover(__m128i s) {
    const __m128i mask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, mask), mask)) == 0xFFFF;
}

template <QuadBlend B>
FILLER_INLINE __m128i put(__m128i d, __m128i s) {
    if constexpr (B == QuadBlend::add) {
        return _mm_adds_epu8(d, s);
    } else if constexpr (B == QuadBlend::blend) {
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
        const __m128i keepLo = _mm_sub_epi16(full, alphas(_mm_unpacklo_epi8(s, zero)));
        const __m128i keepHi = _mm_sub_epi16(full, alphas(_mm_unpackhi_epi8(s, zero)));
        const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keepLo));
        const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keepHi));
        return _mm_add_epi8(s, _mm_packus_epi16(lo, hi));
    } else {
        return s;
    }
}

// Four texels over four pixels, modulated by `lanes` unless they come ready from a table.
// Blending, clear texels leave the target alone and opaque ones cover it.
template <QuadBlend B, bool Table>
FILLER_INLINE void putTexels(uint32_t* pixels, __m128i t, __m128i lanes) {
    if constexpr (!Table) t = modulated<B>(t, lanes);
    auto* at = reinterpret_cast<__m128i*>(pixels);
    if constexpr (B == QuadBlend::blend) {
        if (noneShows(t)) return;
        if (allCover(t)) {
            _mm_storeu_si128(at, t);
            return;
        }
    }
    _mm_storeu_si128(at, put<B>(_mm_loadu_si128(at), t));
}

}  // namespace four
#endif

// A quad ready for filling: texture coordinates as linear functions of the pixel centre,
// and for each row, where the row enters and leaves it. What an exact rectangle uses comes
// first; the rest is set only for other shapes, and left as it is by the constructor, so that
// readying a crowd of exact rectangles writes little of each.
struct Prepared {
    Prepared() {}  // not zeroed first: only the members given a value below are set

    int top, bottom;  // rows covered, [top, bottom)
    // An exact rectangle (neither turned nor scaled): `cols` x `rows` pixels from (x0, y0),
    // texel (u0Texel, v0Texel) first, stepping backwards along a mirrored axis.
    int x0 = 0, y0 = 0, cols = 0, rows = 0, u0Texel = 0, v0Texel = 0;
    // The texels the shape may sample: [minU, maxU] x [minV, maxV].
    int minU = 0, maxU = 0, minV = 0, maxV = 0;
    const Texels* picture = nullptr;
    Colour colour;
    // Where its modulated copy of the picture starts in the job's copies (-1: none, the
    // picture is modulated pixel by pixel).
    ptrdiff_t copy = -1;
    double area;  // pixels covered
    QuadBlend blend = QuadBlend::copy;
    bool exact = false, mirrorX = false, mirrorY = false;
    // Colour and alpha in full: the texels (premultiplied for blending) are used as they are.
    bool white = false;
    // Replaces every pixel of each of its rows: what was filled there before it is not seen.
    bool hidesRows = false;
    // Whether it can change any pixel at all.
    bool leavesAMark = true;
    bool triangle = false;  // see `edge`

    // Shapes other than exact rectangles:
    // u = ux * x + uy * y + u0, 0..1 across the quad's part of the picture; v likewise, down
    // it. The part starts at `partU`, `partV` and spans `spanU`, `spanV` (fractions of the
    // picture).
    double ux, uy, u0, vx, vy, v0;
    double partU, partV, spanU, spanV;
    // A triangle: its pixels are those where each of its three corners' weights,
    // edge[k][0] * x + edge[k][1] * y + edge[k][2], lies in [0, 1]; u and v are of the
    // whole picture (no part).
    double edge[3][3];
};

// Edges are placed on a grid of 1/4096 pixel, so that an edge meant to run through pixel
// centres does (rounding would otherwise move it by a hair either way).
FILLER_INLINE double onGrid(double x) {
    return std::nearbyint(x * 4096) / 4096;
}

// The first pixel whose centre lies at or past the edge at `x` (on the grid), at once for an
// edge on a whole pixel (a picture placed at whole pixels).
FILLER_INLINE double firstPixelFrom(double x) {
    if (std::abs(x) < 1e9) {
        const auto whole = static_cast<int64_t>(x);
        if (static_cast<double>(whole) == x) return x;
    }
    return std::ceil(onGrid(x) - 0.5);
}

// Narrows [lo, hi] to the x where 0 <= k * x + c <= 1. Which of a row's end pixels belong is
// decided afterwards, in screen space, the same way whichever way the picture runs.
FILLER_INLINE void keepInside(double k, double c, double& lo, double& hi) {
    if (std::abs(k) < 1e-12) {
        constexpr double kSlack = 1e-9;  // the row runs along an edge
        if (!(c >= -kSlack && c <= 1 + kSlack)) hi = lo;
        return;
    }
    double a = -c / k, b = (1 - c) / k;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, onGrid(a)), hi = std::min(hi, onGrid(b));
}

// Each drawing thread's scratch: four rows of the target's width, and a few words past the
// third and the fourth, which a row stretched or picked eight texels at a time may spill into.
constexpr size_t kScratchSpill = 8;
constexpr size_t scratchPerBand(int width) {
    return size_t{4} * static_cast<size_t>(width) + 2 * kScratchSpill;
}

// What the slice walk needs of a held shape, kept apart from its large record so that a crowd
// of them is bucketed and looked through for hidden rectangles without reading the records.
struct HeldSpan {
    int top, bottom;  // rows covered, [top, bottom)
    // An exact rectangle within words `word` and `word + 1` of a row of pixel bits (`narrow`:
    // any picture up to 64 pixels wide): its columns cut to the frame, as bits of those two.
    bool narrow;
    bool exact;      // an exact rectangle
    bool hidesRows;  // see Prepared::hidesRows
    int word;
    uint64_t bits[2];
};

struct Job {
    PixelTarget target;
    Prepared* quads;  // the copy step marks the ones that leave no mark
    const HeldSpan* spans;
    size_t count;
    uint32_t* copies;
    // The quads touching each slice, in order: those of slice s are
    // order[sliceStart[s]] to order[sliceStart[s + 1]].
    const uint32_t* order;
    const uint32_t* sliceStart;
    int slices;
    uint32_t* scratch;  // scratchPerBand(width) words for each drawing thread
    // For each slice, the quads that show in it, top down, from its first entry of `order` on
    // (see fillSlices); and for each drawing thread, a slice's rows of the pixels already
    // covered and their common part (see showsPast), coverWords words a row and a spare.
    uint32_t* shown;
    uint64_t* cover;
    int coverWords;
    bool cull;      // looks for hidden exact rectangles
    int sliceRows;  // kSliceRows, or kCullingSliceRows when culling
    // For each slice, whether the target holds its pixels already (see Held::lastFrames).
    const uint8_t* kept;
    // Counters the threads take work from, each on its own cache line.
    alignas(64) std::atomic<size_t> nextQuad{0};
    alignas(64) std::atomic<size_t> quadsCopied{0};
    alignas(64) std::atomic<int> nextSlice{0};
};

// Fills one row's run of pixels, `Table` from the modulated copy, else modulating each texel.
// `Level`: the row's v is the same all along (a quad that is not turned). `Clamped`: the
// texel coordinates are kept to the quad's texels (without, they are known to stay there).
template <QuadBlend B, bool Table, bool Level, bool Clamped = true>
void fillRun(uint32_t* row, int from, int to, int64_t fu, int64_t du, int64_t fv, int64_t dv,
             const uint32_t* texels, int width, const Prepared& q) {
    const Colour& colour = q.colour;
    const int64_t minU = q.minU, maxU = q.maxU, minV = q.minV, maxV = q.maxV;
    auto keep = [](int64_t i, int64_t lo, int64_t hi)
                    FILLER_INLINE_LAMBDA { return Clamped ? std::clamp(i, lo, hi) : i; };
    const uint32_t* line = texels;
    if constexpr (Level) line = texels + std::clamp<int64_t>(fv >> 16, minV, maxV) * width;
    auto next = [&]() FILLER_INLINE_LAMBDA {
        const int64_t iu = keep(fu >> 16, minU, maxU);
        fu += du;
        if constexpr (Level) {
            return line[iu];
        } else {
            const int64_t iv = keep(fv >> 16, minV, maxV);
            fv += dv;
            return texels[iv * width + iu];
        }
    };
    int x = from;
#if defined(__SSE2__)
    if constexpr (four::hasPut(B)) {
        const __m128i lanes = four::lanesOf(colour);
        for (; x + 4 <= to; x += 4) {
            const uint32_t t0 = next(), t1 = next(), t2 = next(), t3 = next();
            four::putTexels<B, Table>(row + x,
                                      _mm_setr_epi32(static_cast<int>(t0), static_cast<int>(t1),
                                                     static_cast<int>(t2), static_cast<int>(t3)),
                                      lanes);
        }
    }
#endif
    for (; x < to; ++x) {
        const uint32_t t = next();
        if constexpr (Table)
            put<B>(row[x], t);
        else
            put<B>(row[x], modulated<B>(t, colour));
    }
}

// Narrows the steps [lo, hi) to those i at which value + i * step lies in [low, high].
void keepSteps(int64_t value, int64_t step, int64_t low, int64_t high, int& lo, int& hi) {
    auto inside = [&](int i) {
        const int64_t v = value + i * step;
        return v >= low && v <= high;
    };
    if (lo >= hi) return;
    if (step == 0) {
        if (!inside(lo)) hi = lo;
        return;
    }
    double a = static_cast<double>(low - value) / static_cast<double>(step);
    double b = static_cast<double>(high - value) / static_cast<double>(step);
    if (a > b) std::swap(a, b);
    const double first = std::max<double>(lo, std::ceil(a));
    const double last = std::min<double>(hi - 1, std::floor(b));
    if (!(first <= last)) {
        hi = lo;
        return;
    }
    // The steps in between are inside once both ends are: the value runs in a straight line.
    int f = static_cast<int>(first), l = static_cast<int>(last);
    while (f <= l && !inside(f)) ++f;
    while (l >= f && !inside(l)) --l;
    if (f > l) {
        hi = lo;
        return;
    }
    lo = f, hi = l + 1;
}

// A stretch of a turned run whose texel coordinates stay inside the picture, blended or added,
// four pixels at a time: where the texel under the first of them lies in a clear block at
// least two blocks from any that shows, the pixels that stay among the clear blocks are passed
// over without reading their texels (a turning picture of rays is mostly clear between them).
template <QuadBlend B, bool Table>
void fillPassingClear(uint32_t* row, int from, int to, int64_t fu, int64_t du, int64_t fv,
                      int64_t dv, const uint32_t* texels, int width, const Prepared& q) {
    int x = from;
#if defined(__SSE2__)
    if constexpr (four::hasPut(B)) {
        // Steps that move less than a block's side all told: a block d away from the texel
        // under a pixel is at least (d - 1) of those further along.
        const int64_t stride = std::max(std::abs(du), std::abs(dv));
        const int64_t perBlock =
            stride > 0 ? (int64_t{1} << (kClearBlockShift + 16)) / stride : int64_t{to - from};
        const int8_t* blocks = q.picture->clearBlocks.data();
        const int64_t across = q.picture->clearBlocksAcross;
        const __m128i lanes = four::lanesOf(q.colour);
        // Each texel read asks for the one under the same pixel a few rows further down: a
        // turned walk through the picture is one the processor cannot foresee, and a window's
        // frames come too far apart for the picture to stay in the cache from one to the next
        // (a turning picture of rays waited on memory most of its time). Only a hint: an
        // address off the picture is never read.
        constexpr double kRowsAhead = 2;
        const double rowStep = q.vy * q.spanV * q.picture->height * width + q.uy * q.spanU * width;
        const auto ahead = static_cast<int64_t>(std::llround(kRowsAhead * rowStep));
        const auto base = reinterpret_cast<uintptr_t>(texels);
        while (x + 4 <= to) {
            int64_t iu = fu >> 16, iv = fv >> 16;
            const int d = blocks[(iv >> kClearBlockShift) * across + (iu >> kClearBlockShift)];
            if (d >= 2) {
                const int n = static_cast<int>(std::min<int64_t>((d - 1) * perBlock + 1, to - x));
                x += n, fu += n * du, fv += n * dv;
                continue;
            }
            uint32_t t[4];
            for (uint32_t& texel : t) {
                iu = fu >> 16, iv = fv >> 16;
                const int64_t at = iv * width + iu;
                texel = texels[at];
                _mm_prefetch(reinterpret_cast<const char*>(
                                 base + static_cast<uintptr_t>(at + ahead) * sizeof(uint32_t)),
                             _MM_HINT_T0);
                fu += du, fv += dv;
            }
            four::putTexels<B, Table>(
                row + x,
                _mm_setr_epi32(static_cast<int>(t[0]), static_cast<int>(t[1]),
                               static_cast<int>(t[2]), static_cast<int>(t[3])),
                lanes);
            x += 4;
        }
    }
#endif
    fillRun<B, Table, false, false>(row, x, to, fu, du, fv, dv, texels, width, q);
}

// One row's run of a turned quad: the stretch whose texel coordinates stay inside the
// picture (most of it) samples without keeping them there, the ends with.
template <QuadBlend B, bool Table>
void fillTurnedRun(uint32_t* row, int from, int to, int64_t fu, int64_t du, int64_t fv, int64_t dv,
                   const uint32_t* texels, int width, const Prepared& q) {
    int lo = 0, hi = to - from;
    keepSteps(fu, du, int64_t{q.minU} << 16, (int64_t{q.maxU} << 16) + 0xFFFF, lo, hi);
    keepSteps(fv, dv, int64_t{q.minV} << 16, (int64_t{q.maxV} << 16) + 0xFFFF, lo, hi);
    if (lo >= hi) return fillRun<B, Table, false>(row, from, to, fu, du, fv, dv, texels, width, q);
    fillRun<B, Table, false>(row, from, from + lo, fu, du, fv, dv, texels, width, q);
    if ((B == QuadBlend::blend || B == QuadBlend::add) && !q.picture->clearBlocks.empty())
        fillPassingClear<B, Table>(row, from + lo, from + hi, fu + lo * du, du, fv + lo * dv, dv,
                                   texels, width, q);
    else
        fillRun<B, Table, false, false>(row, from + lo, from + hi, fu + lo * du, du, fv + lo * dv,
                                        dv, texels, width, q);
    fillRun<B, Table, false>(row, from + hi, to, fu + hi * du, du, fv + hi * dv, dv, texels, width,
                             q);
}

// `count` texels one for one onto `count` pixels, the texels read backwards when `Mirrored`
// (`texels` then points at the last one): `Table`, as they are, else modulating each.
template <QuadBlend B, bool Table, bool Mirrored>
void copyRun(uint32_t* row, int count, const uint32_t* texels, const Colour& colour) {
    int x = 0;
    auto texel = [&](int i) FILLER_INLINE_LAMBDA { return Mirrored ? texels[-i] : texels[i]; };
#if defined(__SSE2__)
    if constexpr (four::hasPut(B)) {
        const __m128i lanes = four::lanesOf(colour);
        for (; x + 4 <= count; x += 4) {
            __m128i t;
            if constexpr (Mirrored)
                t = _mm_shuffle_epi32(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels - x - 3)), 0x1B);
            else
                t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x));
            four::putTexels<B, Table>(row + x, t, lanes);
        }
    }
#endif
    for (; x < count; ++x) {
        if constexpr (Table)
            put<B>(row[x], texel(x));
        else
            put<B>(row[x], modulated<B>(texel(x), colour));
    }
}

// The picture modulated by a colour, into `out`; whether any texel leaves a mark.
template <QuadBlend B>
bool modulateAll(const uint32_t* texels, size_t count, const Colour& colour, uint32_t* out) {
    size_t i = 0;
    uint32_t any = 0;
#if defined(__SSE2__)
    const __m128i lanes = four::lanesOf(colour);
    __m128i anyFour = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i m = four::modulated<B>(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i)), lanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), m);
        anyFour = _mm_or_si128(anyFour, m);
    }
    any = _mm_movemask_epi8(_mm_cmpeq_epi8(anyFour, _mm_setzero_si128())) != 0xFFFF;
#endif
    for (; i < count; ++i) any |= out[i] = modulated<B>(texels[i], colour);
    return any != 0;
}

// `count` pixels of one modulated texel.
template <QuadBlend B>
void fillSolid(uint32_t* row, int count, uint32_t texel) {
    if constexpr (B == QuadBlend::copy) {
        std::fill_n(row, count, texel);
        return;
    }
    int x = 0;
#if defined(__SSE2__)
    if constexpr (four::hasPut(B)) {
        const __m128i t = _mm_set1_epi32(static_cast<int>(texel));
        for (; x + 4 <= count; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(at, four::put<B>(_mm_loadu_si128(at), t));
        }
    }
#endif
    for (; x < count; ++x) put<B>(row[x], texel);
}

// Fills the rows [top, bottom) of the quad.
// Where a quad's texels come from: its modulated copy, the picture's texels as they are
// (full colour: premultiplied for blending), or the picture's texels modulated as they go
// (`table` false).
template <QuadBlend B>
const uint32_t* sourceOf(const Job& job, const Prepared& q, bool& table) {
    const Texels& picture = *q.picture;
    table = true;
    if (q.copy >= 0) return job.copies + q.copy;
    if (q.white && B == QuadBlend::copy) return picture.argb.data();
    if (q.white && B == QuadBlend::blend)
        return picture.premultiplied.empty() ? picture.argb.data() : picture.premultiplied.data();
    table = false;
    return picture.argb.data();
}

// The first i in [from, to) whose bit in `bits` (bit i % 64 of word i / 64) is `value`; `to`
// when there is none.
FILLER_INLINE int nextBit(const uint64_t* bits, int from, int to, bool value) {
    while (from < to) {
        const uint64_t word = (value ? bits[from / 64] : ~bits[from / 64]) >> (from % 64);
        if (word) return std::min(to, from + std::countr_zero(word));
        from = (from / 64 + 1) * 64;
    }
    return to;
}

// The last i in [from, to) whose bit in `bits` is set; from - 1 when there is none.
FILLER_INLINE int lastSetBit(const uint64_t* bits, int from, int to) {
    while (to > from) {
        const int w = (to - 1) / 64;
        const uint64_t word = bits[w] & (~uint64_t{0} >> (63 - (to - 1) % 64));
        if (word) return std::max(from - 1, w * 64 + 63 - std::countl_zero(word));
        to = w * 64;
    }
    return from - 1;
}

// `count` texels from texel `u` of a row whose opaque and clear texels the bits tell, blended
// at full colour onto `row` as they are: clear ones are passed over, opaque ones copied, only
// the others blended (a keyed picture has none).
void blendByRuns(uint32_t* row, int count, const uint32_t* texels, int u, const uint64_t* solid,
                 const uint64_t* shown, const Colour& colour) {
    const int end = u + count;
    for (int i = u; i < end;) {
        const int first = nextBit(shown, i, end, true);
        if (first >= end) return;
        const int solidEnd = nextBit(solid, first, end, false);
        if (solidEnd > first) {
            std::copy_n(texels + (first - u), solidEnd - first, row + (first - u));
            i = solidEnd;
            continue;
        }
        const int partEnd =
            std::min(nextBit(solid, first, end, true), nextBit(shown, first, end, false));
        copyRun<QuadBlend::blend, true, false>(row + (first - u), partEnd - first,
                                               texels + (first - u), colour);
        i = partEnd;
    }
}

// The rows [top, bottom) of an exact rectangle: whole texels to whole pixels.
template <QuadBlend B>
void fillExactRows(const Job& job, const Prepared& q, int top, int bottom) {
    const int from = std::max(0, q.x0), to = std::min(job.target.width, q.x0 + q.cols);
    if (from >= to) return;
    bool table;
    const uint32_t* source = sourceOf<B>(job, q, table);
    const int w = q.picture->width;
    const int skipped = from - q.x0;
    const int firstU = q.mirrorX ? q.u0Texel + q.cols - 1 - skipped : q.u0Texel + skipped;
    const Texels& picture = *q.picture;
    const bool byRuns = B == QuadBlend::blend && table && q.copy < 0 && !q.mirrorX &&
                        !picture.solidRows.empty() && !picture.shownRows.empty();
    const int texelWords = (w + 63) / 64;
    if (B == QuadBlend::copy && table && !q.mirrorX && to - from >= 8 &&
        to - from <= kMostPixelsCopiedInOneGo && wide::available()) {
        // A small picture's rows copied whole: all the slice's rows in one go.
        const int down = top - q.y0;
        const int v = q.mirrorY ? q.v0Texel + q.rows - 1 - down : q.v0Texel + down;
        return wide::copyRows(job.target.pixels + static_cast<ptrdiff_t>(top) * job.target.pitch +
                                  static_cast<ptrdiff_t>(from) * 4,
                              job.target.pitch, bottom - top, to - from,
                              source + static_cast<ptrdiff_t>(v) * w + firstU, q.mirrorY ? -w : w);
    }
    for (int y = top; y < bottom; ++y) {
        const int down = y - q.y0;
        const int v = q.mirrorY ? q.v0Texel + q.rows - 1 - down : q.v0Texel + down;
        auto* row = reinterpret_cast<uint32_t*>(job.target.pixels +
                                                static_cast<ptrdiff_t>(y) * job.target.pitch) +
                    from;
        const uint32_t* texels = source + static_cast<ptrdiff_t>(v) * w + firstU;
        const int count = to - from;
        if (B == QuadBlend::copy && table && !q.mirrorX)
            std::copy_n(texels, count, row);
        else if (byRuns)
            blendByRuns(row, count, texels, firstU,
                        picture.solidRows.data() + static_cast<ptrdiff_t>(v) * texelWords,
                        picture.shownRows.data() + static_cast<ptrdiff_t>(v) * texelWords,
                        q.colour);
        else if (table && q.mirrorX)
            copyRun<B, true, true>(row, count, texels, q.colour);
        else if (table)
            copyRun<B, true, false>(row, count, texels, q.colour);
        else if (q.mirrorX)
            copyRun<B, false, true>(row, count, texels, q.colour);
        else
            copyRun<B, false, false>(row, count, texels, q.colour);
    }
}

// floor(x) as a whole number, for x well inside the range of one.
FILLER_INLINE int64_t floorOf(double x) {
    const auto t = static_cast<int64_t>(x);
    return t - (static_cast<double>(t) > x);
}

// Whether a texel ready for the mode changes the pixel it lands on: an added one only with
// some colour, a blended one only with some alpha. In the other modes every texel does.
template <QuadBlend B>
FILLER_INLINE bool texelShows(uint32_t t) {
    if constexpr (B == QuadBlend::add) return (t & 0x00FFFFFFu) != 0;
    if constexpr (B == QuadBlend::blend) return (t >> 24) != 0;
    return true;
}

// Narrows the texel columns [first, last] of `line` to those from the first to the last
// that shows; false when none does. A particle's picture is mostly clear around its edges.
template <QuadBlend B>
FILLER_INLINE bool shownColumns(const uint32_t* line, int& first, int& last) {
    while (first <= last && !texelShows<B>(line[first])) ++first;
    while (last >= first && !texelShows<B>(line[last])) --last;
    return first <= last;
}

// Fills the pixels [start, end) of `stretched` with texel `t`, eight at least (most runs of
// a magnified picture are no longer): what spills past `end` goes into the next run, which
// is filled after, or the spare words after the row.
FILLER_INLINE void fillRunOf(uint32_t* stretched, int start, int end, uint32_t t) {
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(t));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(stretched + start), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(stretched + start + 4), four);
    for (int x = start + 8; x < end; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(stretched + x), four);
#else
    std::fill(stretched + start, stretched + end, t);
#endif
}

// `count` texels ready for the mode onto `count` pixels of each of `rows` rows, `pitch`
// bytes apart: rows of a quad that sample the same texels take each texel once for all.
template <QuadBlend B>
void putRows(uint8_t* first, ptrdiff_t pitch, int rows, int count, const uint32_t* texels,
             const Colour& colour) {
    auto rowAt = [&](int r) FILLER_INLINE_LAMBDA {
        return reinterpret_cast<uint32_t*>(first + r * pitch);
    };
    if constexpr (B == QuadBlend::copy) {
        for (int r = 0; r < rows; ++r) std::copy_n(texels, count, rowAt(r));
        return;
    }
    if constexpr (B == QuadBlend::add) {
        if (count >= 8 && wide::available())
            return wide::addRows(first, pitch, rows, count, texels);
    }
    int x = 0;
#if defined(__SSE2__)
    if constexpr (four::hasPut(B)) {
        for (; x + 4 <= count; x += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x));
            if constexpr (B == QuadBlend::blend) {
                if (four::noneShows(t)) continue;
                if (four::allCover(t)) {
                    for (int r = 0; r < rows; ++r)
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(rowAt(r) + x), t);
                    continue;
                }
            }
            for (int r = 0; r < rows; ++r) {
                auto* at = reinterpret_cast<__m128i*>(rowAt(r) + x);
                _mm_storeu_si128(at, four::put<B>(_mm_loadu_si128(at), t));
            }
        }
        // The last few as the last four, those already put cleared: a clear texel added or
        // blended leaves its pixel as it is.
        if (const int left = count - x; left > 0 && count >= 4) {
            x = count - 4;
            const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
            const __m128i t =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x)),
                              _mm_cmpgt_epi32(lanes, _mm_set1_epi32(3 - left)));
            for (int r = 0; r < rows; ++r) {
                auto* at = reinterpret_cast<__m128i*>(rowAt(r) + x);
                _mm_storeu_si128(at, four::put<B>(_mm_loadu_si128(at), t));
            }
            return;
        }
    }
#endif
    for (int r = 0; r < rows; ++r)
        copyRun<B, true, false>(rowAt(r) + x, count - x, texels + x, colour);
}

// The rows [top, bottom) of a quad that is neither turned nor sheared: every row covers the
// same pixels and samples the same columns of texels, worked out once; each run of rows of
// the same texels has that row stretched out to the quad's width (`stretched`), then
// copied, blended or added as it stands onto all of them. A picture shown at twice its size
// or larger stretches as runs, each texel filling the pixels it covers (`ends`, where each
// column's pixels end), from the row's first texel that shows to its last; a smaller one
// picks each pixel's texel (`columns`).
template <QuadBlend B>
FILLER_OUT_OF_LINE void fillUprightRows(const Job& job, const Prepared& q, int top, int bottom,
                                        uint32_t* scratch) {
    const Texels& picture = *q.picture;
    const int w = picture.width;
    const double texelsU = w * kSubTexel, texelsV = picture.height * kSubTexel;
    double lo = 0, hi = job.target.width;
    keepInside(q.ux, q.uy * (top + 0.5) + q.u0, lo, hi);
    if (!(lo < hi)) return;
    const int from = std::max(0, static_cast<int>(std::ceil(lo - 0.5)));
    const int to = std::min(job.target.width, static_cast<int>(std::ceil(hi - 0.5)));
    if (from >= to) return;
    bool table;
    const uint32_t* source = sourceOf<B>(job, q, table);
    const bool eight = wide::available();
    auto* columns = reinterpret_cast<int32_t*>(scratch);
    int32_t* ends = columns;
    const double px = from + 0.5;
    const int64_t u =
        floorOf((q.partU + (q.ux * px + q.uy * (top + 0.5) + q.u0) * q.spanU) * texelsU);
    const int64_t du = std::llround(q.ux * q.spanU * texelsU);
    const int count = to - from;
    auto columnAt = [&](int64_t k) {
        return static_cast<int32_t>(std::clamp<int64_t>((u + k * du) >> 16, q.minU, q.maxU));
    };
    // Texels at least two pixels wide are stretched as runs; narrower ones picked one by one.
    const bool runs = du > 0 && 2 * du <= static_cast<int64_t>(kSubTexel);
    // A picture modulated as it goes, shown at its size or larger, has each row of texels it
    // stretches modulated first (the picture's own texels stay in the cache; a modulated copy
    // of it would not); a smaller one, fewer pixels than texels, modulates its pixels.
    const int texelSpan = q.maxU - q.minU + 1;
    const bool rowByRow =
        !table && du > 0 && du <= static_cast<int64_t>(kSubTexel) && texelSpan <= job.target.width;
    // Texels ready for the mode, whose clear ones can be told and left out.
    const bool ready = table || rowByRow;
    uint32_t* modulatedRow = scratch + job.target.width - q.minU;
    uint32_t* stretched = scratch + 2 * job.target.width;  // it may spill
    // Eight pixels at a time pick their texels where each eight spans eight texels at most;
    // stretched as runs, they need each pixel's column too.
    const bool picking = eight && du > 0 && du <= static_cast<int64_t>(kSubTexel) && count >= 8;
    auto* pixelColumns = reinterpret_cast<int32_t*>(scratch + 3 * job.target.width + kScratchSpill);
    if (picking && runs) wide::columnsOf(pixelColumns + from, count, u, du, q.minU, q.maxU);
    const int32_t firstColumn = columnAt(0), lastColumn = columnAt(count - 1);
    // Column c's pixels end at the first step k where u + k * du reaches column c + 1.
    auto endOf = [&](int32_t c) {
        if (c >= lastColumn) return to;
        return from + static_cast<int>(((int64_t{c + 1} << 16) - u + du - 1) / du);
    };
    if (runs && !picking) {
        // From one column to the next, k grows by 65536 / du rounded down, or by one more.
        const int64_t least = (int64_t{1} << 16) / du;
        int64_t k = ((int64_t{firstColumn + 1} << 16) - u + du - 1) / du;
        for (int32_t c = firstColumn; c < lastColumn; ++c) {
            ends[c - firstColumn] = from + static_cast<int32_t>(k);
            k += least;
            if (u + k * du < int64_t{c + 2} << 16) ++k;
        }
        ends[lastColumn - firstColumn] = to;
    } else if (!runs) {
        for (int x = from; x < to; ++x) columns[x] = columnAt(x - from);
    }
    auto startOf = [&](int32_t c) { return c == firstColumn ? from : ends[c - firstColumn - 1]; };
    const int32_t lowColumn = std::min(firstColumn, lastColumn);
    const int32_t highColumn = std::max(firstColumn, lastColumn);

    // Stretches texel row v into `stretched`; the pixels [shownFrom, shownTo) show.
    const int shownWords = (w + 63) / 64;
    const bool eightModulated = (B == QuadBlend::add || B == QuadBlend::blend) && eight;
    int shownFrom = from, shownTo = to;
    auto stretch = [&](int64_t v) {
        const uint32_t* line = source + v * w;
        int first = lowColumn, last = highColumn;
        if (rowByRow) {
            // A clear texel is clear whatever the colour, where clear ones leave no mark.
            if constexpr (B == QuadBlend::add || B == QuadBlend::blend) {
                if (runs && !picture.shownRows.empty()) {
                    const uint64_t* shown = picture.shownRows.data() + v * shownWords;
                    first = nextBit(shown, first, last + 1, true);
                    last = lastSetBit(shown, first, last + 1);
                } else {
                    while (runs && first <= last && line[first] >> 24 == 0) ++first;
                    while (runs && last >= first && line[last] >> 24 == 0) --last;
                }
            }
            if (first > last) return void(shownFrom = shownTo = from);
            if (eightModulated && last - first + 1 >= 8) {
                wide::modulateRow(line + first, last - first + 1, q.colour.r, q.colour.g,
                                  q.colour.b, q.colour.a, B == QuadBlend::add,
                                  modulatedRow + first);
            } else {
                // Four at a time to the end: the texels taken in beside are the row's own.
                const int whole = (last - first + 4) & ~3;
                if (first + whole - 1 <= highColumn)
                    last = first + whole - 1;
                else if (last - whole + 1 >= lowColumn)
                    first = last - whole + 1;
                modulateAll<B>(line + first, static_cast<size_t>(last - first + 1), q.colour,
                               modulatedRow + first);
            }
            line = modulatedRow;
        }
        // Looked for where texels are wide enough for what is passed over to pay.
        if (ready && runs && !shownColumns<B>(line, first, last))
            return void(shownFrom = shownTo = from);
        // Texels the line holds from its start: a picture's rows up to its last; the modulated
        // row is followed by the rest of the scratch.
        const int64_t readable = rowByRow ? int64_t{q.maxU} + 8 : (int64_t{picture.height} - v) * w;
        if (runs && picking) {
            shownFrom = first == firstColumn ? from : endOf(first - 1), shownTo = endOf(last);
            wide::pickColumns(stretched, pixelColumns, shownFrom, shownTo, line, readable);
        } else if (runs) {
            shownFrom = startOf(first), shownTo = ends[last - firstColumn];
            for (int32_t c = first, start = shownFrom; c <= last; ++c) {
                const int end = ends[c - firstColumn];
                fillRunOf(stretched, start, end, line[c]);
                start = end;
            }
        } else {
            auto shown = [&](int x) { return columns[x] >= first && columns[x] <= last; };
            shownFrom = from, shownTo = to;
            while (shownFrom < to && !shown(shownFrom)) ++shownFrom;
            while (shownTo > shownFrom && !shown(shownTo - 1)) --shownTo;
            if (picking)
                wide::pickColumns(stretched, columns, shownFrom, shownTo, line, readable);
            else
                for (int x = shownFrom; x < shownTo; ++x) stretched[x] = line[columns[x]];
        }
    };
    // The texel row each pixel row samples, -1 for a row outside the quad.
    constexpr double kSlack = 1e-9;  // as keepInside allows for a row along an edge
    auto texelRowOf = [&](int y) -> int64_t {
        const double cv = q.vy * (y + 0.5) + q.v0;
        if (!(cv >= -kSlack && cv <= 1 + kSlack)) return -1;
        return std::clamp<int64_t>(floorOf((q.partV + cv * q.spanV) * texelsV) >> 16, q.minV,
                                   q.maxV);
    };
    // Texel rows follow each other in order down the quad: where the row a run's expected
    // length on still samples v, so do all in between.
    const double rowsPerTexel = kSubTexel / std::abs(q.vy * q.spanV * texelsV);
    const int runGuess = std::isfinite(rowsPerTexel) && rowsPerTexel < 1e6
                             ? std::max(1, static_cast<int>(rowsPerTexel))
                             : 1;
    // A slice's rows are worked out together, four at a time, where the processor can.
    constexpr int kMostWorkedOut = 64;
    int32_t workedOut[kMostWorkedOut + 4];
    const bool together = eight && bottom - top <= kMostWorkedOut;
    if (together)
        wide::texelRowsOf(workedOut, top, bottom - top, q.vy, q.v0, kSlack, q.partV, q.spanV,
                          texelsV, q.minV, q.maxV);
    auto rowAt = [&](int y) -> int64_t { return together ? workedOut[y - top] : texelRowOf(y); };
    int64_t v = rowAt(top);
    for (int y = top; y < bottom;) {
        int end = y + 1;
        if (const int guess = y + runGuess - 1;
            v >= 0 && guess > y && guess < bottom && rowAt(guess) == v)
            end = guess + 1;
        int64_t next = -1;
        while (end < bottom && (next = rowAt(end)) == v) ++end;
        if (v >= 0) {
            stretch(v);
            if (shownFrom < shownTo) {
                uint8_t* first = job.target.pixels + static_cast<ptrdiff_t>(y) * job.target.pitch +
                                 static_cast<ptrdiff_t>(shownFrom) * 4;
                if (ready) {
                    putRows<B>(first, job.target.pitch, end - y, shownTo - shownFrom,
                               stretched + shownFrom, q.colour);
                } else {
                    for (int r = y; r < end; ++r)
                        copyRun<B, false, false>(
                            reinterpret_cast<uint32_t*>(first + (r - y) * job.target.pitch),
                            shownTo - shownFrom, stretched + shownFrom, q.colour);
                }
            }
        }
        y = end, v = next;
    }
}

template <QuadBlend B>
void fillQuadRows(const Job& job, const Prepared& q, int top, int bottom, uint32_t* scratch) {
    top = std::max(top, q.top), bottom = std::min(bottom, q.bottom);
    if (top >= bottom || !q.leavesAMark) return;
    if (q.exact) return fillExactRows<B>(job, q, top, bottom);
    const Texels& picture = *q.picture;
    const int w = picture.width, h = picture.height;
    const double texelsU = w * kSubTexel, texelsV = h * kSubTexel;
    bool table;
    const uint32_t* source = sourceOf<B>(job, q, table);
    const bool level = std::abs(q.vx) < 1e-12;
    const bool solid = w == 1 && h == 1;  // one colour all over
    if (level && std::abs(q.uy) < 1e-12 && !solid && !q.triangle)
        return fillUprightRows<B>(job, q, top, bottom, scratch);
    for (int y = top; y < bottom; ++y) {
        const double py = y + 0.5;
        const double cu = q.uy * py + q.u0, cv = q.vy * py + q.v0;
        double lo = 0, hi = job.target.width;
        if (q.triangle) {
            for (const auto& e : q.edge) keepInside(e[0], e[1] * py + e[2], lo, hi);
        } else {
            keepInside(q.ux, cu, lo, hi);
            keepInside(q.vx, cv, lo, hi);
        }
        if (!(lo < hi)) continue;
        const int from = std::max(0, static_cast<int>(std::ceil(lo - 0.5)));
        const int to = std::min(job.target.width, static_cast<int>(std::ceil(hi - 0.5)));
        if (from >= to) continue;
        const double px = from + 0.5;
        const auto fu =
            static_cast<int64_t>(std::floor((q.partU + (q.ux * px + cu) * q.spanU) * texelsU));
        const auto fv =
            static_cast<int64_t>(std::floor((q.partV + (q.vx * px + cv) * q.spanV) * texelsV));
        const int64_t du = std::llround(q.ux * q.spanU * texelsU);
        const int64_t dv = std::llround(q.vx * q.spanV * texelsV);
        auto* row = reinterpret_cast<uint32_t*>(job.target.pixels +
                                                static_cast<ptrdiff_t>(y) * job.target.pitch);
        if (solid) {
            fillSolid<B>(row + from, to - from,
                         table ? source[0] : modulated<B>(source[0], q.colour));
            continue;
        }
        if (table) {
            if (level)
                fillRun<B, true, true>(row, from, to, fu, du, fv, dv, source, w, q);
            else
                fillTurnedRun<B, true>(row, from, to, fu, du, fv, dv, source, w, q);
        } else if (level) {
            fillRun<B, false, true>(row, from, to, fu, du, fv, dv, source, w, q);
        } else {
            fillTurnedRun<B, false>(row, from, to, fu, du, fv, dv, source, w, q);
        }
    }
}

// The picture modulated for the quad's mode; whether any texel leaves a mark.
bool modulateFor(const Prepared& q, uint32_t* out) {
    const uint32_t* texels = q.picture->argb.data();
    const size_t count = q.picture->argb.size();
    switch (q.blend) {
        case QuadBlend::copy:
            return modulateAll<QuadBlend::copy>(texels, count, q.colour, out);
        case QuadBlend::blend:
            return modulateAll<QuadBlend::blend>(texels, count, q.colour, out);
        case QuadBlend::add:
            return modulateAll<QuadBlend::add>(texels, count, q.colour, out);
        case QuadBlend::modulate:
            return modulateAll<QuadBlend::modulate>(texels, count, q.colour, out);
        case QuadBlend::multiply:
            return modulateAll<QuadBlend::multiply>(texels, count, q.colour, out);
    }
    return true;
}

void fillFor(const Job& job, const Prepared& q, int top, int bottom, uint32_t* scratch) {
    switch (q.blend) {
        case QuadBlend::copy:
            return fillQuadRows<QuadBlend::copy>(job, q, top, bottom, scratch);
        case QuadBlend::blend:
            return fillQuadRows<QuadBlend::blend>(job, q, top, bottom, scratch);
        case QuadBlend::add:
            return fillQuadRows<QuadBlend::add>(job, q, top, bottom, scratch);
        case QuadBlend::modulate:
            return fillQuadRows<QuadBlend::modulate>(job, q, top, bottom, scratch);
        case QuadBlend::multiply:
            return fillQuadRows<QuadBlend::multiply>(job, q, top, bottom, scratch);
    }
}

// Takes quads, a few at a time, until none is left, making the modulated copies they need;
// then waits until the copies the other threads took are made.
void copyPictures(Job& job) {
    constexpr size_t kQuadsAtATime = 16;
    for (size_t first; (first = job.nextQuad.fetch_add(kQuadsAtATime)) < job.count;) {
        const size_t end = std::min(job.count, first + kQuadsAtATime);
        for (size_t i = first; i < end; ++i) {
            Prepared& q = job.quads[i];
            if (q.copy < 0) continue;
            const bool any = modulateFor(q, job.copies + q.copy);
            // Nothing to add or to blend in: the quad leaves the target as it is.
            q.leavesAMark = any || (q.blend != QuadBlend::add && q.blend != QuadBlend::blend);
        }
        job.quadsCopied.fetch_add(end - first, std::memory_order_release);
    }
    // Only threads already copying are waited for: one that comes late finds nothing to take.
    while (job.quadsCopied.load(std::memory_order_acquire) < job.count) std::this_thread::yield();
}

// The bits of pixels [from, to) in word `w` of a row of pixel bits.
FILLER_INLINE uint64_t spanBits(int w, int from, int to) {
    const int lo = std::max(from - w * 64, 0), hi = std::min(to - w * 64, 64);
    if (lo >= hi) return 0;
    return (~uint64_t{0} >> (64 - (hi - lo))) << lo;
}

// Bits of texels [start, start + 64) of a row of `words` words of texel bits (0 outside).
FILLER_INLINE uint64_t texelBits(const uint64_t* row, int words, int start) {
    if (start <= -64 || start >= words * 64) return 0;
    if (start < 0) return row[0] << -start;
    const int w = start / 64, s = start % 64;
    uint64_t bits = row[w] >> s;
    if (s && w + 1 < words) bits |= row[w + 1] << (64 - s);
    return bits;
}

// Whether the rows [top, bottom) of an exact rectangle show anywhere in the slice of rows
// [sliceTop, sliceBottom), whose pixels already covered from above are `cover` (a row of
// `stride` words for each row, then a row of the pixels covered in every row; a spare word
// ends each); when it shows, the pixels it replaces whatever lies below are added to them.
// `s` is its span, whose columns the caller has found not all covered in every row already.
bool showsPast(const Job& job, const Prepared& q, const HeldSpan& s, int sliceTop, int sliceBottom,
               uint64_t* cover, int stride) {
    const int top = std::max(sliceTop, q.top), bottom = std::min(sliceBottom, q.bottom);
    const int from = std::max(0, q.x0), to = std::min(job.target.width, q.x0 + q.cols);
    if (top >= bottom || from >= to || !q.leavesAMark) return false;
    const int w0 = s.word, w1 = (to - 1) / 64;
    uint64_t* everyRow = cover + static_cast<ptrdiff_t>(kSliceRows) * stride;
    uint64_t* first = cover + static_cast<ptrdiff_t>(top - sliceTop) * stride;
    const ptrdiff_t rows = bottom - top;
    // Pictures up to 64 pixels wide touch two words of a row at most: those in registers.
    const bool narrow = s.narrow;
    const uint64_t m0 = s.bits[0], m1 = s.bits[1];
    const Texels& picture = *q.picture;
    const int texelWords = (picture.width + 63) / 64;
    const int firstTexel = q.u0Texel + w0 * 64 - q.x0;
    auto texelRow = [&](ptrdiff_t y) {
        const int down = top + static_cast<int>(y) - q.y0;
        return static_cast<ptrdiff_t>(q.mirrorY ? q.v0Texel + q.rows - 1 - down
                                                : q.v0Texel + down) *
               texelWords;
    };
    // Blended or added, a clear texel leaves its pixel as it is: only the others need to show.
    const bool byTexel = (q.blend == QuadBlend::blend || q.blend == QuadBlend::add) && !q.mirrorX &&
                         !picture.shownRows.empty();
    bool shows = false;
    if (narrow) {
        for (ptrdiff_t y = 0; y < rows && !shows; ++y) {
            const uint64_t* row = first + y * stride + w0;
            uint64_t a = m0, b = m1;
            if (byTexel) {
                const uint64_t* shown = picture.shownRows.data() + texelRow(y);
                a &= texelBits(shown, texelWords, firstTexel);
                b &= texelBits(shown, texelWords, firstTexel + 64);
            }
            shows = ((~row[0] & a) | (~row[1] & b)) != 0;
        }
    } else {
        for (ptrdiff_t y = 0; y < rows && !shows; ++y)
            for (int w = w0; w <= w1 && !shows; ++w)
                shows = (~first[y * stride + w] & spanBits(w, from, to)) != 0;
    }
    if (!shows) return false;
    // Copied texels replace the pixel; blended ones do where they are opaque at full alpha.
    const bool replaces =
        q.blend == QuadBlend::copy || (q.blend == QuadBlend::blend && q.colour.a == 255);
    if (!replaces) return true;
    const bool whole = q.blend == QuadBlend::copy;
    if (!whole && (q.mirrorX || picture.solidRows.empty())) return true;
    for (ptrdiff_t y = 0; y < rows; ++y) {
        uint64_t* row = first + y * stride;
        if (whole && narrow) {
            row[w0] |= m0, row[w0 + 1] |= m1;
            continue;
        }
        if (whole) {
            for (int w = w0; w <= w1; ++w) row[w] |= spanBits(w, from, to);
            continue;
        }
        const uint64_t* solid = picture.solidRows.data() + texelRow(y);
        if (narrow) {
            row[w0] |= texelBits(solid, texelWords, firstTexel) & m0;
            row[w0 + 1] |= texelBits(solid, texelWords, firstTexel + 64) & m1;
            continue;
        }
        for (int w = w0; w <= w1; ++w)
            row[w] |=
                texelBits(solid, texelWords, firstTexel + (w - w0) * 64) & spanBits(w, from, to);
    }
    const ptrdiff_t sliceRows = sliceBottom - sliceTop;
    if (whole && rows == sliceRows) {  // the same pixels of every row: no need to look again
        for (int w = w0; w <= w1; ++w) everyRow[w] |= spanBits(w, from, to);
        return true;
    }
    for (int w = w0; w <= w1; ++w) {
        uint64_t all = ~uint64_t{0};
        for (ptrdiff_t y = 0; y < sliceRows; ++y) all &= cover[y * stride + w];
        everyRow[w] = all;
    }
    return true;
}

// Takes slices until none is left, filling the share of each of every quad that touches it,
// in order. An exact rectangle whose pixels in the slice are all replaced by those above it
// is never seen, and not filled.
void fillSlices(Job& job, int band) {
    uint32_t* scratch = job.scratch + static_cast<size_t>(band) * scratchPerBand(job.target.width);
    const int stride = job.coverWords + 1;
    uint64_t* cover = job.cover + static_cast<size_t>(band) * (kSliceRows + 1) * stride;
    const int rows = job.sliceRows;
    const int words = job.coverWords;
    const uint64_t lastWord = spanBits(words - 1, 0, job.target.width);
    auto allCovered = [&](const uint64_t* everyRow) {
        for (int w = 0; w < words - 1; ++w)
            if (~everyRow[w]) return false;
        return (everyRow[words - 1] & lastWord) == lastWord;
    };
    for (int slice; (slice = job.nextSlice.fetch_add(1, std::memory_order_relaxed)) < job.slices;) {
        if (job.kept[slice]) continue;
        const int top = slice * rows, bottom = top + rows;
        const int shown = std::min(bottom, job.target.height);
        const uint32_t end = job.sliceStart[slice + 1];
        // Top down: quads below the last one that replaces the whole slice are never seen.
        if (job.cull) {
            std::fill_n(cover, static_cast<size_t>(rows) * stride, 0);
            std::fill_n(cover + static_cast<ptrdiff_t>(kSliceRows) * stride, stride, 0);
        }
        const uint64_t* everyRow = cover + static_cast<ptrdiff_t>(kSliceRows) * stride;
        const uint32_t first = job.sliceStart[slice];
        uint32_t* const seen = job.shown + first;  // no more of them than the slice has
        uint32_t* last = seen;
        for (uint32_t k = end; k-- > first;) {
            const uint32_t i = job.order[k];
            const HeldSpan& s = job.spans[i];
            // Most of a crowd is hidden where every row above is covered already: told from
            // the span alone, without reading the shape's record.
            const bool shows = !job.cull || !s.exact ||
                               ((!s.narrow || ((~everyRow[s.word] & s.bits[0]) |
                                               (~everyRow[s.word + 1] & s.bits[1]))) &&
                                showsPast(job, job.quads[i], s, top, shown, cover, stride));
            if (shows) *last++ = i;
            // Every pixel of the slice replaced from here up: nothing below it is seen.
            if ((s.hidesRows && s.top <= top && s.bottom >= shown && job.quads[i].leavesAMark) ||
                (job.cull && s.exact && shows && allCovered(everyRow)))
                break;
        }
        while (last != seen) fillFor(job, job.quads[*--last], top, bottom, scratch);
    }
}

// One thread's share of a batch: the modulated copies first (all are made before any quad is
// filled), then the slices. One job rather than two: every wake of the threads costs.
void fillBatch(void* context, int band, int /*bands*/) {
    Job& job = *static_cast<Job*>(context);
    if (job.copies) copyPictures(job);
    fillSlices(job, band);
}

// Whether a quad or triangle of this colour can change anything under the mode.
template <typename Shape>
bool leavesAMark(QuadBlend blend, const Shape& q) {
    if (blend == QuadBlend::blend) return q.a > 0;
    if (blend == QuadBlend::add) return q.a > 0 && (q.r | q.g | q.b) > 0;
    return true;
}

// Whether `x` is within a hair of a whole number, which goes to `out`.
bool whole(double x, int& out) {
    const double r = std::nearbyint(x);
    if (!(std::abs(x - r) < 1e-3) || !(std::abs(r) < 1e9)) return false;
    out = static_cast<int>(r);
    return true;
}

// The texels from `from` to `to` (fractions of `texels`) span, kept inside the picture.
void texelBounds(double from, double to, int texels, int& lo, int& hi) {
    if (from > to) std::swap(from, to);
    lo = static_cast<int>(std::clamp(std::floor(from * texels + 1e-6), 0.0, texels - 1.0));
    hi = static_cast<int>(std::clamp(std::ceil(to * texels - 1e-6) - 1, 0.0, texels - 1.0));
    hi = std::max(lo, hi);
}

// The quad's part of the picture, and the texels it may sample.
void setPart(const TexturedQuad& q, const Texels& picture, Prepared& p) {
    p.partU = q.partLeft, p.partV = q.partTop;
    p.spanU = q.partRight - q.partLeft, p.spanV = q.partBottom - q.partTop;
    texelBounds(q.partLeft, q.partRight, picture.width, p.minU, p.maxU);
    texelBounds(q.partTop, q.partBottom, picture.height, p.minV, p.maxV);
}

// The rows of `target` whose centre lies in [top, bottom), set in `p` from its texture steps,
// and how many rows the whole shape spans (at least one); false when it covers none or its
// numbers are not finite. A sliver so thin that one pixel crosses more than 10^10 texels shows
// nothing, and its texture steps would not fit the fixed-point coordinates.
bool keepRows(double top, double bottom, const Texels& picture, const PixelTarget& target,
              Prepared& p, double& rowSpan) {
    const double steepest =
        std::max(std::abs(p.ux) * picture.width, std::abs(p.vx) * picture.height) * kSubTexel;
    if (!std::isfinite(p.u0) || !std::isfinite(p.v0) || !std::isfinite(top) ||
        !std::isfinite(bottom) || !(steepest < 1e15))
        return false;
    const double firstRow = std::ceil(onGrid(top) - 0.5);
    const double endRow = std::ceil(onGrid(bottom) - 0.5);
    p.top = static_cast<int>(std::clamp(firstRow, 0.0, double(target.height)));
    p.bottom = static_cast<int>(std::clamp(endRow, 0.0, double(target.height)));
    rowSpan = std::max(1.0, endRow - firstRow);
    return p.top < p.bottom;
}

// An exact rectangle: neither turned nor scaled, its part whole texels.
bool prepareExact(const TexturedQuad& q, const Texels& picture, Prepared& p) {
    int u0 = 0, v0 = 0, cols = picture.width, rows = picture.height, acrossTexels, downTexels;
    // The whole picture at its own size (most sprites) needs no rounding to tell.
    const bool asItIs = q.partLeft == 0 && q.partTop == 0 && q.partRight == 1 &&
                        q.partBottom == 1 && q.acrossY == 0 && q.downX == 0 &&
                        std::abs(q.acrossX) == static_cast<float>(picture.width) &&
                        std::abs(q.downY) == static_cast<float>(picture.height);
    if (!asItIs &&
        (!(std::abs(q.acrossY) < 1e-4f && std::abs(q.downX) < 1e-4f) ||
         !whole(static_cast<double>(q.partLeft) * picture.width, u0) ||
         !whole(static_cast<double>(q.partTop) * picture.height, v0) ||
         !whole(static_cast<double>(q.partRight - q.partLeft) * picture.width, cols) ||
         !whole(static_cast<double>(q.partBottom - q.partTop) * picture.height, rows) ||
         !whole(std::abs(q.acrossX), acrossTexels) || !whole(std::abs(q.downY), downTexels) ||
         cols <= 0 || rows <= 0 || acrossTexels != cols || downTexels != rows || u0 < 0 || v0 < 0 ||
         u0 + cols > picture.width || v0 + rows > picture.height))
        return false;
    const double left = std::min<double>(q.originX, q.originX + q.acrossX);
    const double top = std::min<double>(q.originY, q.originY + q.downY);
    const double firstColumn = firstPixelFrom(left), firstRow = firstPixelFrom(top);
    if (!(std::abs(firstColumn) < 1e9 && std::abs(firstRow) < 1e9)) return false;
    p.exact = true;
    p.x0 = static_cast<int>(firstColumn), p.y0 = static_cast<int>(firstRow);
    p.cols = cols, p.rows = rows, p.u0Texel = u0, p.v0Texel = v0;
    p.mirrorX = q.acrossX < 0, p.mirrorY = q.downY < 0;
    p.minU = u0, p.maxU = u0 + cols - 1, p.minV = v0, p.maxV = v0 + rows - 1;
    return true;
}

// What a held shape was made from: the same key, target and slicing give the same pixels.
struct ShapeKey {
    const Texels* picture;
    QuadBlend blend;
    bool triangle, throughCopy;
    unsigned char shape[sizeof(TexturedTriangle)];

    template <typename Shape>
    ShapeKey(const Shape& s, const Texels& p, QuadBlend b, const Prepared& ready)
        : picture(&p), blend(b), triangle(ready.triangle), throughCopy(ready.copy >= 0), shape{} {
        static_assert(sizeof(Shape) <= sizeof(shape));
        std::memcpy(shape, &s, sizeof(Shape));
    }
    bool operator==(const ShapeKey& o) const {
        return picture == o.picture && blend == o.blend && triangle == o.triangle &&
               throughCopy == o.throughCopy && std::memcmp(shape, o.shape, sizeof(shape)) == 0;
    }
};

// Quads collected for one target and filled together (see holdQuads), and their scratch:
// kept for the process's whole life (never destroyed, so a draw during exit is safe), and
// only ever growing, so a steady frame allocates nothing.
struct Held {
    PixelTarget target;
    bool holding = false;
    std::vector<Prepared> quads;
    std::vector<HeldSpan> spans;  // one for each of `quads`
    size_t copied = 0;            // texels of modulated copies the quads need
    double pixels = 0;
    double exactPixels = 0;      // of exact rectangles
    TileMarks* marks = nullptr;  // see markFills
    // Tiles to clear black before the first fill (see holdQuads), but for those the exact
    // copies held until then replace whole.
    const TileMarks* clearFirst = nullptr;
    TileMarks replaced, clearing;
    std::vector<uint32_t> copies, order, sliceStart, cursor, scratch;
    std::vector<uint32_t> shown;
    std::vector<uint64_t> cover;
    std::vector<ShapeKey> keys;  // one for each of `quads`
    // A hold whose target still holds the last one's pixels (see holdQuads), and whether it
    // has filled any of its shapes before its end.
    bool known = false, filledEarly = false;
    // The last holds filled whole at their ends, on the last four targets (a window's frames,
    // in up to three pictures drawn in turn, and a picture taken meanwhile): each one's
    // target, slicing and shapes, slice by slice.
    // A known frame's slice with the same shapes in the same order is left as it is.
    struct LastFrame {
        bool valid = false;
        uint64_t used = 0;  // when last filled, in holds
        PixelTarget target;
        int rows = 0;
        std::vector<ShapeKey> keys;
        std::vector<uint32_t> order, sliceStart;
    } lastFrames[4];
    uint64_t holds = 0;
    std::vector<uint8_t> kept;  // for each slice of this fill
};

Held& held() {
    static auto& shared = *new Held;
    return shared;
}

// Readies a quad of `picture` for filling into `target`; false when it shows nothing there.
bool prepare(const TexturedQuad& q, const Texels& picture, QuadBlend blend,
             const PixelTarget& target, size_t& copied, Prepared& p) {
    const size_t texels = picture.argb.size();
    if (!leavesAMark(blend, q)) return false;
    p.colour = {q.r, q.g, q.b, q.a};
    p.picture = &picture, p.blend = blend;
    p.white = (q.r & q.g & q.b & q.a) == 255;
    // Full colour copied or blended uses the texels as they are: no modulated copy.
    const bool asTheyAre = p.white && (blend == QuadBlend::copy || blend == QuadBlend::blend);
    if (prepareExact(q, picture, p)) {
        p.top = std::clamp(p.y0, 0, target.height);
        p.bottom = static_cast<int>(std::clamp<int64_t>(int64_t{p.y0} + p.rows, 0, target.height));
        if (p.top >= p.bottom || p.x0 >= target.width || p.x0 + p.cols <= 0) return false;
        p.hidesRows = blend == QuadBlend::copy && p.x0 <= 0 && p.x0 + p.cols >= target.width;
        p.area = double(p.bottom - p.top) * p.cols;
        if (!asTheyAre && static_cast<double>(texels) * 2 < p.area &&
            copied + texels <= kMostCopiedTexels) {
            p.copy = static_cast<ptrdiff_t>(copied);
            copied += texels;
        }
        return true;
    }
    setPart(q, picture, p);
    const double det =
        static_cast<double>(q.acrossX) * q.downY - static_cast<double>(q.acrossY) * q.downX;
    if (!std::isfinite(det) || std::abs(det) < 1e-9) return false;
    // (u, v) = inverse([across down]) * (p - origin)
    p.ux = q.downY / det, p.uy = -q.downX / det;
    p.vx = -q.acrossY / det, p.vy = q.acrossX / det;
    p.u0 = -(p.ux * q.originX + p.uy * q.originY);
    p.v0 = -(p.vx * q.originX + p.vy * q.originY);
    const double ys[] = {q.originY, q.originY + q.acrossY, q.originY + q.downY,
                         q.originY + q.acrossY + q.downY};
    const double top = *std::min_element(std::begin(ys), std::end(ys));
    const double bottom = *std::max_element(std::begin(ys), std::end(ys));
    double rowSpan = 0;
    if (!keepRows(top, bottom, picture, target, p, rowSpan)) return false;
    if (blend == QuadBlend::copy && std::abs(p.uy) < 1e-12 && std::abs(p.vx) < 1e-12) {
        double lo = 0, hi = target.width;
        keepInside(p.ux, p.u0, lo, hi);
        p.hidesRows = std::ceil(lo - 0.5) <= 0 && std::ceil(hi - 0.5) >= target.width;
    }
    // The pixels it covers in the frame (its rows cut to the frame, roughly).
    p.area = std::abs(det) * (p.bottom - p.top) / rowSpan;
    // A modulated copy pays when the quad covers more than twice as many pixels as the
    // picture has texels, and it is turned: an upright one modulates the rows it stretches.
    const bool upright = std::abs(p.vx) < 1e-12 && std::abs(p.uy) < 1e-12 &&
                         !(picture.width == 1 && picture.height == 1) &&
                         p.maxU - p.minU + 1 <= target.width;
    if (!asTheyAre && !upright && static_cast<double>(texels) * 2 < p.area &&
        copied + texels <= kMostCopiedTexels) {
        p.copy = static_cast<ptrdiff_t>(copied);
        copied += texels;
    }
    return true;
}

// Readies a triangle of `picture` for filling into `target`; false when it shows nothing there.
bool prepare(const TexturedTriangle& t, const Texels& picture, QuadBlend blend,
             const PixelTarget& target, size_t& copied, Prepared& p) {
    if (!leavesAMark(blend, t)) return false;
    p.colour = {t.r, t.g, t.b, t.a};
    p.picture = &picture, p.blend = blend;
    p.white = (t.r & t.g & t.b & t.a) == 255;
    p.triangle = true;
    p.partU = 0, p.partV = 0, p.spanU = 1, p.spanV = 1;
    const double x0 = t.x[0], y0 = t.y[0];
    const double ax = t.x[1] - x0, ay = t.y[1] - y0, bx = t.x[2] - x0, by = t.y[2] - y0;
    const double det = ax * by - bx * ay;
    if (!std::isfinite(det) || std::abs(det) < 1e-9) return false;
    // The weights of corners 1 and 2 at (x, y); corner 0 has what they leave.
    double(&e)[3][3] = p.edge;
    e[1][0] = by / det, e[1][1] = -bx / det;
    e[2][0] = -ay / det, e[2][1] = ax / det;
    for (int k = 1; k < 3; ++k) e[k][2] = -(e[k][0] * x0 + e[k][1] * y0);
    e[0][0] = -e[1][0] - e[2][0], e[0][1] = -e[1][1] - e[2][1], e[0][2] = 1 - e[1][2] - e[2][2];
    const double du1 = t.u[1] - t.u[0], du2 = t.u[2] - t.u[0];
    const double dv1 = t.v[1] - t.v[0], dv2 = t.v[2] - t.v[0];
    p.ux = du1 * e[1][0] + du2 * e[2][0], p.uy = du1 * e[1][1] + du2 * e[2][1];
    p.u0 = t.u[0] + du1 * e[1][2] + du2 * e[2][2];
    p.vx = dv1 * e[1][0] + dv2 * e[2][0], p.vy = dv1 * e[1][1] + dv2 * e[2][1];
    p.v0 = t.v[0] + dv1 * e[1][2] + dv2 * e[2][2];
    texelBounds(std::min({t.u[0], t.u[1], t.u[2]}), std::max({t.u[0], t.u[1], t.u[2]}),
                picture.width, p.minU, p.maxU);
    texelBounds(std::min({t.v[0], t.v[1], t.v[2]}), std::max({t.v[0], t.v[1], t.v[2]}),
                picture.height, p.minV, p.maxV);
    const double top = std::min({t.y[0], t.y[1], t.y[2]});
    const double bottom = std::max({t.y[0], t.y[1], t.y[2]});
    double rowSpan = 0;
    if (!(std::abs(top) < 1e9) || !(std::abs(bottom) < 1e9) ||
        !keepRows(top, bottom, picture, target, p, rowSpan))
        return false;
    const double left = std::min({t.x[0], t.x[1], t.x[2]});
    const double right = std::max({t.x[0], t.x[1], t.x[2]});
    if (!(right > 0 && left < target.width)) return false;
    p.area = std::abs(det) / 2 * (p.bottom - p.top) / rowSpan;
    const size_t texels = picture.argb.size();
    const bool asTheyAre = p.white && (blend == QuadBlend::copy || blend == QuadBlend::blend);
    if (!asTheyAre && static_cast<double>(texels) * 2 < p.area &&
        copied + texels <= kMostCopiedTexels) {
        p.copy = static_cast<ptrdiff_t>(copied);
        copied += texels;
    }
    return true;
}

// Clears the tiles owed a clear black, leaving out those the quads now held copy over whole
// and the slices kept as they are (`kept`, slices of `sliceRows` rows; none when null).
void clearOwed(Held& h, const uint8_t* kept, int sliceRows) {
    h.clearing = *h.clearFirst;
    h.clearFirst = nullptr;
    h.clearing.remove(h.replaced);
    h.clearing.forEachRect([&](int x, int y, int w, int rows) {
        for (int row = y; row < y + rows; ++row)
            if (!kept || !kept[row / sliceRows])
                std::fill_n(reinterpret_cast<uint32_t*>(
                                h.target.pixels + static_cast<ptrdiff_t>(row) * h.target.pitch) +
                                x,
                            w, 0xFF000000u);
    });
}

bool overlap(const PixelTarget& a, const PixelTarget& b) {
    const auto start = [](const PixelTarget& t) { return reinterpret_cast<uintptr_t>(t.pixels); };
    const auto end = [&](const PixelTarget& t) {
        return start(t) + static_cast<uintptr_t>(std::max(0, t.pitch)) *
                              static_cast<uintptr_t>(std::max(0, t.height));
    };
    return start(a) < end(b) && start(b) < end(a);
}

// The record of the last whole fill of the held target, if any.
Held::LastFrame* recordOf(Held& h) {
    for (Held::LastFrame& last : h.lastFrames)
        if (last.valid && last.target == h.target) return &last;
    return nullptr;
}

// A fill the records do not follow: none of the pixels it may touch is known any more.
void forgetOverlapping(Held& h) {
    for (Held::LastFrame& last : h.lastFrames)
        if (last.valid && overlap(last.target, h.target)) last.valid = false;
}

// Where the held target's whole fill is recorded: its own record, else an unused one, else the
// one of longest ago (each keeps its buffers, so a steady frame allocates nothing).
Held::LastFrame& recordFor(Held& h) {
    Held::LastFrame* oldest = recordOf(h);
    forgetOverlapping(h);
    for (Held::LastFrame& last : h.lastFrames)
        if (!oldest || (oldest->valid && (!last.valid || last.used < oldest->used))) oldest = &last;
    oldest->valid = true;
    oldest->used = ++h.holds;
    oldest->target = h.target;
    return *oldest;
}

// Marks in h.kept the slices whose shapes are those the last hold filled there, in the same
// order, when the target still holds that hold's pixels; whether any is kept.
bool findKeptSlices(Held& h, int rows, int slices, bool atEnd) {
    h.kept.assign(static_cast<size_t>(slices), 0);
    const Held::LastFrame* record = recordOf(h);
    if (!atEnd || !h.known || h.filledEarly || !record || record->rows != rows ||
        record->sliceStart.size() != h.sliceStart.size())
        return false;
    const Held::LastFrame& last = *record;
    bool any = false;
    for (int s = 0; s < slices; ++s) {
        const uint32_t first = h.sliceStart[s], end = h.sliceStart[s + 1];
        const uint32_t lastFirst = last.sliceStart[s];
        if (end - first != last.sliceStart[s + 1] - lastFirst) continue;
        bool same = true;
        for (uint32_t k = 0; same && k < end - first; ++k)
            same = h.keys[h.order[first + k]] == last.keys[last.order[lastFirst + k]];
        h.kept[s] = same;
        any = any || same;
    }
    return any;
}

// Fills every quad collected, slice by slice, and forgets them. `atEnd`: the hold ends with
// this fill (see releaseQuads).
void fillHeld(Held& h, bool atEnd = false) {
    if (h.quads.empty()) {
        if (h.clearFirst) {
            clearOwed(h, nullptr, 1);
            if (!atEnd) h.filledEarly = true;
        }
        if (!atEnd) return;
        if (h.filledEarly) return forgetOverlapping(h);
        // A frame of nothing: every slice is empty.
        Held::LastFrame& last = recordFor(h);
        last.rows = kSliceRows;
        last.keys.clear();
        last.order.clear();
        last.sliceStart.assign(
            static_cast<size_t>((std::max(0, h.target.height) + kSliceRows - 1) / kSliceRows) + 1,
            0);
        return;
    }
    if (h.copies.size() < h.copied) h.copies.resize(h.copied);
    const bool cull = h.exactPixels >= kRectanglesWorthCulling * h.target.width * h.target.height;
    const int rows = cull ? kCullingSliceRows : kSliceRows;
    const int slices = (h.target.height + rows - 1) / rows;
    const int shift = std::countr_zero(static_cast<unsigned>(rows));  // rows are never negative
    h.sliceStart.assign(static_cast<size_t>(slices) + 1, 0);
    for (const HeldSpan& q : h.spans)
        for (int s = q.top >> shift; s <= (q.bottom - 1) >> shift; ++s)
            ++h.sliceStart[static_cast<size_t>(s) + 1];
    for (int s = 0; s < slices; ++s) h.sliceStart[s + 1] += h.sliceStart[s];
    h.order.resize(h.sliceStart[slices]);
    h.cursor.assign(h.sliceStart.begin(), h.sliceStart.end());
    for (uint32_t i = 0; i < h.spans.size(); ++i) {
        const HeldSpan& q = h.spans[i];
        for (int s = q.top >> shift; s <= (q.bottom - 1) >> shift; ++s) h.order[h.cursor[s]++] = i;
    }
    const bool keeps = findKeptSlices(h, rows, slices, atEnd);
    if (h.clearFirst) clearOwed(h, keeps ? h.kept.data() : nullptr, rows);
    const bool split = h.pixels >= kPixelsWorthSplitting;
    BandWorkers& workers = BandWorkers::instance();
    const size_t scratch = scratchPerBand(h.target.width) * (split ? workers.bands() : 1);
    if (h.scratch.size() < scratch) h.scratch.resize(scratch);
    if (h.shown.size() < h.order.size()) h.shown.resize(h.order.size());
    const int coverWords = (h.target.width + 63) / 64;
    const size_t cover = size_t{kSliceRows + 1} * (coverWords + 1) * (split ? workers.bands() : 1);
    if (h.cover.size() < cover) h.cover.resize(cover);
    Job job{h.target,
            h.quads.data(),
            h.spans.data(),
            h.quads.size(),
            h.copied ? h.copies.data() : nullptr,
            h.order.data(),
            h.sliceStart.data(),
            slices,
            h.scratch.data(),
            h.shown.data(),
            h.cover.data(),
            coverWords,
            cull,
            rows,
            h.kept.data()};
    if (split)
        workers.run(fillBatch, &job);
    else
        fillBatch(&job, 0, 1);
    // A hold filled whole at its end is what the next one may keep slices of; any other fill
    // leaves the target holding pixels no record says.
    if (atEnd && !h.filledEarly) {
        Held::LastFrame& last = recordFor(h);
        last.rows = rows;
        // Handed over, not copied: the next fill writes its own anew.
        last.keys.swap(h.keys);
        last.order.swap(h.order);
        last.sliceStart.swap(h.sliceStart);
    } else {
        forgetOverlapping(h);
    }
    if (!atEnd) h.filledEarly = true;
    h.keys.clear();
    h.quads.clear();
    h.spans.clear();
    h.copied = 0;
    h.pixels = 0;
    h.exactPixels = 0;
}

// One texel of white, which a colour modulates into that colour.
const Texels& whiteTexel() {
    static const Texels& white = *new Texels{1, 1, {0xFFFFFFFFu}, {}, {}, {}, {}, 0};
    return white;
}

}  // namespace

void premultiply(Texels& picture) {
    picture.premultiplied.clear();
    picture.solidRows.clear();
    picture.shownRows.clear();
    if (picture.width > 0 && picture.argb.size() == size_t(picture.width) * picture.height) {
        const size_t width = static_cast<size_t>(picture.width), words = (width + 63) / 64;
        picture.solidRows.assign(words * picture.height, 0);
        picture.shownRows.assign(words * picture.height, 0);
        for (size_t i = 0; i < picture.argb.size(); ++i) {
            const size_t word = i / width * words + i % width / 64;
            const uint64_t bit = uint64_t{1} << (i % width % 64);
            if (picture.argb[i] >> 24 == 255) picture.solidRows[word] |= bit;
            if (picture.argb[i] >> 24 != 0) picture.shownRows[word] |= bit;
        }
    }
    const bool opaque = std::all_of(picture.argb.begin(), picture.argb.end(),
                                    [](uint32_t t) { return t >> 24 == 255; });
    if (opaque) return;
    picture.premultiplied.resize(picture.argb.size());
    modulateAll<QuadBlend::blend>(picture.argb.data(), picture.argb.size(), {255, 255, 255, 255},
                                  picture.premultiplied.data());
}

namespace {

// The columns [lo, hi) of pixels a prepared shape may touch (a pixel more either side).
void columnsOf(const TexturedQuad& q, const Prepared& p, int& lo, int& hi) {
    if (p.exact) {
        lo = p.x0, hi = p.x0 + p.cols;
        return;
    }
    const float xs[] = {q.originX, q.originX + q.acrossX, q.originX + q.downX,
                        q.originX + q.acrossX + q.downX};
    lo = static_cast<int>(std::clamp(std::floor(*std::min_element(xs, xs + 4)), -1e9f, 1e9f)) - 1;
    hi = static_cast<int>(std::clamp(std::ceil(*std::max_element(xs, xs + 4)), -1e9f, 1e9f)) + 1;
}
void columnsOf(const TexturedTriangle& t, const Prepared&, int& lo, int& hi) {
    lo = static_cast<int>(std::clamp(std::floor(std::min({t.x[0], t.x[1], t.x[2]})), -1e9f, 1e9f)) -
         1;
    hi = static_cast<int>(std::clamp(std::ceil(std::max({t.x[0], t.x[1], t.x[2]})), -1e9f, 1e9f)) +
         1;
}

// The span of a shape readied for `target`.
HeldSpan spanOf(const Prepared& p, const PixelTarget& target) {
    HeldSpan s{p.top, p.bottom, false, p.exact, p.hidesRows, 0, {0, 0}};
    if (!p.exact) return s;
    const int from = std::max(0, p.x0), to = std::min(target.width, p.x0 + p.cols);
    s.word = from / 64;
    s.narrow = to - s.word * 64 <= 128;  // from < to
    if (s.narrow)
        s.bits[0] = spanBits(s.word, from, to), s.bits[1] = spanBits(s.word + 1, from, to);
    return s;
}

// Quads or triangles, collected when the target is held, else filled at once.
template <typename Shape>
void fillShapes(const PixelTarget& target, const Texels& picture, QuadBlend blend,
                const Shape* shapes, size_t count) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || picture.width <= 0 ||
        picture.height <= 0 ||
        picture.argb.size() != static_cast<size_t>(picture.width) * picture.height)
        return;
    Held& h = held();
    const bool later = h.holding && h.target.pixels == target.pixels &&
                       h.target.pitch == target.pitch && h.target.width == target.width &&
                       h.target.height == target.height;
    const PixelTarget heldTarget = h.target;
    if (!later) {
        fillHeld(h);  // what is held for another target comes first
        h.target = target;
    }
    for (size_t i = 0; i < count; ++i) {
        Prepared& p = h.quads.emplace_back();  // readied in place: it is large
        if (!prepare(shapes[i], picture, blend, target, h.copied, p)) {
            h.quads.pop_back();
            continue;
        }
        h.keys.emplace_back(shapes[i], picture, blend, p);
        h.spans.push_back(spanOf(p, target));
        if (later && h.marks) {
            int lo, hi;
            columnsOf(shapes[i], p, lo, hi);
            h.marks->mark(lo, p.top, hi, p.bottom);
        }
        if (later && h.clearFirst && p.exact && !p.triangle && p.blend == QuadBlend::copy &&
            h.exactPixels < kCopiesSparingAClear * target.width * target.height)
            h.replaced.markInside(p.x0, p.top, p.x0 + p.cols, p.bottom);
        h.pixels += p.blend == QuadBlend::copy ? p.area * kShareOfACopiedPixel : p.area;
        if (p.exact) h.exactPixels += p.area;
        // A crowd of small pictures is filled a batch at a time, which the cache still holds;
        // a mesh's triangles, small parts of one page, are filled in the frame's one pass.
        const size_t most = p.triangle ? kMostHeldTriangles
                            : p.exact  ? kMostHeldRectangles
                                       : kMostHeldQuads;
        if (later && h.quads.size() >= most) fillHeld(h);
    }
    if (later) return;
    fillHeld(h);
    h.target = heldTarget;
}

}  // namespace

void fillQuads(const PixelTarget& target, const Texels& picture, QuadBlend blend,
               const TexturedQuad* quads, size_t count) {
    fillShapes(target, picture, blend, quads, count);
}

void fillTriangles(const PixelTarget& target, const Texels& picture, QuadBlend blend,
                   const TexturedTriangle* triangles, size_t count) {
    fillShapes(target, picture, blend, triangles, count);
}

void fillColour(const PixelTarget& target, QuadBlend blend, uint8_t r, uint8_t g, uint8_t b,
                uint8_t a) {
    const auto w = static_cast<float>(target.width), h = static_cast<float>(target.height);
    const TexturedQuad all{0, 0, w, 0, 0, h, r, g, b, a};
    fillQuads(target, whiteTexel(), blend, &all, 1);
}

void holdQuads(const PixelTarget& target, const TileMarks* clearFirst) {
    Held& h = held();
    fillHeld(h);
    h.target = target;
    h.holding = true;
    h.clearFirst = clearFirst;
    h.known = clearFirst != nullptr;
    h.filledEarly = false;
    if (clearFirst) h.replaced.reset(target.width, target.height);
}

void fillHeldQuads() {
    Held& h = held();
    if (h.marks) h.marks->markAll();
    fillHeld(h);
}

void releaseQuads() {
    Held& h = held();
    fillHeld(h, h.holding);
    h.holding = false;
    h.known = false;
}

void forgetFilledFrames() {
    for (Held::LastFrame& last : held().lastFrames) last.valid = false;
}

void markFills(TileMarks* marks) {
    held().marks = marks;
}

}  // namespace engine
