// Ties drawn attachments to atlas regions: page, texture coordinates and, for regions, the
// corners of the packed (possibly trimmed) picture in bone space.
#include <cmath>
#include <numbers>

#include "engine/core/skeleton/skeleton_data.h"

namespace engine {
namespace {

struct PageRect {
    float u1, v1, u2, v2;
};

PageRect pageRect(const AtlasRegion& r, const AtlasPage& page) {
    const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
    const bool turned = r.degrees == 90 || r.degrees == 270;
    const float w = static_cast<float>(turned ? r.height : r.width);
    const float h = static_cast<float>(turned ? r.width : r.height);
    return {r.x / pw, r.y / ph, (r.x + w) / pw, (r.y + h) / ph};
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

void bindRegion(Attachment& a, const AtlasRegion& region, const AtlasPage& page) {
    const PageRect rect = pageRect(region, page);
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

void bindMesh(Attachment& a, const AtlasRegion& region, const AtlasPage& page) {
    const PageRect rect = pageRect(region, page);
    a.pageUVs.resize(a.uvs.size());
    for (size_t i = 0; i + 1 < a.uvs.size(); i += 2)
        onPage(rect, region.degrees, a.uvs[i], a.uvs[i + 1], a.pageUVs[i], a.pageUVs[i + 1]);
}

}  // namespace

bool bindAtlas(SkeletonData& data, Atlas atlas, std::string& error) {
    data.atlas = std::move(atlas);
    for (const AtlasPage& page : data.atlas.pages) {
        if (page.width <= 0 || page.height <= 0) {
            error = "page \"" + page.file + "\" has no size";
            return false;
        }
    }
    for (const SkinData& skin : data.skins) {
        for (size_t slot = 0; slot < skin.slots.size(); ++slot) {
            for (const auto& [key, index] : skin.slots[slot]) {
                Attachment& a = data.attachments[index];
                if (a.kind != AttachmentKind::Region && a.kind != AttachmentKind::Mesh) continue;
                const AtlasRegion* region = data.atlas.find(a.path);
                if (!region) {
                    error = "skins." + skin.name + "." + data.slots[slot].name + "." + key +
                            ": no region \"" + a.path + "\" in the atlas";
                    return false;
                }
                const AtlasPage& page = data.atlas.pages[region->page];
                a.page = region->page;
                if (a.kind == AttachmentKind::Region)
                    bindRegion(a, *region, page);
                else
                    bindMesh(a, *region, page);
            }
        }
    }
    return true;
}

}  // namespace engine
