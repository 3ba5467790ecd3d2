#include "engine/sdl/node_drawing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/progress.h"
#include "engine/core/skeleton/skeleton.h"
#include "engine/sdl/particle_drawing.h"
#include "engine/sdl/skeleton_drawing.h"

namespace engine {
namespace {

// unit * 255 rounded half away from zero, as lround would, without a call for every node:
// for a float of at most 255, adding a half in double is exact.
Uint8 toByte(float unit) {
    if (!(unit > 0)) return 0;  // not a number too
    if (unit >= 1) return 255;
    return static_cast<Uint8>(static_cast<int>(static_cast<double>(unit * 255.0f) + 0.5));
}

SDL_Color rgba(float r, float g, float b, float a) {
    return {toByte(r), toByte(g), toByte(b), toByte(a)};
}

// Triangles collected in target pixels, sent to the renderer in one call. Take the shared one
// (sharedMesh) so its buffers are reused from frame to frame.
class Mesh {
  public:
    void add(Vec2 p, SDL_Color c, float u = 0, float v = 0) {
        vertices_.push_back({{p.x, p.y}, c, {u, v}});
    }
    // Two triangles over the four corners, given bottom-left, bottom-right, top-left, top-right.
    void quad(const Vec2 (&corners)[4], SDL_Color c, float u0, float vBottom, float u1,
              float vTop) {
        const int base = static_cast<int>(vertices_.size());
        add(corners[0], c, u0, vBottom);
        add(corners[1], c, u1, vBottom);
        add(corners[2], c, u0, vTop);
        add(corners[3], c, u1, vTop);
        for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
    }
    void triangle(Vec2 a, Vec2 b, Vec2 c, SDL_Color color) {
        const int base = static_cast<int>(vertices_.size());
        add(a, color);
        add(b, color);
        add(c, color);
        for (int i : {0, 1, 2}) indices_.push_back(base + i);
    }
    void draw(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend) {
        if (indices_.empty()) return;
        fillHeldQuads();  // what the filler holds lies below
        if (texture) {
            SDL_SetTextureBlendMode(texture, blend);
            SDL_SetTextureAlphaMod(texture, 255);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, blend);
        }
        SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        vertices_.clear();
        indices_.clear();
    }

