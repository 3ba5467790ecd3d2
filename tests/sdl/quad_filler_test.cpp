#include "engine/sdl/quad_filler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/sdl/band_workers.h"
#include "engine/sdl/clear_blocks.h"
#include "engine/sdl/tile_marks.h"
#include "engine/sdl/wide_rows.h"

namespace engine::testing {
namespace {

constexpr int kSide = 256;

// A 16 x 16 picture of four quadrants (red, green, blue, white top left to bottom right, so
// that a turned or mirrored copy shows), each with its own alpha.
Texels quadrants() {
    Texels t;
    t.width = t.height = 16;
    const uint32_t colours[] = {0xFFFF0000u, 0xC000FF00u, 0x800000FFu, 0x40FFFFFFu};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) t.argb.push_back(colours[(y / 8) * 2 + x / 8]);
    return t;
}

// A frame with a gradient in every channel, alpha included.
SDL_Surface* gradientFrame() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSide; ++x)
            row[x] = (uint32_t(255 - y / 2) << 24) | (uint32_t(x) << 16) | (uint32_t(y) << 8) |
                     uint32_t((x + y) / 2);
    }
    return s;
}

PixelTarget targetOf(SDL_Surface* s) {
    return {static_cast<uint8_t*>(s->pixels), s->pitch, s->w, s->h};
}

uint32_t pixelOf(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                             y * s->pitch)[x];
}

// Every pixel of a kSide x kSide frame, row after row, appended to `out`.
void appendPixels(SDL_Surface* s, std::vector<uint32_t>& out) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) out.push_back(pixelOf(s, x, y));
}

// A square of `side` pixels centred at (cx, cy), turned by `degrees`, its picture mirrored
// top to bottom when `mirrored`, as the particle drawing lays its squares out.
TexturedQuad square(float cx, float cy, float side, float degrees, bool mirrored, SDL_Color c) {
    const float rad = degrees * 3.14159265f / 180, half = side / 2;
    const float cs = std::cos(rad) * half, sn = std::sin(rad) * half, flip = mirrored ? -1 : 1;
    auto corner = [&](float dx, float dy) {
        return SDL_FPoint{cx + dx * cs + dy * sn, cy + flip * (-dx * sn + dy * cs)};
    };
    const SDL_FPoint topLeft = corner(-1, 1), topRight = corner(1, 1), bottomLeft = corner(-1, -1);
    return {topLeft.x,
            topLeft.y,
            topRight.x - topLeft.x,
            topRight.y - topLeft.y,
            bottomLeft.x - topLeft.x,
            bottomLeft.y - topLeft.y,
            c.r,
            c.g,
            c.b,
            c.a};
}

// The same quad through SDL's software renderer.
void drawWithSdl(SDL_Surface* frame, const Texels& picture, SDL_BlendMode mode,
                 const TexturedQuad& q) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(picture.argb.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, pixels);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const SDL_Color c{q.r, q.g, q.b, q.a};
    auto at = [&](float u, float v) {
        return SDL_FPoint{q.originX + u * q.acrossX + v * q.downX,
                          q.originY + u * q.acrossY + v * q.downY};
    };
    const SDL_Vertex v[] = {
        {at(0, 0), c, {0, 0}}, {at(1, 0), c, {1, 0}}, {at(0, 1), c, {0, 1}}, {at(1, 1), c, {1, 1}}};
    const int indices[] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(r, texture, v, 4, indices, 6);
    SDL_RenderFlush(r);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(pixels);
    SDL_DestroyRenderer(r);
}

int largestChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

// How SDL's picture of a quad and the filler's compare: the pixels SDL changed from the frame
// before, and those where the two differ by more than one step in some channel.
struct Comparison {
    int changed = 0, differ = 0;
};
Comparison compare(SDL_Surface* before, SDL_Surface* theirs, SDL_Surface* ours) {
    Comparison c;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint32_t a = pixelOf(theirs, x, y), b = pixelOf(ours, x, y);
            c.changed += pixelOf(before, x, y) != a;
            c.differ += largestChannelDifference(a, b) > 1;
        }
    }
    return c;
}

