// Ties drawn attachments to atlas regions: page, texture coordinates and, for regions, the
// corners of the packed (possibly trimmed) picture in bone space.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/platform/art_budget.h"
#include "engine/core/skeleton/internal/polygon_triangles.h"
#include "engine/core/skeleton/skeleton_data.h"

namespace engine {
namespace {

struct PageRect {
    float u1, v1, u2, v2;
};

// The region's rectangle on its page in texture coordinates, cut to the page: a renderer
// refuses coordinates outside it. `cut` says whether anything had to go.
PageRect pageRect(const AtlasRegion& r, const AtlasPage& page, bool& cut) {
    const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
    const bool turned = r.degrees == 90 || r.degrees == 270;
    const float w = static_cast<float>(turned ? r.height : r.width);
    const float h = static_cast<float>(turned ? r.width : r.height);
    const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const PageRect asWritten{x0 / pw, y0 / ph, (x0 + w) / pw, (y0 + h) / ph};
    const PageRect onPage{
        std::clamp(asWritten.u1, 0.0f, 1.0f), std::clamp(asWritten.v1, 0.0f, 1.0f),
        std::clamp(asWritten.u2, 0.0f, 1.0f), std::clamp(asWritten.v2, 0.0f, 1.0f)};
    cut = onPage.u1 != asWritten.u1 || onPage.v1 != asWritten.v1 || onPage.u2 != asWritten.u2 ||
          onPage.v2 != asWritten.v2;
    return onPage;
}

// A point (u, v) of the region's upright picture (v down) on the page, for a picture packed
// turned clockwise by `degrees`.
void onPage(const PageRect& p, int degrees, float u, float v, float& outU, float& outV) {
    float pu = u, pv = v;
    switch (degrees) {
        case 90:
            pu = 1 - v, pv = u;
            break;
        case 180:
            pu = 1 - u, pv = 1 - v;
            break;
        case 270:
            pu = v, pv = 1 - u;
            break;
        default:
            break;
    }
    outU = p.u1 + pu * (p.u2 - p.u1);
    outV = p.v1 + pv * (p.v2 - p.v1);
}

// Binding notes what it cut, for the loader's one line.
void note(std::string& warning, int& notes, const std::string& what) {
    if (notes++ == 0) warning = what;
}

void bindRegion(Attachment& a, const AtlasRegion& region, const AtlasPage& page, bool& cut) {
    const PageRect rect = pageRect(region, page, cut);
    // Corners bottom-left, top-left, top-right, bottom-right of the upright picture.
    static constexpr float kCornerUV[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    a.pageUVs.resize(8);
    for (int i = 0; i < 4; ++i)
        onPage(rect, region.degrees, kCornerUV[i][0], kCornerUV[i][1], a.pageUVs[i * 2],
               a.pageUVs[i * 2 + 1]);
    // The packed part of a trimmed picture sits at its offset inside the original rectangle.
    const float ow = region.originalWidth > 0 ? region.originalWidth : float(region.width);
    const float oh = region.originalHeight > 0 ? region.originalHeight : float(region.height);
    const float kx = ow > 0 ? a.width / ow : 1, ky = oh > 0 ? a.height / oh : 1;
    const float x0 = (-a.width / 2 + region.offsetX * kx) * a.scaleX;
    const float y0 = (-a.height / 2 + region.offsetY * ky) * a.scaleY;
    const float x1 = x0 + static_cast<float>(region.width) * kx * a.scaleX;
    const float y1 = y0 + static_cast<float>(region.height) * ky * a.scaleY;
    const float rad = a.rotation * std::numbers::pi_v<float> / 180;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float local[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    for (int i = 0; i < 4; ++i) {
        a.corners[i * 2] = a.x + cs * local[i][0] - sn * local[i][1];
        a.corners[i * 2 + 1] = a.y + sn * local[i][0] + cs * local[i][1];
    }
}

// Mesh uvs lie in 0..1 of their region; ones outside are cut to its edge.
void bindMesh(Attachment& a, const AtlasRegion& region, const AtlasPage& page, bool& cut,
              bool& uvsCut) {
    const PageRect rect = pageRect(region, page, cut);
    a.pageUVs.resize(a.uvs.size());
    uvsCut = false;
    for (size_t i = 0; i + 1 < a.uvs.size(); i += 2) {
        const float u = std::clamp(a.uvs[i], 0.0f, 1.0f), v = std::clamp(a.uvs[i + 1], 0.0f, 1.0f);
        uvsCut = uvsCut || u != a.uvs[i] || v != a.uvs[i + 1];
        onPage(rect, region.degrees, u, v, a.pageUVs[i], a.pageUVs[i + 1]);
    }
}

// A clipping polygon's triangles, cut once from its setup vertices (a weighted polygon from
// its influences' offsets: good enough for the outline, which is all a cut needs).
void cutClipping(Attachment& a) {
    std::vector<float> outline;
    if (a.weighted) {
        for (size_t i = 0; i < a.vertices.size();) {
            const auto count = static_cast<size_t>(a.vertices[i++]);
            float x = 0, y = 0;
            for (size_t k = 0; k < count; ++k, i += 4)
                x += a.vertices[i + 1] * a.vertices[i + 3],
                    y += a.vertices[i + 2] * a.vertices[i + 3];
            outline.insert(outline.end(), {x, y});
        }
    } else {
        outline = a.vertices;
    }
    a.clipTriangles = cutIntoTriangles(outline.data(), static_cast<int>(outline.size() / 2));
}

// Texture coordinates of 1 would name the texel just past the page: a software renderer
// that samples there reads outside the picture. A quarter texel short of it looks the same.
void keepOffTheFarEdges(Attachment& a, const AtlasPage& page) {
    const float most[2] = {1 - 0.25f / static_cast<float>(page.width),
                           1 - 0.25f / static_cast<float>(page.height)};
    for (size_t i = 0; i < a.pageUVs.size(); ++i)
        a.pageUVs[i] = std::min(a.pageUVs[i], most[i % 2]);
}

// Whether any of the region lies on its page.
bool hasArea(const AtlasRegion& r, const AtlasPage& page) {
    bool cut = false;
    const PageRect on = pageRect(r, page, cut);
    return on.u2 > on.u1 && on.v2 > on.v1;
}

}  // namespace

bool bindAtlas(SkeletonData& data, Atlas atlas, std::string& error) {
    data.atlas = std::move(atlas);
    data.bindWarning.clear();
    int notes = 0;
    for (const AtlasPage& page : data.atlas.pages) {
        if (page.width <= 0 || page.height <= 0) {
            error = "page \"" + page.file + "\" has no size";
            return false;
        }
    }
    for (Attachment& a : data.attachments)
        if (a.kind == AttachmentKind::Clipping) cutClipping(a);
    for (const SkinData& skin : data.skins) {
        for (size_t slot = 0; slot < skin.slots.size(); ++slot) {
            for (const auto& [key, index] : skin.slots[slot]) {
                Attachment& a = data.attachments[index];
                if (a.kind != AttachmentKind::Region && a.kind != AttachmentKind::Mesh) continue;
                if (a.page >= 0) continue;  // bound through another skin
                const AtlasRegion* region = data.atlas.find(a.path);
                if (!region) {
                    error = "skins." + skin.name + "." + data.slots[slot].name + "." + key +
                            ": no region \"" + a.path + "\" in the atlas";
                    return false;
                }
                const AtlasPage& page = data.atlas.pages[region->page];
                a.page = region->page;
                bool cut = false, uvsCut = false;
                if (a.kind == AttachmentKind::Region)
                    bindRegion(a, *region, page, cut);
                else
                    bindMesh(a, *region, page, cut, uvsCut);
                keepOffTheFarEdges(a, page);
                if (!hasArea(*region, page)) {
                    a.page = -1;  // nothing of it is on the page: not drawn
                    note(data.bindWarning, notes,
                         "region \"" + region->name + "\" lies outside its page \"" + page.file +
                             "\"; not drawn");
                } else if (cut)
                    note(data.bindWarning, notes,
                         "region \"" + region->name + "\" reaches outside its page \"" + page.file +
                             "\" (" + std::to_string(page.width) + " x " +
                             std::to_string(page.height) + "); drawn cut to the page");
                if (uvsCut)
                    note(data.bindWarning, notes,
                         "skins." + skin.name + "." + data.slots[slot].name + "." + key +
                             ".uvs: outside 0..1; drawn cut to the region");
            }
        }
    }
    if (notes > 1) data.bindWarning += " (and " + std::to_string(notes - 1) + " more)";
    // The pose keeps room for the largest attachment each slot can show.
    size_t shown = 0;
    if (data.activeSkin >= 0)
        for (const auto& slot : data.skins[data.activeSkin].slots) {
            int most = 0;
            for (const auto& [name, index] : slot)
                most = std::max(most, data.attachments[index].posedVertices());
            shown += static_cast<size_t>(most);
        }
    if (shown > static_cast<size_t>(art_budget::kDrawnVertices)) {
        error = "the attachments shown at once have " + std::to_string(shown) +
                " vertices, over the limit of " + std::to_string(art_budget::kDrawnVertices);
        return false;
    }
    return true;
}

}  // namespace engine
