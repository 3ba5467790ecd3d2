#include "engine/sdl/particle_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/particles/internal/particle_config.h"
#include "engine/core/platform/log.h"
#include "engine/sdl/geometry_bounds.h"
#include "engine/sdl/quad_filler.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
// Untextured particles are never smaller than this, so that they stay visible.
constexpr float kSmallestDot = 2;

Uint8 toByte(float unit) {
    return static_cast<Uint8>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// --- blending -------------------------------------------------------------------------------

struct Factor {
    int gl;
    SDL_BlendFactor sdl;
    const char* name;
};
constexpr Factor kFactors[] = {
    {ParticleConfig::kBlendZero, SDL_BLENDFACTOR_ZERO, "ZERO"},
    {ParticleConfig::kBlendOne, SDL_BLENDFACTOR_ONE, "ONE"},
    {ParticleConfig::kBlendSrcColor, SDL_BLENDFACTOR_SRC_COLOR, "SRC_COLOR"},
    {ParticleConfig::kBlendOneMinusSrcColor, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
     "ONE_MINUS_SRC_COLOR"},
    {ParticleConfig::kBlendSrcAlpha, SDL_BLENDFACTOR_SRC_ALPHA, "SRC_ALPHA"},
    {ParticleConfig::kBlendOneMinusSrcAlpha, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
     "ONE_MINUS_SRC_ALPHA"},
    {ParticleConfig::kBlendDstAlpha, SDL_BLENDFACTOR_DST_ALPHA, "DST_ALPHA"},
    {ParticleConfig::kBlendOneMinusDstAlpha, SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA,
     "ONE_MINUS_DST_ALPHA"},
    {ParticleConfig::kBlendDstColor, SDL_BLENDFACTOR_DST_COLOR, "DST_COLOR"},
    {ParticleConfig::kBlendOneMinusDstColor, SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR,
     "ONE_MINUS_DST_COLOR"},
};

const Factor* findFactor(int gl) {
    for (const Factor& f : kFactors)
        if (f.gl == gl) return &f;
    return nullptr;
}

// How a file's pair of blend factors is drawn. `exact` is the composed mode (invalid when a
// factor is unknown); `nearest` the built-in mode a renderer without custom blending uses
// instead, with `alphaWeightsColour` saying whether the particle's alpha still scales its
// colour there (a source factor of ONE counts the colour in full whatever the alpha; so does
// a destination alpha, which is 1 on an opaque target).
struct Blend {
    SDL_BlendMode exact = SDL_BLENDMODE_INVALID;
    SDL_BlendMode nearest = SDL_BLENDMODE_BLEND;
    bool nearestIsExact = false;
    bool alphaWeightsColour = true;
};

// Built-in modes, named for the log line.
struct BuiltIn {
    SDL_BlendMode mode;
    const char* name;
};
constexpr BuiltIn kBuiltIns[] = {
    {SDL_BLENDMODE_BLEND, "alpha blending"},
    {SDL_BLENDMODE_ADD, "additive blending"},
    {SDL_BLENDMODE_MOD, "colour modulation"},
    {SDL_BLENDMODE_NONE, "an opaque copy"},
};

const char* builtInName(SDL_BlendMode mode) {
    for (const BuiltIn& b : kBuiltIns)
        if (b.mode == mode) return b.name;
    return "alpha blending";
}

Blend chooseBlend(int source, int destination) {
    using C = ParticleConfig;
    Blend blend;
    const Factor* src = findFactor(source);
    const Factor* dst = findFactor(destination);
    if (src && dst) {
        blend.exact = SDL_ComposeCustomBlendMode(src->sdl, dst->sdl, SDL_BLENDOPERATION_ADD,
                                                 src->sdl, dst->sdl, SDL_BLENDOPERATION_ADD);
    }
    // Pairs a built-in mode draws exactly (in colour).
    struct Pair {
        int src, dst;
        SDL_BlendMode mode;
    };
    constexpr Pair kExact[] = {
        {C::kBlendSrcAlpha, C::kBlendOneMinusSrcAlpha, SDL_BLENDMODE_BLEND},
        {C::kBlendSrcAlpha, C::kBlendOne, SDL_BLENDMODE_ADD},
        {C::kBlendDstColor, C::kBlendZero, SDL_BLENDMODE_MOD},
        {C::kBlendOne, C::kBlendZero, SDL_BLENDMODE_NONE},
    };
    for (const Pair& p : kExact) {
        if (p.src == source && p.dst == destination) {
            blend.nearest = p.mode;
            blend.nearestIsExact = true;
            return blend;
        }
    }
    // Otherwise the destination factor decides: one that keeps most of what is there is
    // nearest to adding (a destination alpha is 1 on an opaque target), one that covers it is
    // nearest to alpha blending.
    switch (destination) {
        case C::kBlendOne:
        case C::kBlendDstAlpha:
        case C::kBlendSrcAlpha:
        case C::kBlendOneMinusSrcColor:
            blend.nearest = SDL_BLENDMODE_ADD;
            break;
        case C::kBlendZero:
            blend.nearest = source == C::kBlendDstColor ? SDL_BLENDMODE_MOD : SDL_BLENDMODE_NONE;
            break;
        default:
            blend.nearest = SDL_BLENDMODE_BLEND;
    }
    blend.alphaWeightsColour = source != C::kBlendOne && source != C::kBlendDstAlpha;
    return blend;
}

std::string factorName(int gl) {
    const Factor* f = findFactor(gl);
    return f ? f->name : format("%d", gl);
}

// Files already reported: one line per particle file, not per system (many sparkles share
// one file). Checked before the line is formatted, so a steady frame builds no strings.
bool firstTimeFor(std::unordered_set<std::string>& logged, const std::string& file) {
    if (logged.contains(file)) return false;
    logged.insert(file);
    return true;
}

// Sets the blend on the texture: the exact pair where the renderer composes custom modes,
// else the nearest built-in mode (logged once per file). Returns the mode in use.
SDL_BlendMode applyBlend(SDL_Texture* texture, const Blend& blend, const ParticleSystem* system,
                         const ParticleConfig& config) {
    if (!blend.nearestIsExact && blend.exact != SDL_BLENDMODE_INVALID &&
        SDL_SetTextureBlendMode(texture, blend.exact) == 0)
        return blend.exact;
    SDL_SetTextureBlendMode(texture, blend.nearest);
    static std::unordered_set<std::string> logged;
    if (!blend.nearestIsExact && firstTimeFor(logged, system->file())) {
        log("particle file \"%s\": blend %s/%s drawn as %s (the renderer has "
            "no custom blending)",
            system->file().c_str(), factorName(config.blendFuncSource).c_str(),
            factorName(config.blendFuncDestination).c_str(), builtInName(blend.nearest));
    }
    return blend.nearest;
}

// --- pictures -------------------------------------------------------------------------------

// A soft white disc as a 32-bit BMP with alpha, for particles without a usable picture.
const std::vector<uint8_t>& dotBitmap() {
    static const std::vector<uint8_t> bytes = [] {
        constexpr int kSide = 32;
        constexpr uint32_t kHeader = 14 + 108;
        std::vector<uint8_t> out;
        auto put = [&out](uint32_t value, int size) {
            for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        const uint32_t pixels = kSide * kSide * 4;
        out.push_back('B'), out.push_back('M');
        put(kHeader + pixels, 4), put(0, 4), put(kHeader, 4);
        put(108, 4), put(kSide, 4), put(kSide, 4), put(1, 2), put(32, 2);
        put(3, 4), put(pixels, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
        put(0x00FF0000, 4), put(0x0000FF00, 4), put(0x000000FF, 4), put(0xFF000000, 4);
        put(0x73524742, 4);                      // "sRGB"
        for (int i = 0; i < 12; ++i) put(0, 4);  // endpoints and gamma, unused for sRGB
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
                const float edge = std::clamp((1 - std::hypot(dx, dy)) * 6, 0.0f, 1.0f);
                put((uint32_t{toByte(edge)} << 24) | 0xFFFFFF, 4);
            }
        }
        return out;
    }();
    return bytes;
}

// What a system is drawn with: a texture, the same picture's texels when drawing straight
// into a software target, and whether it is the plain dot.
struct ParticlePicture {
    SDL_Texture* texture = nullptr;
    const Texels* texels = nullptr;
    bool isDot = false;
};

// The file beside the particle file, else the embedded picture, else the dot (logged once
// per file). Every step is a lookup in the texture cache after the first frame.
ParticlePicture particlePicture(const ParticleSystem* system, const ParticleConfig& config,
                                const DrawTarget& t, bool keepTexels) {
    const TextureCache::Picture* found = nullptr;
    // Why each picture could not be read, asked only after a failed lookup and while this file
    // has not been reported: the cache reads a picture once, and a steady frame builds no string
    // and looks up no file name.
    static std::unordered_set<std::string> logged;
    const auto unreported = [&] { return logged.count(system->file()) == 0; };
    std::string fileFailure, embeddedFailure;
    {
        // This file's own line below says what an unreadable picture turns into.
        const TextureCache::QuietFailures quiet(*t.textures);
        // Through the handle the node keeps: the name is hashed only on the first frame.
        if (system->textureFileFound()) {
            found = &t.textures->pictureFor(
                *system, [&] { return config.textureFileName; }, keepTexels);
            if (!found->texture && unreported())
                fileFailure = " (" + t.textures->lastFailure() + ")";
        }
        if ((!found || !found->texture) && !config.textureImageBytes.empty()) {
            found = &t.textures->fromBytes(system->embeddedPictureKey(), config.textureImageBytes,
                                           keepTexels);
            if (!found->texture && unreported())
                embeddedFailure = " (" + t.textures->lastFailure() + ")";
        }
    }
    if (found && found->texture) {
        if (!fileFailure.empty() && firstTimeFor(logged, system->file()))
            log("particle file \"%s\": picture \"%s\" unreadable%s; drawn with its embedded "
                "picture",
                system->file().c_str(), config.textureFileName.c_str(), fileFailure.c_str());
        return {found->texture, found->texels, false};
    }

    if (firstTimeFor(logged, system->file())) {
        std::string why = config.textureFileName.empty()
                              ? std::string("names no picture")
                              : "picture \"" + config.textureFileName + "\" " +
                                    (system->textureFileFound() ? "unreadable" + fileFailure
                                                                : std::string("not found"));
        if (!config.textureImageBytes.empty())
            why += ", its embedded picture unreadable" + embeddedFailure;
        else
            why += " and none embedded";
        log("particle file \"%s\": %s; drawn as plain dots", system->file().c_str(), why.c_str());
    }
    static const std::string kDotKey = "plain particle dot";
    const TextureCache::Picture& dot = t.textures->fromBytes(kDotKey, dotBitmap(), keepTexels);
    return {dot.texture, dot.texels, true};
}

// The filler's twin of a built-in mode (false for a composed one, which only the renderer
// draws). Multiplying is not among the modes particle files map to today; it is kept so that
// every built-in mode has its twin.
bool fillerBlend(SDL_BlendMode mode, QuadBlend& out) {
    switch (mode) {
        case SDL_BLENDMODE_NONE:
            return out = QuadBlend::copy, true;
        case SDL_BLENDMODE_BLEND:
            return out = QuadBlend::blend, true;
        case SDL_BLENDMODE_ADD:
            return out = QuadBlend::add, true;
        case SDL_BLENDMODE_MOD:
            return out = QuadBlend::modulate, true;
        case SDL_BLENDMODE_MUL:
            return out = QuadBlend::multiply, true;
        default:
            return false;
    }
}

// Fills quads into the renderer's current (off-screen) target through a copy read back from
// it: exactly what filling the frame straight would give. Only pictures taken off screen come
// here, so the copy's buffer and texture are made per call.
void fillThroughCopy(const DrawTarget& t, const Texels& picture, QuadBlend blend,
                     const std::vector<TexturedQuad>& quads) {
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, t.width, t.height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* back = SDL_CreateTexture(t.renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, t.width, t.height);
    if (copy && back &&
        SDL_RenderReadPixels(t.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, copy->pixels,
                             copy->pitch) == 0) {
        PixelTarget pixels;
        if (fillerPixels(copy, pixels))
            fillQuads(pixels, picture, blend, quads.data(), quads.size());
        SDL_SetTextureBlendMode(back, SDL_BLENDMODE_NONE);
        if (SDL_UpdateTexture(back, nullptr, copy->pixels, copy->pitch) != 0 ||
            SDL_RenderCopy(t.renderer, back, nullptr, nullptr) != 0) {
            static bool logged = false;
            if (!logged)
                log("particles: the renderer refused an off-screen copy (%s)", SDL_GetError());
            logged = true;
        }
        SDL_RenderFlush(t.renderer);  // before the texture goes
    } else {
        static bool logged = false;
        if (!logged)
            log("particles: an off-screen picture could not be read back (%s)", SDL_GetError());
        logged = true;
    }
    if (back) SDL_DestroyTexture(back);
    if (copy) SDL_FreeSurface(copy);
}

// --- geometry -------------------------------------------------------------------------------

// Vertex and index buffers kept between frames, so that a steady frame allocates nothing.
struct Buffers {
    std::vector<SDL_Vertex> vertices;
    std::vector<TexturedQuad> quads;  // the same squares for the software filler
    std::vector<int> indices;

    void prepareQuads(size_t quads) {
        vertices.clear();
        indices.clear();
        vertices.reserve(quads * 4);
        indices.reserve(quads * 6);
    }
    // A square as two triangles; one that reaches past the bounds is cut to them.
    void addSquare(const SDL_Vertex (&v)[4], const DrawBounds& bounds) {
        if (bounds.contains(v[0].position) && bounds.contains(v[1].position) &&
            bounds.contains(v[2].position) && bounds.contains(v[3].position)) {
            const int base = static_cast<int>(vertices.size());
            vertices.insert(vertices.end(), v, v + 4);
            for (int i : {0, 1, 2, 2, 1, 3}) indices.push_back(base + i);
            return;
        }
        appendBounded(v[0], v[1], v[2], bounds, vertices, indices);
        appendBounded(v[2], v[1], v[3], bounds, vertices, indices);
    }
};

Buffers& buffers() {
    static Buffers shared;
    return shared;
}

}  // namespace