struct Mode {
    const char* name;
    QuadBlend fill;
    SDL_BlendMode sdl;
};
constexpr Mode kModes[] = {
    {"copy", QuadBlend::copy, SDL_BLENDMODE_NONE},
    {"blend", QuadBlend::blend, SDL_BLENDMODE_BLEND},
    {"add", QuadBlend::add, SDL_BLENDMODE_ADD},
    {"modulate", QuadBlend::modulate, SDL_BLENDMODE_MOD},
    {"multiply", QuadBlend::multiply, SDL_BLENDMODE_MUL},
};

// Every mode on a level square: the filler's picture is SDL's but for pixels on the square's
// outline and on the quadrants' borders, where the two may sample a neighbouring texel.
TEST(QuadFiller, DrawsLevelQuadsAsSdlsSoftwareRendererDoesInEveryMode) {
    const Texels picture = quadrants();
    const SDL_Color colour{200, 150, 100, 180};
    SDL_Surface* before = gradientFrame();
    for (const Mode& mode : kModes) {
        {
            SCOPED_TRACE(mode.name);
            const TexturedQuad q = square(128.3f, 121.7f, 150, 0, false, colour);
            SDL_Surface* theirs = gradientFrame();
            SDL_Surface* ours = gradientFrame();
            drawWithSdl(theirs, picture, mode.sdl, q);
            fillQuads(targetOf(ours), picture, mode.fill, &q, 1);
            const auto [changed, differ] = compare(before, theirs, ours);
            EXPECT_GT(changed, 15000);
            EXPECT_LT(differ, 150 * 6) << differ << " of " << changed << " differ";
            SDL_FreeSurface(theirs);
            SDL_FreeSurface(ours);
        }
    }
    SDL_FreeSurface(before);
}

// Particle-sized squares of a picture clear around its edges (the quadrants inside a clear
// frame a quarter of its width), added and blended: magnified, at its own size and shrunk, at
// fractional positions, cut by the frame's edges. The filler's picture is SDL's but for
// pixels on the outlines, where the two may sample a neighbouring texel.
TEST(QuadFiller, SquaresOfAPictureClearAtItsEdgesAreSdlsPictureWhereverTheFrameCutsThem) {
    const Texels inner = quadrants();
    Texels framed;
    framed.width = framed.height = 32;
    framed.argb.assign(32 * 32, 0x00FFFFFFu);  // clear, though white: added, it adds nothing
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) framed.argb[(y + 8) * 32 + x + 8] = inner.argb[y * 16 + x];
    struct Case {
        const char* name;
        float x, y, side;
    };
    const Case cases[] = {
        {"magnified past the top left", 20.3f, 31.6f, 163},
        {"magnified past the bottom right", 230.7f, 241.2f, 190},
        {"at its own size", 128.5f, 100.25f, 32},
        {"shrunk past the right", 251.4f, 120.5f, 21},
    };
    const SDL_Color colour{230, 160, 90, 200};
    for (const Mode& mode : {kModes[1], kModes[2]}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode.name) + ", " + c.name);
            const TexturedQuad q = square(c.x, c.y, c.side, 0, false, colour);
            SDL_Surface* before = gradientFrame();
            SDL_Surface* theirs = gradientFrame();
            SDL_Surface* ours = gradientFrame();
            drawWithSdl(theirs, framed, mode.sdl, q);
            fillQuads(targetOf(ours), framed, mode.fill, &q, 1);
            const auto [changed, differ] = compare(before, theirs, ours);
            // Half the square shows, less what the frame cuts off.
            EXPECT_GT(changed, c.side * c.side / 16);
            EXPECT_LE(differ, c.side) << differ << " of " << changed << " differ";
            SDL_FreeSurface(before);
            SDL_FreeSurface(theirs);
            SDL_FreeSurface(ours);
        }
    }
}

