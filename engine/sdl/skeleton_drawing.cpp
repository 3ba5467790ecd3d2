#include "engine/sdl/skeleton_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/platform/log.h"
#include "engine/core/skeleton/internal/skeleton_pose.h"
#include "engine/sdl/geometry_bounds.h"
#include "engine/sdl/skeleton_clipping.h"

namespace engine {
namespace {

Uint8 toByte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

SDL_BlendMode screenBlend() {
    return SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlBlend(SkeletonBlend blend) {
    switch (blend) {
        case SkeletonBlend::Additive:
            return SDL_BLENDMODE_ADD;
        case SkeletonBlend::Multiply:
            return SDL_BLENDMODE_MUL;
        case SkeletonBlend::Screen:
            return screenBlend();
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// The filler's mode for a slot's blending; screen as the software renderer draws it, added.
QuadBlend fillerBlend(SkeletonBlend blend) {
    switch (blend) {
        case SkeletonBlend::Additive:
        case SkeletonBlend::Screen:
            return QuadBlend::add;
        case SkeletonBlend::Multiply:
            return QuadBlend::multiply;
        default:
            return QuadBlend::blend;
    }
}

// Triangles of one texture and blending, sent in one call, or filled straight into the
// software renderer's frame when its pixels and the page's texels are at hand. The buffers
// keep their capacity from frame to frame, so a steady frame allocates nothing.
struct Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<TexturedTriangle> triangles;
    const Texels* texels = nullptr;  // the page's, when kept in memory
    SDL_Texture* texture = nullptr;
    SkeletonBlend blend = SkeletonBlend::Normal;
    const std::string* file = nullptr;  // the skeleton's, for a refusal's log line

    void flush(const DrawTarget& t) {
        PixelTarget pixels;
        if (!indices.empty() && texels && fillerPixels(t.surface, pixels)) {
            SDL_RenderFlush(t.renderer);  // what the renderer still owes lies below
            fill(pixels, *texels);
        } else if (!indices.empty() && texture) {
            fillHeldQuads();  // what the filler holds lies below
            SDL_Renderer* renderer = t.renderer;
            // Renderers without a custom mode (the software one) draw screen as additive.
            if (SDL_SetTextureBlendMode(texture, sdlBlend(blend)) != 0)
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
            SDL_SetTextureAlphaMod(texture, 255);
            if (SDL_RenderGeometry(renderer, texture, vertices.data(),
                                   static_cast<int>(vertices.size()), indices.data(),
                                   static_cast<int>(indices.size())) != 0)
                refused();
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
        vertices.clear();
        indices.clear();
    }

    void fill(const PixelTarget& pixels, const Texels& texels) {
        triangles.clear();
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            TexturedTriangle& tri = triangles.emplace_back();
            for (int k = 0; k < 3; ++k) {
                const SDL_Vertex& v = vertices[static_cast<size_t>(indices[i + k])];
                tri.x[k] = v.position.x, tri.y[k] = v.position.y;
                tri.u[k] = v.tex_coord.x, tri.v[k] = v.tex_coord.y;
            }
            const SDL_Color& c = vertices[static_cast<size_t>(indices[i])].color;
            tri.r = c.r, tri.g = c.g, tri.b = c.b, tri.a = c.a;
        }
        fillTriangles(pixels, texels, fillerBlend(blend), triangles.data(), triangles.size());
    }

    // One line per skeleton file whose triangles the renderer turned down.
    void refused() const {
        static std::unordered_set<std::string> logged;
        const std::string& name = file ? *file : std::string();
        if (!logged.contains(name)) {
            logged.insert(name);
            log("skeleton \"%s\": the renderer refused its triangles (%s)", name.c_str(),
                SDL_GetError());
        }
    }
};

Batch& sharedBatch() {
    static Batch batch;
    return batch;
}

// Wholly off the target (or not a number at all): nothing to draw.
bool offTarget(const Rect& pixels, const DrawTarget& t) {
    return !(pixels.maxX() >= 0 && pixels.maxY() >= 0 &&
             pixels.minX() <= static_cast<float>(t.width) &&
             pixels.minY() <= static_cast<float>(t.height));
}

PolygonClip& sharedClip() {
    static PolygonClip clip;
    return clip;
}

// A clipping attachment starts clipping the slots after it, up to its end slot; a drawn one
// adds its triangles to the batch.
void drawSlot(const SkeletonPose& pose, int slot, const Affine& m, const DrawTarget& t, float alpha,
              const DrawBounds& bounds, Batch& batch, PolygonClip& clip, int& clipEnd) {
    const SkeletonData* data = pose.data();
    const SlotPose& s = pose.slots()[slot];
    if (s.attachment < 0) return;
    int count = 0;
    const float* world = pose.vertices(slot, count);
    if (!world) return;
    const Attachment& a = data->attachments[s.attachment];
    if (a.kind == AttachmentKind::Clipping) {
        static std::vector<Vec2> points;
        points.clear();
        for (int k = 0; k < count; ++k) points.push_back(m.apply({world[k * 2], world[k * 2 + 1]}));
        clipEnd = clip.begin(points.data(), count, a.clipTriangles) ? a.endSlot : -1;
        return;
    }
    const AtlasPage& page = data->atlas.pages[a.page];
    const TextureCache::Picture& picture =
        t.textures->page(page.path, page.premultiplied, t.surface != nullptr);
    SDL_Texture* texture = picture.texture;
    if (!texture) return;
    const SDL_Color color{toByte(s.color.r * a.color.r), toByte(s.color.g * a.color.g),
                          toByte(s.color.b * a.color.b), toByte(s.color.a * a.color.a * alpha)};
    if (color.a == 0) return;
    const SkeletonBlend blend = data->slots[slot].blend;
    if (texture != batch.texture || blend != batch.blend) {
        batch.flush(t);
        batch.texels = picture.texels;
        batch.texture = texture;
        batch.blend = blend;
    }
    auto vertex = [&](int k) {
        const Vec2 p = m.apply({world[k * 2], world[k * 2 + 1]});
        return SDL_Vertex{{p.x, p.y}, color, {a.pageUVs[k * 2], a.pageUVs[k * 2 + 1]}};
    };
    static constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    const uint16_t* triangles = a.kind == AttachmentKind::Region ? kQuad : a.triangles.data();
    const size_t corners = a.kind == AttachmentKind::Region ? 6 : a.triangles.size();
    if (clip.active()) {
        SDL_Vertex part[7];
        for (size_t i = 0; i + 2 < corners; i += 3) {
            const int n = cutToBounds(vertex(triangles[i]), vertex(triangles[i + 1]),
                                      vertex(triangles[i + 2]), bounds, part);
            for (int k = 1; k + 1 < n; ++k)
                clip.clip(part[0], part[k], part[k + 1], batch.vertices, batch.indices);
        }
        return;
    }
    // As the file has it when every vertex lies within the bounds (the usual case), else
    // triangle by triangle, cut to them.
    const int base = static_cast<int>(batch.vertices.size());
    bool within = true;
    for (int k = 0; k < count; ++k) {
        batch.vertices.push_back(vertex(k));
        within = within && bounds.contains(batch.vertices.back().position);
    }
    if (within) {
        for (size_t i = 0; i < corners; ++i) batch.indices.push_back(base + triangles[i]);
        return;
    }
    batch.vertices.resize(static_cast<size_t>(base));
    for (size_t i = 0; i + 2 < corners; i += 3)
        appendBounded(vertex(triangles[i]), vertex(triangles[i + 1]), vertex(triangles[i + 2]),
                      bounds, batch.vertices, batch.indices);
}

}  // namespace

void drawSkeletonNode(const SkeletonAnimation* skeleton, const Affine& m, const DrawTarget& t) {
    const SkeletonPose& pose = skeleton->pose();
    const SkeletonData* data = pose.data();
    if (!data || !data->loaded || !pose.hasBounds()) return;
    if (offTarget(m.applyToRect(pose.bounds()), t)) return;  // parked far away, for one
    const float alpha = static_cast<float>(skeleton->getOpacity()) / 255.0f * t.opacity;
    if (alpha <= 0) return;
    Batch& batch = sharedBatch();
    batch.texture = nullptr;
    batch.texels = nullptr;
    batch.file = &data->skeletonFile;
    PolygonClip& clip = sharedClip();
    clip.end();
    int clipEnd = -1;
    const DrawBounds bounds = DrawBounds::around(t.width, t.height);
    for (int slot : pose.drawOrder()) {
        drawSlot(pose, slot, m, t, alpha, bounds, batch, clip, clipEnd);
        if (clip.active() && slot == clipEnd) clip.end();
    }
    batch.flush(t);
    clip.end();
}

}  // namespace engine