void drawParticleSystem(const ParticleSystem* system, const Affine& m, const DrawTarget& t) {
    const ParticleConfig* config = system->config();
    const auto& particles = system->particles();
    if (!config || particles.empty()) return;
    // Straight into a software target's pixels where that is possible: SDL's own triangle
    // filler works out every pixel's texel by division, ten times the cost.
    PixelTarget pixels;
    const bool straight = fillerPixels(t.surface, pixels);
    const bool direct = straight || (t.readBack && t.width > 0 && t.height > 0);
    const ParticlePicture picture = particlePicture(system, *config, t, direct);
    SDL_Texture* texture = picture.texture;
    if (!texture) return;
    const bool isDot = picture.isDot;

    const Blend blend = chooseBlend(config->blendFuncSource, config->blendFuncDestination);
    const SDL_BlendMode mode = applyBlend(texture, blend, system, *config);
    QuadBlend fill = QuadBlend::blend;
    const bool filled = direct && picture.texels && fillerBlend(mode, fill);
    // Only a stand-in mode needs the colour adjusted for a source factor that ignores alpha.
    const bool standIn = !blend.nearestIsExact && mode == blend.nearest;
    const bool foldAlpha = standIn && !blend.alphaWeightsColour;
    // Whether a particle of zero colour or zero alpha leaves the target as it is.
    const bool skipsInvisible = mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD;
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureColorMod(texture, 255, 255, 255);

    const float nodeAlpha = static_cast<float>(system->getOpacity()) / 255.0f * t.opacity;
    const Affine toNode = system->originsToNode();
    const float flip = system->yFlip();
    const float width = static_cast<float>(t.width), height = static_cast<float>(t.height);
    const bool cull = width > 0 && height > 0;
    const DrawBounds bounds = DrawBounds::around(t.width, t.height);

    // Texture coordinates stop a quarter texel short of the far edges: the software
    // renderer, sampling at exactly 1, would read the texel past the picture.
    float uMost = 1, vMost = 1;
    if (int w = 0, h = 0;
        !filled && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 && w > 0 && h > 0)
        uMost = 1 - 0.25f / static_cast<float>(w), vMost = 1 - 0.25f / static_cast<float>(h);
    Buffers& b = buffers();
    if (filled)
        b.quads.clear();
    else
        b.prepareQuads(particles.size());
    for (const auto& p : particles) {
        const float half = (isDot ? std::max(p.size, kSmallestDot) : p.size) / 2;
        if (!(half > 0)) continue;
        SDL_Color colour;
        if (foldAlpha && mode == SDL_BLENDMODE_ADD) {
            // The colour counts in full whatever the alpha: adding it unweighted is exact.
            colour = {toByte(p.color[0] * nodeAlpha), toByte(p.color[1] * nodeAlpha),
                      toByte(p.color[2] * nodeAlpha), 255};
            if (colour.r == 0 && colour.g == 0 && colour.b == 0) continue;
        } else if (foldAlpha) {
            // Alpha blending weights the colour by its alpha; dividing it out first gives the
            // colour in full, exactly so while colour <= alpha.
            const float a = p.color[3];
            if (!(a > 0) && skipsInvisible) continue;
            const float k = a > 0 ? 1 / a : 1;
            colour = {toByte(p.color[0] * k), toByte(p.color[1] * k), toByte(p.color[2] * k),
                      toByte(a * nodeAlpha)};
        } else {
            // Where the source factor ignores alpha, the node's opacity has to dim the colour.
            const float k = blend.alphaWeightsColour ? 1 : nodeAlpha;
            colour = {toByte(p.color[0] * k), toByte(p.color[1] * k), toByte(p.color[2] * k),
                      toByte(p.color[3] * nodeAlpha)};
            if (skipsInvisible && colour.a == 0) continue;
        }
        const Vec2 at = system->positionInNode(p, toNode);
        const float rad = p.rotation * kRadiansPerDegree;
        const float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        // Corners of a square turned clockwise by the rotation, mirrored when flipped.
        auto corner = [&](float dx, float dy) {
            return m.apply({at.x + dx * cs + dy * sn, at.y + flip * (-dx * sn + dy * cs)});
        };
        const Vec2 c0 = corner(-1, -1), c1 = corner(1, -1), c2 = corner(-1, 1), c3 = corner(1, 1);
        const bool finite = std::isfinite(c0.x) && std::isfinite(c0.y) && std::isfinite(c3.x) &&
                            std::isfinite(c3.y) && std::isfinite(c1.x) && std::isfinite(c1.y) &&
                            std::isfinite(c2.x) && std::isfinite(c2.y);
        if (!finite) continue;  // flown off to infinity
        if (cull) {
            const float x0 = std::min({c0.x, c1.x, c2.x, c3.x});
            const float x1 = std::max({c0.x, c1.x, c2.x, c3.x});
            const float y0 = std::min({c0.y, c1.y, c2.y, c3.y});
            const float y1 = std::max({c0.y, c1.y, c2.y, c3.y});
            if (x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height) continue;  // off the target
        }
        if (filled) {
            b.quads.push_back({c2.x, c2.y, c3.x - c2.x, c3.y - c2.y, c0.x - c2.x, c0.y - c2.y,
                               colour.r, colour.g, colour.b, colour.a});
            continue;
        }
        const SDL_Vertex square[4] = {{{c0.x, c0.y}, colour, {0, vMost}},
                                      {{c1.x, c1.y}, colour, {uMost, vMost}},
                                      {{c2.x, c2.y}, colour, {0, 0}},
                                      {{c3.x, c3.y}, colour, {uMost, 0}}};
        b.addSquare(square, bounds);
    }
    if (filled) {
        if (b.quads.empty()) return;
        if (!straight) return fillThroughCopy(t, *picture.texels, fill, b.quads);
        SDL_RenderFlush(t.renderer);  // what the renderer still owes lies under the particles
        fillQuads(pixels, *picture.texels, fill, b.quads.data(), b.quads.size());
        return;
    }
    if (b.indices.empty()) return;
    fillHeldQuads();  // what the filler holds lies below
    if (SDL_RenderGeometry(t.renderer, texture, b.vertices.data(),
                           static_cast<int>(b.vertices.size()), b.indices.data(),
                           static_cast<int>(b.indices.size())) != 0) {
        static std::unordered_set<std::string> logged;
        if (firstTimeFor(logged, system->file()))
            log("particle file \"%s\": the renderer refused its squares (%s)",
                system->file().c_str(), SDL_GetError());
    }
}

}  // namespace engine