// Turned and mirrored squares: each quadrant of the picture covers a quarter of the square,
// centred where the turn puts it. (SDL's own triangles put the quadrants several pixels off
// here, so the places are worked out, not compared.)
TEST(QuadFiller, TurnedQuadsPutEachQuadrantWhereTheTurnTakesIt) {
    const Texels picture = quadrants();
    struct Shape {
        float degrees;
        bool mirrored;
    };
    const Shape shapes[] = {{0, false},   {0, true},   {33, false},
                            {-120, true}, {90, false}, {200, true}};
    constexpr float kCentreX = 128.3f, kCentreY = 121.7f, kSquare = 150;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.degrees) + (shape.mirrored ? " mirrored" : ""));
        SDL_Surface* frame =
            SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        const TexturedQuad q = square(kCentreX, kCentreY, kSquare, shape.degrees, shape.mirrored,
                                      {255, 255, 255, 255});
        fillQuads(targetOf(frame), picture, QuadBlend::copy, &q, 1);
        const uint32_t colours[] = {0xFFFF0000u, 0xC000FF00u, 0x800000FFu, 0x40FFFFFFu};
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            double sumX = 0, sumY = 0;
            int count = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    if (pixelOf(frame, x, y) == colours[quadrant])
                        sumX += x + 0.5, sumY += y + 0.5, ++count;
            // The quadrant's middle, a quarter of the square along each edge from the corner.
            const float u = quadrant % 2 ? 0.75f : 0.25f, v = quadrant / 2 ? 0.75f : 0.25f;
            const float wantX = q.originX + u * q.acrossX + v * q.downX;
            const float wantY = q.originY + u * q.acrossY + v * q.downY;
            EXPECT_NEAR(count, kSquare * kSquare / 4, kSquare * 2) << "quadrant " << quadrant;
            ASSERT_GT(count, 0);
            EXPECT_NEAR(sumX / count, wantX, 0.5) << "quadrant " << quadrant;
            EXPECT_NEAR(sumY / count, wantY, 0.5) << "quadrant " << quadrant;
        }
        SDL_FreeSurface(frame);
    }
}

// A square whose edges run through pixel centres covers the same pixels however it is turned
// or mirrored: those whose centre is inside or on its left or top edge.
TEST(QuadFiller, EdgesThroughPixelCentresCoverTheSamePixelsWhicheverWayTheSquareIsTurned) {
    Texels white;
    white.width = white.height = 2;
    white.argb.assign(4, 0xFFFFFFFFu);
    struct Shape {
        float degrees;
        bool mirrored;
    };
    const Shape shapes[] = {{0, false},  {0, true},    {90, false}, {180, false},
                            {180, true}, {270, false}, {-90, true}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.degrees) + (shape.mirrored ? " mirrored" : ""));
        SDL_Surface* frame =
            SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(frame, nullptr, 0);
        const TexturedQuad q =
            square(15.5f, 15.5f, 10, shape.degrees, shape.mirrored, {255, 255, 255, 255});
        fillQuads(targetOf(frame), white, QuadBlend::copy, &q, 1);
        int inside = 0, outside = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool lit = pixelOf(frame, x, y) != 0;
                const bool wanted = x >= 10 && x < 20 && y >= 10 && y < 20;
                inside += lit && wanted;
                outside += lit && !wanted;
            }
        EXPECT_EQ(inside, 100);
        EXPECT_EQ(outside, 0);
        SDL_FreeSurface(frame);
    }
}