  private:
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// Drawing is single-threaded and every mesh is drawn before the next one is begun.
Mesh& sharedMesh() {
    static Mesh mesh;
    return mesh;
}

// A rectangle of node space, mapped corner by corner (exact for any affine transform).
void rectCorners(const Affine& m, const Rect& r, Vec2 (&out)[4]) {
    out[0] = m.apply({r.minX(), r.minY()});
    out[1] = m.apply({r.maxX(), r.minY()});
    out[2] = m.apply({r.minX(), r.maxY()});
    out[3] = m.apply({r.maxX(), r.maxY()});
}

// No rotation or shear: the picture is a plain (possibly mirrored) rectangle on the target.
bool isAxisAligned(const Affine& m) {
    constexpr float kEpsilon = 1e-5f;
    return std::abs(m.b) < kEpsilon && std::abs(m.c) < kEpsilon;
}

// A rectangle of node space under an axis-aligned mapping as a straight copy, which SDL's
// software renderer does many times faster than triangles. `source` is in texture pixels.
void copyAxisAligned(const DrawTarget& t, const TextureCache::Picture& picture, const Affine& m,
                     const Rect& r, SDL_FRect source, Uint8 alpha, bool mirrored) {
    SDL_Texture* texture = picture.texture;
    fillHeldQuads();  // what the filler holds lies below
    const Vec2 p0 = m.apply({r.minX(), r.minY()}), p1 = m.apply({r.maxX(), r.maxY()});
    SDL_FRect dest{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x),
                   std::abs(p1.y - p0.y)};
    const float width = static_cast<float>(t.width), height = static_cast<float>(t.height);
    if (dest.w <= 0 || dest.h <= 0 || dest.x >= width || dest.y >= height || dest.x + dest.w <= 0 ||
        dest.y + dest.h <= 0)
        return;  // off the target (parked nodes, for one)
    const bool flipX = (m.a < 0) != mirrored;
    const bool flipY = m.d > 0;  // design y grows upwards, pixel rows downwards
    if (t.clipCopies) {
        // The software renderer copies a picture that sticks out of the target through a
        // temporary picture of its whole size; cut it to the target first.
        auto cut = [](float at, float size, float limit, float from, float span, bool flip,
                      float& outAt, float& outSize, float& outFrom, float& outSpan) {
            const float lo = std::max(at, 0.0f), hi = std::min(at + size, limit);
            float f0 = (lo - at) / size, f1 = (hi - at) / size;
            if (flip) std::tie(f0, f1) = std::pair(1 - f1, 1 - f0);
            outAt = lo, outSize = hi - lo;
            outFrom = from + span * f0, outSpan = span * (f1 - f0);
        };
        cut(dest.x, dest.w, width, source.x, source.w, flipX, dest.x, dest.w, source.x, source.w);
        cut(dest.y, dest.h, height, source.y, source.h, flipY, dest.y, dest.h, source.y, source.h);
    }
    const SDL_Rect texels{static_cast<int>(std::lround(source.x)),
                          static_cast<int>(std::lround(source.y)),
                          std::max(1, static_cast<int>(std::lround(source.w))),
                          std::max(1, static_cast<int>(std::lround(source.h)))};
    // An opaque picture at full opacity covers what is below exactly: a plain copy is the
    // same picture, without the cost of blending.
    const bool cover = picture.opaque && alpha == SDL_ALPHA_OPAQUE;
    SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alpha);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // The software renderer mirrors through a slow general path, so plain copies avoid it.
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(t.renderer, texture, &texels, &dest);
    } else {
        SDL_RenderCopyExF(t.renderer, texture, &texels, &dest, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

// A rectangle of node space (`part` of the picture, in fractions of it, top down) filled
// straight into the frame's pixels, when they can be written and the picture's texels are
// at hand; false when the renderer has to draw it. Exact rectangles for unturned, unscaled
// copies; an opaque picture at full opacity replaces what is below.
bool fillPicture(const DrawTarget& t, const TextureCache::Picture& picture, const Affine& m,
                 const Rect& r, const SDL_FRect& part, Uint8 alpha, bool mirrored) {
    PixelTarget pixels;
    if (!picture.texels || !fillerPixels(t.surface, pixels)) return false;
    Vec2 c[4];  // bottom left, bottom right, top left, top right
    rectCorners(m, r, c);
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    if (!(x1 > 0 && y1 > 0 && x0 < static_cast<float>(pixels.width) &&
          y0 < static_cast<float>(pixels.height)))
        return true;  // off the frame (parked nodes, for one)
    const Vec2 origin = mirrored ? c[3] : c[2];
    const Vec2 across = (mirrored ? c[2] : c[3]) - origin;
    const Vec2 down = (mirrored ? c[1] : c[0]) - origin;
    const TexturedQuad quad{
        origin.x, origin.y, across.x, across.y, down.x, down.y,          255,
        255,      255,      alpha,    part.x,   part.y, part.x + part.w, part.y + part.h};
    const bool cover = picture.opaque && alpha == SDL_ALPHA_OPAQUE;
    SDL_RenderFlush(t.renderer);  // what the renderer still owes lies below
    fillQuads(pixels, *picture.texels, cover ? QuadBlend::copy : QuadBlend::blend, &quad, 1);
    return true;
}

SDL_FRect wholeTexture(const TextureCache::Picture& picture) {
    return {0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)};
}

float nodeAlpha(const Node* node, const DrawTarget& t) {
    return static_cast<float>(node->getOpacity()) / 255.0f * t.opacity;
}

void drawSprite(const Sprite* sprite, const Affine& m, const DrawTarget& t) {
    const Size size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const TextureCache::Picture& picture = t.textures->pictureFor(
        *sprite, [sprite]() -> const std::string& { return sprite->getTexture(); },
        t.surface != nullptr);
    SDL_Texture* texture = picture.texture;
    if (!texture) return;
    if (fillPicture(t, picture, m, {0, 0, size.width, size.height}, {0, 0, 1, 1},
                    toByte(nodeAlpha(sprite, t)), sprite->isFlippedX()))
        return;
    if (isAxisAligned(m))
        return copyAxisAligned(t, picture, m, {0, 0, size.width, size.height},
                               wholeTexture(picture), toByte(nodeAlpha(sprite, t)),
                               sprite->isFlippedX());
    Vec2 corners[4];
    rectCorners(m, {0, 0, size.width, size.height}, corners);
    float u0 = 0, u1 = 1;
    if (sprite->isFlippedX()) std::swap(u0, u1);
    Mesh& mesh = sharedMesh();
    mesh.quad(corners, rgba(1, 1, 1, nodeAlpha(sprite, t)), u0, 1, u1, 0);
    mesh.draw(t.renderer, texture, SDL_BLENDMODE_BLEND);
}

// Only the filled part of the picture, with the matching part of the texture.
void drawProgress(const ProgressTimer* bar, const Affine& m, const DrawTarget& t) {
    const Size size = bar->getContentSize();
    const Rect filled = bar->filledRect();
    if (size.width <= 0 || size.height <= 0 || filled.size.width <= 0 || filled.size.height <= 0)
        return;
    const TextureCache::Picture& picture = t.textures->pictureFor(
        *bar, [bar] { return bar->picture(); }, t.surface != nullptr);
    SDL_Texture* texture = picture.texture;
    if (!texture) return;
    const SDL_FRect filledPart{filled.minX() / size.width, 1 - filled.maxY() / size.height,
                               filled.size.width / size.width, filled.size.height / size.height};
    if (fillPicture(t, picture, m, filled, filledPart, toByte(nodeAlpha(bar, t)), false)) return;
    if (isAxisAligned(m)) {
        const SDL_FRect all = wholeTexture(picture);
        const float kx = all.w / size.width, ky = all.h / size.height;
        const SDL_FRect part{filled.minX() * kx, (size.height - filled.maxY()) * ky,
                             filled.size.width * kx, filled.size.height * ky};
        return copyAxisAligned(t, picture, m, filled, part, toByte(nodeAlpha(bar, t)), false);
    }
    Vec2 corners[4];
    rectCorners(m, filled, corners);
    Mesh& mesh = sharedMesh();
    mesh.quad(corners, rgba(1, 1, 1, nodeAlpha(bar, t)), filled.minX() / size.width,
              1 - filled.minY() / size.height, filled.maxX() / size.width,
              1 - filled.maxY() / size.height);
    mesh.draw(t.renderer, texture, SDL_BLENDMODE_BLEND);
}

// --- dispatch by kind: a node's kind is found out once, then kept on the node ---
// A new kind of node that draws: a value here, a line in kindOf, a case in drawNode.
enum class Kind : uint8_t { Unknown = 0, Nothing, Sprite, Progress, Particles, Skeleton };

Kind kindOf(Node* node) {
    if (dynamic_cast<ParticleSystem*>(node)) return Kind::Particles;
    if (dynamic_cast<ProgressTimer*>(node)) return Kind::Progress;
    if (dynamic_cast<SkeletonAnimation*>(node)) return Kind::Skeleton;
    if (dynamic_cast<Sprite*>(node)) return Kind::Sprite;
    return Kind::Nothing;
}

void drawNode(Node* node, const Affine& m, const DrawTarget& t) {
    uint8_t& memo = node->drawMemo().kind;
    if (memo == 0) memo = static_cast<uint8_t>(kindOf(node));
    switch (static_cast<Kind>(memo)) {
        case Kind::Sprite:
            return drawSprite(static_cast<Sprite*>(node), m, t);
        case Kind::Progress:
            return drawProgress(static_cast<ProgressTimer*>(node), m, t);
        case Kind::Particles:
            return drawParticleSystem(static_cast<ParticleSystem*>(node), m, t);
        case Kind::Skeleton:
            return drawSkeletonNode(static_cast<SkeletonAnimation*>(node), m, t);
        case Kind::Unknown:
        case Kind::Nothing:
            return;
    }
}

// The same order as Node::visitInDrawOrder, but an invisible node ends the walk below it.
void walk(Node* node, const Affine& parentToPixels, const DrawTarget& t) {
    if (!node->isVisible()) return;
    const Affine m = parentToPixels * node->nodeToParentTransform();
    const auto& kids = node->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], m, t);
    drawNode(node, m, t);
    for (; i < kids.size(); ++i) walk(kids[i], m, t);
}

}  // namespace

bool fillerPixels(SDL_Surface* surface, PixelTarget& out) {
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface)) return false;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    out = {static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h};
    return true;
}

Affine stretchDesignOver(Size design, int pixelWidth, int pixelHeight) {
    const float sx = design.width > 0 ? static_cast<float>(pixelWidth) / design.width : 1;
    const float sy = design.height > 0 ? static_cast<float>(pixelHeight) / design.height : 1;
    return {sx, 0, 0, -sy, 0, static_cast<float>(pixelHeight)};
}

void drawTree(Node* root, const DrawTarget& target) {
    if (!root || !target.renderer || !target.textures) return;
    Affine parent = target.designToPixels;
    if (const Node* p = root->getParent()) parent = parent * p->nodeToWorldTransform();
    walk(root, parent, target);
}

}  // namespace engine
