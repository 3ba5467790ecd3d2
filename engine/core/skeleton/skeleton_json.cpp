// The JSON skeleton reader: bones, slots, skins and attachments in the spellings of format
// versions 3.x and 4.x; animations are read in skeleton_json_animations.cpp.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/platform/art_budget.h"
#include "engine/core/skeleton/internal/json_reader.h"
#include "engine/core/skeleton/internal/skeleton_json_parts.h"
#include "engine/core/skeleton/skeleton_data.h"

namespace engine {
namespace {

using namespace json_read;

// Caps mesh vertices, the hull value and the vertexCount of bounding boxes and paths. Clipping
// polygons have their own limit, picked in readAttachment.
constexpr int kMostVertices = art_budget::kMeshVertices;

// "2001 is over the limit of 2000" for a count the budget bounds.
std::string overLimit(size_t count, double limit) {
    // The limit arrives as a double so that whole and fractional budgets share one helper. The
    // cast makes 2000.0 print as "2000", where std::to_string on the double would give
    // "2000.000000".
    return std::to_string(count) + " is over the limit of " +
           std::to_string(static_cast<long>(limit));
}

// Reads the leading digits only: "4.1.23" gives 4, while an empty string or one that starts with a
// letter gives 0. The parser asks just whether the result is at least 4, so an absent version is
// treated like 3.x.
int majorVersion(const std::string& version) {
    int major = 0;
    for (char c : version) {
        // A version number of many digits is no version this reader knows; stop before overflow.
        if (c < '0' || c > '9' || major > 100000) break;
        // The test above lets this run only while major is at most 100000, so the largest possible
        // result is 1000009, which fits an int.
        major = major * 10 + (c - '0');
    }
    return major;
}

// ---------------------------------------------------------------------------------------------
// Bones and slots

bool readBones(Reader& r, const json& doc, float scale, SkeletonData& out) {
    // Works in one pass in file order. A bone is entered in boneIndex at the end of its turn, so a
    // parent must already have been read: parent indices are always lower than the child's own,
    // and neither a cycle nor a bone that is its own parent can get in. A document without "bones"
    // is accepted and leaves the list empty.
    auto it = doc.find("bones");
    if (it == doc.end()) return true;
    if (!it->is_array()) return r.fail("bones", "expected a list");
    if (it->size() > static_cast<size_t>(art_budget::kBones))
        return r.fail("bones", overLimit(it->size(), art_budget::kBones));
    Scope list(r, "bones");
    for (size_t i = 0; i < it->size(); ++i) {
        const json& b = (*it)[i];
        Scope at(r, i);
        if (!b.is_object()) return r.fail("", "expected an object");
        BoneData bone;
        if (!r.string(b, "name", bone.name, "")) return false;
        if (bone.name.empty()) return r.fail("name", "missing");
        if (out.findBone(bone.name) >= 0) return r.fail("name", "bone \"" + bone.name + "\" twice");
        std::string parent;
        if (!r.string(b, "parent", parent, "")) return false;
        // An absent or empty parent leaves bone.parent at -1, which marks a root.
        if (!parent.empty()) {
            bone.parent = out.findBone(parent);
            if (bone.parent < 0)
                return r.fail("parent",
                              "unknown bone \"" + parent + "\" (or one that comes later)");
        }
        if (!r.number(b, "x", bone.x, 0) || !r.number(b, "y", bone.y, 0) ||
            !r.number(b, "rotation", bone.rotation, 0) || !r.number(b, "scaleX", bone.scaleX, 1) ||
            !r.number(b, "scaleY", bone.scaleY, 1) || !r.number(b, "shearX", bone.shearX, 0) ||
            !r.number(b, "shearY", bone.shearY, 0) || !r.number(b, "length", bone.length, 0))
            return false;
        // Only lengths take the file scale. At scale 0.5 an x of 40 becomes 20, while rotation,
        // shear and the bone's own scale factors stay as written.
        bone.x *= scale, bone.y *= scale, bone.length *= scale;
        // Copied because the bone is moved into the list before its name is entered in boneIndex.
        const std::string name = bone.name;
        std::string inherit;
        // Two spellings of the same setting; "inherit" wins if both are present. The chosen key is
        // also the one named in an error, and with neither key the mode is "normal".
        const char* inheritKey = b.contains("inherit") ? "inherit" : "transform";
        if (!r.string(b, inheritKey, inherit, "normal")) return false;
        static const std::pair<const char*, BoneInherit> kInherits[] = {
            {"normal", BoneInherit::Normal},
            {"onlyTranslation", BoneInherit::OnlyTranslation},
            {"noRotationOrReflection", BoneInherit::NoRotationOrReflection},
            {"noScale", BoneInherit::NoScale},
            {"noScaleOrReflection", BoneInherit::NoScaleOrReflection}};
        bool known = false;
        for (const auto& [name, mode] : kInherits)
            if (inherit == name) bone.inherit = mode, known = true;
        if (!known) return r.fail(inheritKey, "unknown mode \"" + inherit + "\"");
        out.bones.push_back(std::move(bone));
        // The bone is already in the list here, hence size minus one for its index.
        out.boneIndex.emplace(name, static_cast<int>(out.bones.size()) - 1);
    }
    return true;
}

bool readSlots(Reader& r, const json& doc, SkeletonData& out) {
    // Needs the bones to be read first, since a slot stores the index of its bone. The bone is
    // mandatory: an absent one reads as an empty name, which no bone can have because readBones
    // refuses empty names, so the lookup fails.
    auto it = doc.find("slots");
    if (it == doc.end()) return true;
    if (!it->is_array()) return r.fail("slots", "expected a list");
    if (it->size() > static_cast<size_t>(art_budget::kSlots))
        return r.fail("slots", overLimit(it->size(), art_budget::kSlots));
    Scope list(r, "slots");
    for (size_t i = 0; i < it->size(); ++i) {
        const json& s = (*it)[i];
        Scope at(r, i);
        if (!s.is_object()) return r.fail("", "expected an object");
        SlotData slot;
        std::string bone, blend;
        if (!r.string(s, "name", slot.name, "") || !r.string(s, "bone", bone, "") ||
            !r.string(s, "attachment", slot.attachment, "") ||
            !r.string(s, "blend", blend, "normal") || !r.color(s, "color", slot.color, true))
            return false;
        if (slot.name.empty()) return r.fail("name", "missing");
        if (out.findSlot(slot.name) >= 0) return r.fail("name", "slot \"" + slot.name + "\" twice");
        slot.bone = out.findBone(bone);
        if (slot.bone < 0) return r.fail("bone", "unknown bone \"" + bone + "\"");
        // Presence is kept in its own flag because black, the default dark color, is also a value
        // a file may state.
        if (s.contains("dark")) {
            slot.hasDark = true;
            if (!r.color(s, "dark", slot.dark, false)) return false;
        }
        static const std::pair<const char*, SkeletonBlend> kBlends[] = {
            {"normal", SkeletonBlend::Normal},
            {"additive", SkeletonBlend::Additive},
            {"multiply", SkeletonBlend::Multiply},
            {"screen", SkeletonBlend::Screen}};
        bool known = false;
        for (const auto& [name, mode] : kBlends)
            if (blend == name) slot.blend = mode, known = true;
        if (!known) return r.fail("blend", "unknown blend mode \"" + blend + "\"");
        // Entered before the push, so the current size is the index the slot is about to get, and
        // the name is copied before the slot is moved away.
        out.slotIndex.emplace(slot.name, static_cast<int>(out.slots.size()));
        out.slots.push_back(std::move(slot));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Skins and attachments

// Checks a weighted vertex list (count, then bone x y weight per influence) and scales it.
bool checkWeighted(Reader& r, std::vector<float>& v, int vertexCount, int boneCount, float scale) {
    // i walks the flat list while n counts vertices. A vertex with two influences takes 1 + 2 * 4
    // = 9 numbers: in 2, 0, 10, 0, 0.5, 1, -4, 0, 0.5 the influences start at 1 and 5 and i ends
    // at 9. At scale 2 the offsets 10 and -4 become 20 and -8; bone indices and weights are
    // untouched. Scaling happens in place during the check, so after a failure the list may be
    // partly scaled and must be dropped.
    size_t i = 0;
    for (int n = 0; n < vertexCount; ++n) {
        if (i >= v.size()) return r.fail("vertices", "too few weighted vertices");
        const float count = v[i];
        // The floor comparison refuses fractions and also NaN, which passes both range tests. The
        // upper bound keeps the cast to int below in range. A count of 0 is accepted.
        if (count < 0 || count > static_cast<float>(boneCount) || count != std::floor(count))
            return r.fail("vertices", "bad influence count");
        ++i;
        for (int k = 0; k < static_cast<int>(count); ++k, i += 4) {
            // Makes sure that all four numbers of the influence exist before any of them is
            // touched.
            if (i + 4 > v.size()) return r.fail("vertices", "too few weighted vertices");
            const float bone = v[i];
            if (bone < 0 || bone >= static_cast<float>(boneCount) || bone != std::floor(bone))
                return r.fail("vertices", "unknown bone index");
            v[i + 1] *= scale, v[i + 2] *= scale;
        }
    }
    // Leftover numbers mean that the list and the vertex count disagree, so the layout can't be
    // relied on even though the walk stayed in bounds.
    if (i != v.size()) return r.fail("vertices", "more numbers than the vertices need");
    return true;
}

// Vertices of a mesh, bounding box, clipping or path: unweighted when there are two numbers
// per vertex, weighted otherwise.
bool readVertices(Reader& r, const json& a, int vertexCount, int boneCount, float scale,
                  Attachment& out) {
    out.vertexCount = vertexCount;
    if (!r.numbers(a, "vertices", out.vertices, 1)) return false;
    // The length alone decides the layout. For 4 vertices, 8 numbers are plain x, y pairs; with at
    // least one influence per vertex a weighted list needs 20 or more, so the two don't collide.
    // Scaling waits until the layout is known, because a weighted list mixes offsets with counts,
    // bone indices and weights that must not change.
    if (out.vertices.size() == static_cast<size_t>(vertexCount) * 2) {
        for (float& v : out.vertices) v *= scale;
        return true;
    }
    out.weighted = true;
    return checkWeighted(r, out.vertices, vertexCount, boneCount, scale);
}

// A mesh or polygon no wider or taller than the budget: the extent of plain vertices, each
// influence's offset from its bone for weighted ones.
bool withinSide(Reader& r, const Attachment& a) {
    // Expects vertices that readVertices has accepted and scaled, so the limit applies to final
    // units rather than to the numbers in the file.
    const float side = art_budget::kAttachmentSide;
    if (a.weighted) {
        // Steps through the same layout as checkWeighted but without bounds checks; it relies on
        // that function having accepted the list.
        for (size_t i = 0; i < a.vertices.size();) {
            const auto count = static_cast<size_t>(a.vertices[i++]);
            for (size_t k = 0; k < count; ++k, i += 4)
                if (!(std::abs(a.vertices[i + 1]) <= side && std::abs(a.vertices[i + 2]) <= side))
                    return r.fail("vertices", "an offset over the limit of " +
                                                  std::to_string(static_cast<int>(side)));
        }
        return true;
    }
    float lo[2] = {0, 0}, hi[2] = {0, 0};
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        float& l = lo[i % 2];
        float& h = hi[i % 2];
        // The first vertex (i of 0 and 1) seeds both bounds, so the origin isn't counted in.
        // Vertices (100, 0) and (130, 20) measure 30 x 20, not 130 x 20.
        if (i < 2 || a.vertices[i] < l) l = a.vertices[i];
        if (i < 2 || a.vertices[i] > h) h = a.vertices[i];
    }
    // Written as a negated "<=" so that a NaN extent is refused too; a plain ">" would let it
    // pass.
    if (!(hi[0] - lo[0] <= side && hi[1] - lo[1] <= side))
        return r.fail("vertices", "a size of " + std::to_string(static_cast<long>(hi[0] - lo[0])) +
                                      " x " + std::to_string(static_cast<long>(hi[1] - lo[1])) +
                                      " is over the limit of " +
                                      std::to_string(static_cast<int>(side)));
    return true;
}

bool readAttachment(Reader& r, const json& a, const std::string& key, float scale,
                    const SkeletonData& data, Attachment& out) {
    // Fills one attachment according to its type, with lengths already scaled. Slots must have
    // been read before this, because a clipping attachment looks up its end slot, and bones too,
    // because weighted vertices are checked against the bone count.
    if (!a.is_object()) return r.fail("", "expected an object");
    std::string type, name;
    // The defaults chain, so the order of reads matters: the name falls back to the key and the
    // path to the name. Key "head" with name "images/head" and no path gives the path
    // "images/head".
    if (!r.string(a, "type", type, "region") || !r.string(a, "name", name, key) ||
        !r.string(a, "path", out.path, name) || !r.color(a, "color", out.color, true))
        return false;
    // Lookups go by the key within the skin; the "name" entry of the file serves only as the
    // default for the path.
    out.name = key;
    const int bones = static_cast<int>(data.bones.size());
    if (type == "region") {
        out.kind = AttachmentKind::Region;
        if (!r.number(a, "x", out.x, 0) || !r.number(a, "y", out.y, 0) ||
            !r.number(a, "rotation", out.rotation, 0) || !r.number(a, "scaleX", out.scaleX, 1) ||
            !r.number(a, "scaleY", out.scaleY, 1) || !r.number(a, "width", out.width, 32) ||
            !r.number(a, "height", out.height, 32))
            return false;
        out.x *= scale, out.y *= scale, out.width *= scale, out.height *= scale;
        // Compares the magnitude because a negative width is accepted, and does so after scaling.
        if (!(std::abs(out.width) <= art_budget::kAttachmentSide))
            return r.fail("width", overLimit(static_cast<size_t>(std::abs(out.width)),
                                             art_budget::kAttachmentSide));
        if (!(std::abs(out.height) <= art_budget::kAttachmentSide))
            return r.fail("height", overLimit(static_cast<size_t>(std::abs(out.height)),
                                              art_budget::kAttachmentSide));
        return true;
    }
    if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
        out.kind = AttachmentKind::Mesh;
        if (!r.numbers(a, "uvs", out.uvs, 1)) return false;
        if (out.uvs.size() % 2 != 0) return r.fail("uvs", "odd count");
        // A mesh states no vertex count of its own; it follows from the uvs, so 8 numbers mean 4
        // vertices. It has to be known before the vertices are read, since it decides whether they
        // are weighted.
        const size_t count = out.uvs.size() / 2;
        if (count > kMostVertices)
            return r.fail("uvs", overLimit(count, kMostVertices) + " vertices");
        if (!readVertices(r, a, static_cast<int>(count), bones, scale, out) || !withinSide(r, out))
            return false;
        std::vector<float> triangles;
        if (!r.numbers(a, "triangles", triangles, 1)) return false;
        if (triangles.size() % 3 != 0)
            return r.fail("triangles", "not a whole number of triangles");
        // Indices arrive as floats and are narrowed only after the check. With 4 vertices, 3
        // passes while 4, -1 and 1.5 are refused.
        for (float t : triangles) {
            if (t < 0 || t >= static_cast<float>(count) || t != std::floor(t))
                return r.fail("triangles", "index out of range");
            out.triangles.push_back(static_cast<uint16_t>(t));
        }
        return r.integer(a, "hull", out.hull, 0, 0, kMostVertices);
    }
    if (type == "linkedmesh") {
        // Only the link is noted here. The mesh may live in a skin that hasn't been read yet, so
        // vertices, uvs and triangles are filled in by resolveLinkedMeshes after the last skin.
        out.kind = AttachmentKind::Mesh;
        out.linked = true;
        return r.string(a, "parent", out.parentMesh, "") && r.string(a, "skin", out.parentSkin, "");
    }
    if (type == "boundingbox" || type == "clipping" || type == "path") {
        out.kind = type == "boundingbox" ? AttachmentKind::BoundingBox
                   : type == "clipping"  ? AttachmentKind::Clipping
                                         : AttachmentKind::Path;
        int count = 0;
        std::string end;
        // The range is left wide on purpose of the message: a count over the budget is then
        // reported below together with its limit.
        if (!r.integer(a, "vertexCount", count, 0, 0, std::numeric_limits<int>::max()) ||
            !r.string(a, "end", end, ""))
            return false;
        const int most =
            out.kind == AttachmentKind::Clipping ? art_budget::kClipVertices : kMostVertices;
        if (count > most) return r.fail("vertexCount", overLimit(static_cast<size_t>(count), most));
        // Slots can't have empty names, so an absent "end" finds nothing and gives -1, as does a
        // name that no slot has.
        out.endSlot = data.findSlot(end);
        // Only clipping polygons are held to the side limit here; bounding boxes and paths are
        // limited by vertex count alone.
        return readVertices(r, a, count, bones, scale, out) &&
               (out.kind != AttachmentKind::Clipping || withinSide(r, out));
    }
    if (type == "point") {
        out.kind = AttachmentKind::Point;
        if (!r.number(a, "x", out.x, 0) || !r.number(a, "y", out.y, 0) ||
            !r.number(a, "rotation", out.rotation, 0))
            return false;
        out.x *= scale, out.y *= scale;
        return true;
    }
    return r.fail("type", "unknown attachment type \"" + type + "\"");
}

// One skin's attachments: {slot: {attachment: {...}}}.
bool readSkinAttachments(Reader& r, const json& slots, const std::string& skinName, float scale,
                         SkeletonData& out) {
    if (!slots.is_object()) return r.fail("", "expected an object");
    SkinData skin;
    skin.name = skinName;
    // Sized to the slot list so that a slot without attachments has an empty map. findAttachment
    // and resolveLinkedMeshes index this vector by slot number without a further check, so slots
    // must be complete before skins are read.
    skin.slots.resize(out.slots.size());
    for (const auto& [slotName, attachments] : slots.items()) {
        Scope s(r, slotName);
        const int slot = out.findSlot(slotName);
        if (slot < 0) return r.fail("", "unknown slot \"" + slotName + "\"");
        if (!attachments.is_object()) return r.fail("", "expected an object");
        for (const auto& [key, a] : attachments.items()) {
            Scope k(r, key);
            // The budget covers all skins together, since they share one attachment list. It is
            // checked before the attachment is read, so nothing is built past the limit.
            if (out.attachments.size() >= static_cast<size_t>(art_budget::kAttachments))
                return r.fail("", "attachments: " + overLimit(out.attachments.size() + 1,
                                                              art_budget::kAttachments));
            Attachment attachment;
            if (!readAttachment(r, a, key, scale, out, attachment)) return false;
            // The index is the size before the push below; the two lines must stay in this order.
            skin.slots[slot][key] = static_cast<int>(out.attachments.size());
            out.attachments.push_back(std::move(attachment));
        }
    }
    out.skins.push_back(std::move(skin));
    return true;
}

bool readSkins(Reader& r, const json& doc, float scale, SkeletonData& out) {
    // Both layouts end in readSkinAttachments, which appends one skin per call, so indices into
    // out.skins follow the order in which they are visited.
    auto it = doc.find("skins");
    if (it == doc.end()) return true;
    Scope skins(r, "skins");
    if (it->is_object()) {  // up to 3.7: {name: {slot: {...}}}
        for (const auto& [name, slots] : it->items()) {
            Scope s(r, name);
            if (!readSkinAttachments(r, slots, name, scale, out)) return false;
        }
    } else if (it->is_array()) {  // from 3.8: [{name, attachments}]
        for (size_t i = 0; i < it->size(); ++i) {
            const json& skin = (*it)[i];
            Scope s(r, i);
            if (!skin.is_object()) return r.fail("", "expected an object");
            std::string name;
            if (!r.string(skin, "name", name, "")) return false;
            const json* attachments = r.object(skin, "attachments");
            // Asked before a null pointer is taken to mean "no attachments", so that a failed read
            // isn't turned into an empty skin.
            if (!r.ok()) return false;
            // A skin without attachments is still added, with an empty map for every slot.
            static const json kNone = json::object();
            Scope a(r, "attachments");
            if (!readSkinAttachments(r, attachments ? *attachments : kNone, name, scale, out))
                return false;
        }
    } else {
        return r.fail("", "expected an object or a list");
    }
    // Starts from the first skin and lets one named "default" override it: skins "a", "default",
    // "b" give 1. If several carry that name, the last one wins.
    out.activeSkin = out.skins.empty() ? -1 : 0;
    for (size_t i = 0; i < out.skins.size(); ++i)
        if (out.skins[i].name == "default") out.activeSkin = static_cast<int>(i);
    return true;
}

// Linked meshes take the vertices, uvs and triangles of the mesh they name.
bool resolveLinkedMeshes(Reader& r, SkeletonData& out) {
    // Runs once all skins are read, so a link may point to a skin that comes later in the file.
    // The attachment list doesn't grow here, which keeps the references and pointers into it
    // valid.
    for (const SkinData& skin : out.skins) {
        for (size_t slot = 0; slot < skin.slots.size(); ++slot) {
            for (const auto& [key, index] : skin.slots[slot]) {
                Attachment& a = out.attachments[index];
                if (!a.linked) continue;
                Scope s(r, "skins");
                Scope n(r, skin.name + "." + out.slots[slot].name + "." + key);
                const SkinData* from = &skin;
                if (!a.parentSkin.empty()) {
                    // Cleared first so that an unknown skin name ends in the error below instead
                    // of falling back to the mesh's own skin. Without a skin name the active skin
                    // is searched.
                    from = nullptr;
                    for (const SkinData& other : out.skins)
                        if (other.name == a.parentSkin) from = &other;
                } else if (out.activeSkin >= 0) {
                    from = &out.skins[out.activeSkin];
                }
                const Attachment* parent = nullptr;
                if (from) {
                    // The parent is looked for in the same slot as the linked mesh, whichever skin
                    // it comes from.
                    auto it = from->slots[slot].find(a.parentMesh);
                    if (it != from->slots[slot].end()) parent = &out.attachments[it->second];
                }
                // A linked mesh can't be a parent. The linked flag stays set after the copy, so
                // chains and self-links are refused whatever order the meshes are visited in.
                if (!parent || parent->kind != AttachmentKind::Mesh || parent->linked)
                    return r.fail("parent", "no mesh \"" + a.parentMesh + "\" to link to");
                // These are copies, so later changes to the parent don't reach this mesh. Its own
                // name, path and color are kept, which lets it show another atlas region on the
                // same shape.
                a.vertexCount = parent->vertexCount;
                a.weighted = parent->weighted;
                a.vertices = parent->vertices;
                a.uvs = parent->uvs;
                a.triangles = parent->triangles;
                a.hull = parent->hull;
            }
        }
    }
    return true;
}

}  // namespace

int Attachment::drawnVertices() const {
    // A page of -1 means not bound to the atlas, so nothing is drawn, even for a region or a mesh
    // with vertices.
    if (page < 0) return 0;
    return kind == AttachmentKind::Region ? 4 : kind == AttachmentKind::Mesh ? vertexCount : 0;
}

int Attachment::posedVertices() const {
    // A clipping polygon needs no page, but below three corners it encloses nothing; it then falls
    // through to drawnVertices, which gives 0 for this kind.
    return kind == AttachmentKind::Clipping && vertexCount >= 3 ? vertexCount : drawnVertices();
}

int SkeletonData::findBone(std::string_view name) const {
    // The maps use std::less<>, so a string_view is looked up without building a std::string.
    auto it = boneIndex.find(name);
    return it == boneIndex.end() ? -1 : it->second;
}

int SkeletonData::findSlot(std::string_view name) const {
    auto it = slotIndex.find(name);
    return it == slotIndex.end() ? -1 : it->second;
}

const AnimationData* SkeletonData::findAnimation(std::string_view name) const {
    // Scans the clips in order and returns the first match. The pointer refers into the clips
    // vector, so it lasts only as long as that vector is neither changed nor replaced.
    for (const auto& a : clips)
        if (a.name == name) return &a;
    return nullptr;
}

int SkeletonData::findAttachment(int slot, std::string_view name) const {
    // The bound is taken from the slot list; the skin's vector has the same length because
    // readSkinAttachments sized it so. Only the active skin is searched, with no fallback to
    // another.
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return -1;
    auto lookIn = [&](const SkinData& skin) {
        auto it = skin.slots[slot].find(name);
        return it == skin.slots[slot].end() ? -1 : it->second;
    };
    if (activeSkin >= 0)
        if (int found = lookIn(skins[activeSkin]); found >= 0) return found;
    return -1;
}

// Checks the scale and the nesting, parses the text, then runs the section readers in the order in
// which they depend on one another. Their failures collect in one Reader, whose message becomes
// `error`. Whatever `out` held before is lost except its two file names.
bool parseSkeletonJson(std::string_view text, float scale, SkeletonData& out, std::string& error) {
    // Saved because the reset below would wipe them; they come from the caller, not from the JSON.
    const std::string files[2] = {out.skeletonFile, out.atlasFile};
    out = SkeletonData{};
    out.skeletonFile = files[0], out.atlasFile = files[1];
    out.scale = scale;
    error.clear();
    if (!std::isfinite(scale) || scale <= 0 || scale > 1000) {
        error = "bad scale";
        return false;
    }
    size_t at = 0;
    // Runs over the raw text, so a document that is nested too deeply never reaches the JSON
    // library.
    if (!nestingWithin(text, kDeepestNesting, at)) {
        error = "nested deeper than " + std::to_string(kDeepestNesting) + " levels at byte " +
                std::to_string(at);
        return false;
    }
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        // The library's message without its "[json.exception...] " tag.
        const std::string_view what = e.what();
        // The tag ends just before the first space, so the backward search from there finds its "]
        // " and ignores brackets later in the message. In "[json.exception.x.1] parse error" the
        // space is at 20, the match at 19, and the text from 21 on is kept. Without a match the
        // whole message is used.
        const size_t tag = what.rfind("] ", what.find(' '));
        error = what.substr(tag == std::string_view::npos ? 0 : tag + 2);
        return false;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    Reader r;
    if (const json* skeleton = r.object(doc, "skeleton")) {
        Scope s(r, "skeleton");
        float w = 0, h = 0;
        if (!r.string(*skeleton, "spine", out.version, "") || !r.number(*skeleton, "width", w, 0) ||
            !r.number(*skeleton, "height", h, 0)) {
            error = r.error;
            return false;
        }
        // Negative sizes count as 0; a width of 200 at scale 0.5 gives 100.
        out.size = {std::max(0.0f, w) * scale, std::max(0.0f, h) * scale};
    }
    const bool v4 = majorVersion(out.version) >= 4;
    if (const json* events = r.object(doc, "events"))
        for (const auto& [name, e] : events->items()) out.eventNames.push_back(name);
    // The chain stops at the first failure, and its order is required: slots name bones, skins
    // name slots, linked meshes need all skins, and animations come last. The leading r.ok()
    // catches a failed read of "skeleton" or "events", which the null tests above pass over.
    if (!r.ok() || !readBones(r, doc, scale, out) || !readSlots(r, doc, out) ||
        !readSkins(r, doc, scale, out) || !resolveLinkedMeshes(r, out) ||
        !readAnimations(r, doc, scale, v4, out)) {
        error = r.error;
        // A failure in these sections must not leave half a skeleton behind, so everything but the
        // file names goes back to defaults, the scale included.
        const std::string keep[2] = {out.skeletonFile, out.atlasFile};
        out = SkeletonData{};
        out.skeletonFile = keep[0], out.atlasFile = keep[1];
        return false;
    }
    return true;
}

}  // namespace engine