// The work split over threads, and four pixels at a time where the processor allows, changes
// nothing: one colour over one colour is one result everywhere, and the frame is the same
// byte for byte with one band or eight.
TEST(QuadFiller, BandsAndFourPixelStepsGiveTheSamePixels) {
    Texels plain;
    plain.width = plain.height = 4;
    plain.argb.assign(16, 0x9F40C080u);
    const TexturedQuad big = square(128, 128, 230, 17, false, {230, 120, 250, 200});
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        SDL_Surface* frame =
            SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(frame, nullptr, 0xC0336699u);
        fillQuads(targetOf(frame), plain, mode.fill, &big, 1);
        const uint32_t middle = pixelOf(frame, 128, 128);
        int changed = 0, odd = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t p = pixelOf(frame, x, y);
                if (p == 0xC0336699u) continue;
                ++changed;
                odd += p != middle;
            }
        EXPECT_GT(changed, 30000);
        EXPECT_EQ(odd, 0);
        SDL_FreeSurface(frame);
    }

    const Texels picture = quadrants();
    std::vector<TexturedQuad> crowd;
    for (int i = 0; i < 40; ++i)
        crowd.push_back(
            square(20.0f + i * 5.3f, 30.0f + i * 4.1f, 60.0f + i, i * 23.0f, i % 3 == 0,
                   {255, static_cast<Uint8>(100 + i), 80, static_cast<Uint8>(90 + i * 4)}));
    BandWorkers& workers = BandWorkers::instance();
    const int machine = workers.bands();
    std::vector<uint32_t> frames[2];
    for (int run = 0; run < 2; ++run) {
        workers.setBands(run == 0 ? 1 : 8);
        for (const Mode& mode : kModes) {
            SDL_Surface* frame = gradientFrame();
            fillQuads(targetOf(frame), picture, mode.fill, crowd.data(), crowd.size());
            appendPixels(frame, frames[run]);
            SDL_FreeSurface(frame);
        }
    }
    workers.setBands(machine);
    EXPECT_TRUE(frames[0] == frames[1]);
}

// Eight pixels at a time is four pixels at a time, byte for byte: upright squares of a soft
// disc (clear corners, a clear column and row through it) magnified from just over its size
// to seven times, a few pixels past a multiple of eight wide or under eight, and at its size on
// whole pixels, upside down or not; tinted and at full colour, copied, added and blended over
// a gradient, cut by the frame's edges.
TEST(QuadFiller, EightPixelStepsGiveTheSamePixelsAsFour) {
    if (!wide::available()) GTEST_SKIP() << "the processor has no eight-pixel steps";
    Texels disc;
    disc.width = disc.height = 12;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const double d = std::hypot(x - 5.5, y - 5.5) / 6;
            const auto alpha = static_cast<uint32_t>(std::clamp(1 - d, 0.0, 1.0) * 255);
            disc.argb.push_back(x == 7 || y == 3 ? 0x00FFFFFFu : alpha << 24 | 0xF0A050u);
        }
    premultiply(disc);
    std::vector<TexturedQuad> crowd;
    for (int i = 0; i < 60; ++i) {
        const float side = 13.0f + static_cast<float>(i * 7 % 71) * 1.1f;
        const SDL_Color colour = i % 4 == 0 ? SDL_Color{255, 255, 255, 255}
                                            : SDL_Color{230, static_cast<Uint8>(60 + i * 3), 40,
                                                        static_cast<Uint8>(120 + i * 2)};
        crowd.push_back(square(-20.0f + static_cast<float>(i * 37 % 300),
                               -10.0f + static_cast<float>(i * 53 % 280), side, 0, false, colour));
    }
    crowd.push_back(square(100.3f, 80.6f, 6, 0, false, {200, 200, 200, 255}));
    for (int i = 0; i < 24; ++i)
        crowd.push_back(square(
            static_cast<float>(i * 41 % 330 - 10), static_cast<float>(i * 67 % 310 - 10), 12, 0,
            i % 3 == 0, i % 2 ? SDL_Color{255, 255, 255, 255} : SDL_Color{90, 200, 255, 255}));
    for (const Mode& mode : {kModes[0], kModes[1], kModes[2]}) {
        SCOPED_TRACE(mode.name);
        std::vector<uint32_t> frames[2];
        for (const bool eight : {true, false}) {
            wide::allow(eight);
            SDL_Surface* frame = gradientFrame();
            fillQuads(targetOf(frame), disc, mode.fill, crowd.data(), crowd.size());
            appendPixels(frame, frames[eight]);
            SDL_FreeSurface(frame);
        }
        wide::allow(true);
        SDL_Surface* before = gradientFrame();
        int differ = 0, changed = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const size_t i = static_cast<size_t>(y) * kSide + x;
                differ += frames[0][i] != frames[1][i];
                changed += frames[1][i] != pixelOf(before, x, y);
            }
        SDL_FreeSurface(before);
        EXPECT_EQ(differ, 0);
        EXPECT_GT(changed, kSide * kSide / 2);
    }
}

// Passing over a picture's clear blocks changes no pixel: a picture of rays (clear wedges
// between half-clear ones, a few stray texels in the clear) turned to many angles, at three
// scales, blended and added at full colour and tinted, fills the frame byte for byte as the
// same picture without its blocks does.
TEST(QuadFiller, PassingOverClearBlocksGivesTheSamePixels) {
    constexpr int kPicture = 96;
    Texels rays;
    rays.width = rays.height = kPicture;
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            const double turn = std::atan2(y - 47.5, x - 47.5) / (2 * 3.14159265358979);
            const bool shown = static_cast<int>(std::floor(turn * 16 + 16)) % 2 == 0;
            const bool stray = (x * 7 + y * 13) % 97 == 0;
            rays.argb.push_back(shown   ? 0x73F2E080u + (uint32_t(x) << 24)
                                : stray ? 0x20FFFFFFu
                                        : 0x00FFFFFFu);
        }
    premultiply(rays);
    Texels plain = rays;
    findClearBlocks(rays);
    ASSERT_FALSE(rays.clearBlocks.empty());
    ASSERT_TRUE(plain.clearBlocks.empty());
    const SDL_Color colours[] = {{255, 255, 255, 255}, {200, 150, 100, 180}};
    const Mode modes[] = {kModes[1], kModes[2]};
    for (const Mode& mode : modes)
        for (const SDL_Color& colour : colours)
            for (float side : {60.0f, 96.0f, 251.0f})
                for (float degrees = 0; degrees < 360; degrees += 7.5f) {
                    SCOPED_TRACE(std::string(mode.name) + " side " + std::to_string(side) +
                                 " turned " + std::to_string(degrees));
                    const TexturedQuad q = square(121.3f, 133.8f, side, degrees, false, colour);
                    SDL_Surface* passing = gradientFrame();
                    SDL_Surface* reading = gradientFrame();
                    fillQuads(targetOf(passing), rays, mode.fill, &q, 1);
                    fillQuads(targetOf(reading), plain, mode.fill, &q, 1);
                    int differ = 0;
                    for (int y = 0; y < kSide; ++y)
                        for (int x = 0; x < kSide; ++x)
                            differ += pixelOf(passing, x, y) != pixelOf(reading, x, y);
                    EXPECT_EQ(differ, 0);
                    SDL_FreeSurface(passing);
                    SDL_FreeSurface(reading);
                }
}

// A crowd of whole-pixel copies deep enough for the filler to leave out those hidden under
// others: copied and blended, keyed, mirrored, faded, added, half off the frame. Held and
// filled as one frame, on one thread or eight, it shows exactly the pixels of the same crowd
// filled copy by copy.
TEST(QuadFiller, CopiesHiddenUnderOthersAreLeftOutWithoutChangingAPixel) {
    Texels keyed;
    keyed.width = 32, keyed.height = 24;
    for (int y = 0; y < keyed.height; ++y)
        for (int x = 0; x < keyed.width; ++x) {
            const int d = (x - 16) * (x - 16) + (y - 12) * (y - 12);
            const uint32_t alpha = d < 64 ? 255 : d < 110 ? 128 : 0;
            keyed.argb.push_back((alpha << 24) | uint32_t(x * 8) << 16 | uint32_t(y * 10) << 8 |
                                 77);
        }
    premultiply(keyed);
    // Small opaque copies cover the frame a few times over, leaving gaps; large ones replace
    // whole slices of rows, under which nothing is filled.
    Texels small = quadrants(), large;
    for (uint32_t& t : small.argb) t |= 0xFF000000u;
    large.width = 48, large.height = 40;
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x)
            large.argb.push_back(0xFF000000u | uint32_t(x * 5) << 16 | uint32_t(y * 6) << 8);
    premultiply(small);
    premultiply(large);
    struct Copy {
        const Texels* picture;
        QuadBlend blend;
        TexturedQuad quad;
    };
    for (const Texels* opaque : {&small, &large}) {
        SCOPED_TRACE(opaque->width);
        std::vector<Copy> crowd;
        for (int i = 0; i < 1500; ++i) {
            const Texels& picture = i % 3 == 0 ? *opaque : keyed;
            const auto w = static_cast<float>(picture.width),
                       h = static_cast<float>(picture.height);
            const bool mirrorX = i % 7 == 0, mirrorY = i % 11 == 0;
            const float x = static_cast<float>((i * 37) % 290 - 20),
                        y = static_cast<float>((i * 53) % 280 - 16);
            const auto a = static_cast<uint8_t>(i % 13 == 0 ? 160 : 255);
            const QuadBlend blend = i % 17 == 0  ? QuadBlend::add
                                    : i % 3 == 0 ? QuadBlend::copy
                                                 : QuadBlend::blend;
            crowd.push_back({&picture,
                             blend,
                             {mirrorX ? x + w : x, mirrorY ? y + h : y, mirrorX ? -w : w, 0, 0,
                              mirrorY ? -h : h, 255, 255, 255, a}});
            // A few turned ones near the bottom, never left out by themselves: only where the
            // copies above replace their whole slice of rows. (Held after a few hundred shapes,
            // a turned one would have the crowd filled before it.)
            if (i < 240 && i % 19 == 0)
                crowd.back().quad = {x,        y,   w * 0.8f, w * 0.6f, -h * 0.6f,
                                     h * 0.8f, 255, 255,      255,      a};
        }
        std::vector<uint32_t> byOne, held[2];
        SDL_Surface* frame = gradientFrame();
        for (const Copy& c : crowd) fillQuads(targetOf(frame), *c.picture, c.blend, &c.quad, 1);
        appendPixels(frame, byOne);
        SDL_FreeSurface(frame);
        BandWorkers& workers = BandWorkers::instance();
        const int machine = workers.bands();
        for (int run = 0; run < 2; ++run) {
            workers.setBands(run == 0 ? 1 : 8);
            frame = gradientFrame();
            holdQuads(targetOf(frame));
            for (const Copy& c : crowd) fillQuads(targetOf(frame), *c.picture, c.blend, &c.quad, 1);
            releaseQuads();
            appendPixels(frame, held[run]);
            SDL_FreeSurface(frame);
        }
        workers.setBands(machine);
        EXPECT_TRUE(held[0] == byOne);
        EXPECT_TRUE(held[1] == byOne);
    }
}

// Frames filled one after another into the same target, as a window fills them: the first
// cleared whole, each later one clearing only where the last drew (its slices of rows whose
// shapes stayed are then left as they are), with a picture taken in between. After every change
// each frame shows exactly the pixels of the same shapes filled into a fresh black frame, and a
// slice whose shapes all stayed is not filled again.
TEST(QuadFiller, FramesFilledAgainShowWhatAFreshFrameShows) {
    Texels picture = quadrants();
    premultiply(picture);
    struct Shape {
        const Texels* picture;
        QuadBlend blend;
        TexturedQuad quad;
    };
    auto at = [&](float x, float y, SDL_Color c = {255, 255, 255, 255}) {
        return Shape{&picture, QuadBlend::blend, square(x, y, 40, 0, false, c)};
    };
    // Three shapes in the top rows, one turned across the middle, one alone near the bottom.
    std::vector<Shape> shapes{
        at(30, 20),
        at(90, 20),
        at(150, 20),
        {&picture, QuadBlend::blend, square(128, 120, 90, 30, false, {255, 255, 255, 255})},
        at(40, 220)};
    auto fillAll = [&](SDL_Surface* frame) {
        for (const Shape& s : shapes) fillQuads(targetOf(frame), *s.picture, s.blend, &s.quad, 1);
    };
    auto pixels = [](SDL_Surface* frame) {
        std::vector<uint32_t> out;
        appendPixels(frame, out);
        return out;
    };
    auto fresh = [&] {
        SDL_Surface* frame = gradientFrame();
        holdQuads(targetOf(frame));
        fillColour(targetOf(frame), QuadBlend::copy, 0, 0, 0, 255);
        fillAll(frame);
        releaseQuads();
        std::vector<uint32_t> out = pixels(frame);
        SDL_FreeSurface(frame);
        return out;
    };
    SDL_Surface* window = gradientFrame();
    TileMarks drawnOn, drawing;
    auto fillFrame = [&](bool first) {
        if (first) {
            holdQuads(targetOf(window));
            fillColour(targetOf(window), QuadBlend::copy, 0, 0, 0, 255);
        } else {
            holdQuads(targetOf(window), &drawnOn);
        }
        drawing.reset(kSide, kSide);
        markFills(&drawing);
        fillAll(window);
        releaseQuads();
        markFills(nullptr);
        std::swap(drawnOn, drawing);
    };
    uint32_t& stillPixel =  // inside the bottom shape, whose slice never changes below
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(window->pixels) +
                                    220 * window->pitch)[40];
    const uint32_t kMark = 0xFF123456u;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool bottomKept;  // the bottom shape's slice is left as it is
    };
    const Step steps[] = {
        {"the same shapes, after a frame cleared whole", [] {}, false},
        {"the same shapes again", [] {}, true},
        {"a top shape moved by a pixel", [&] { shapes[1].quad.originX += 1; }, true},
        {"a top shape coloured", [&] { shapes[2].quad.g = 100; }, true},
        {"two top shapes swapped in order", [&] { std::swap(shapes[0], shapes[1]); }, true},
        {"the turned shape turned further",
         [&] {
             shapes[3].quad = square(128, 120, 90, 31.5f, false, {255, 255, 255, 255});
         },
         true},
        {"the bottom shape added to", [&] { shapes[4].quad.a = 128; }, false},
        {"the frame filled outside a frame's hold",
         [&] {
             const TexturedQuad q = square(40, 220, 10, 0, false, {255, 255, 255, 255});
             fillQuads(targetOf(window), picture, QuadBlend::copy, &q, 1);
         },
         false},
        {"the picture's texels changed where they are",
         [&] {
             for (uint32_t& t : picture.argb) t ^= 0x00FFFFFFu;
             premultiply(picture);
             forgetFilledFrames();
         },
         false},
        {"a shape gone", [&] { shapes.erase(shapes.begin() + 1); }, true},
    };
    fillFrame(true);
    EXPECT_TRUE(pixels(window) == fresh()) << "the first frame";
    for (const Step& step : steps) {
        step.change();
        stillPixel = kMark;
        fillFrame(false);
        EXPECT_EQ(stillPixel == kMark, step.bottomKept) << step.what;
        const std::vector<uint32_t> expected = fresh();
        if (stillPixel == kMark) stillPixel = expected[220 * kSide + 40];
        EXPECT_TRUE(pixels(window) == expected) << step.what;
    }
    SDL_FreeSurface(window);
}

}  // namespace
}  // namespace engine::testing
