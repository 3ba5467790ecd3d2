// The JSON skeleton reader: bones, slots, skins and attachments, animations with their curves,
// in the spellings of format versions 3.x and 4.x.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/skeleton_data.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr int kDeepestNesting = 64;     // real files nest about eight levels
// Also keeps whole numbers exact: a float holds integers up to 16777216 without rounding, so the
// counts and indices that arrive through Reader::numbers survive the conversion.
constexpr float kLargestNumber = 1e7f;  // coordinates, times and colours stay far below
// With at most 65535 vertices the highest index is 65534, which fits the uint16_t that triangles
// are stored in.
constexpr int kMostVertices = 65535;

// Rejects nesting deeper than the bound before the JSON parser sees the text, so no part of
// reading (or freeing) a document goes deep.
bool nestingWithin(std::string_view text, int limit, size_t& at) {
    // Counts brackets in one pass without recursion. With a limit of 64 the 64th open bracket
    // passes, and the 65th stops the scan with its byte offset in `at`.
    int depth = 0;
    // Brackets inside strings are text and must not count, so the scan tracks whether it is within
    // quotes.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                at = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Walks the document keeping the key path for messages; the first failure wins.
class Reader {
  public:
    // Doubles as the failure flag: ok() means empty. Messages passed to fail() must therefore not
    // be empty.
    std::string error;
    bool ok() const { return error.empty(); }

    // Appends to the key path for the lifetime of the scope.
    class Scope {
      public:
        // Remembers the path's length before appending and cuts back to it at the end. Scopes must
        // end in reverse order of creation, which local variables do. "bones", index 3 and the
        // failing key "parent" print as bones[3].parent.
        Scope(Reader& r, std::string_view key) : r_(r), size_(r.path_.size()) {
            if (!r.path_.empty()) r.path_ += '.';
            r.path_ += key;
        }
        Scope(Reader& r, size_t index) : r_(r), size_(r.path_.size()) {
            r.path_ += '[' + std::to_string(index) + ']';
        }
        ~Scope() { r_.path_.resize(size_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        // The scope refers to its reader without owning it, so it must not outlive it; copying is
        // disabled because a second destructor would cut the path again.
        Reader& r_;
        size_t size_;
    };

    bool fail(std::string_view key, std::string_view what) {
        // Keeps the first message: a later failure, often a consequence of the first, does not
        // replace it.
        if (!ok()) return false;
        error = path_;
        if (!key.empty()) {
            if (!error.empty()) error += '.';
            error += key;
        }
        if (!error.empty()) error += ": ";
        error += what;
        // Returns false in both cases, so a caller can report and give up in one statement: return
        // r.fail(...).
        return false;
    }

    bool number(const json& v, std::string_view key, float& out) {
        if (!v.is_number()) return fail(key, "expected a number");
        // Checked as a double before narrowing, so a value too large for a float is refused and
        // not turned into infinity. On failure `out` keeps its former value.
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::abs(d) > kLargestNumber)
            return fail(key, "number out of range");
        out = static_cast<float>(d);
        return true;
    }
    // obj[key] as a number, or `fallback` when the key is absent.
    bool number(const json& obj, const char* key, float& out, float fallback) {
        auto it = obj.find(key);
        // An explicit null counts as absent, as it does in string() and object().
        if (it == obj.end() || it->is_null()) {
            out = fallback;
            return true;
        }
        return number(*it, key, out);
    }
    bool integer(const json& obj, const char* key, int& out, int fallback, int lo, int hi) {
        auto it = obj.find(key);
        // Just a missing key gives the fallback here; a null is refused as not a whole number,
        // unlike in number(). The fallback itself is not checked against lo and hi.
        if (it == obj.end()) {
            out = fallback;
            return true;
        }
        // Tests the JSON type, not the value, so 3.0 is refused although it is whole.
        if (!it->is_number_integer() && !it->is_number_unsigned())
            return fail(key, "expected a whole number");
        const auto v = it->get<int64_t>();
        if (v < lo || v > hi) return fail(key, "number out of range");
        out = static_cast<int>(v);
        return true;
    }
    bool string(const json& obj, const char* key, std::string& out, std::string_view fallback) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            out = fallback;
            return true;
        }
        if (!it->is_string()) return fail(key, "expected a string");
        out = it->get<std::string>();
        return true;
    }
    bool boolean(const json& obj, const char* key, bool& out, bool fallback) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = fallback;
            return true;
        }
        if (!it->is_boolean()) return fail(key, "expected true or false");
        out = it->get<bool>();
        return true;
    }
    // obj[key] as "rrggbb" or "rrggbbaa".
    bool color(const json& obj, const char* key, SkeletonColor& out, bool withAlpha) {
        auto it = obj.find(key);
        // An absent colour is no error and leaves `out` alone, so the caller's default stands.
        // Callers that require a colour must test for the key themselves, as readColorTimeline
        // does.
        if (it == obj.end()) return true;
        if (!it->is_string()) return fail(key, "expected a colour");
        const std::string& s = it->get_ref<const std::string&>();
        if (s.size() != 6 && s.size() != 8) return fail(key, "colour is not rrggbb[aa]");
        // Starts from the current colour, so with six digits the fourth component is simply not
        // overwritten.
        float c[4] = {out.r, out.g, out.b, out.a};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int v = 0;
            for (int k = 0; k < 2; ++k) {
                const char h = s[i * 2 + k];
                const int d = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
                if (d < 0) return fail(key, "colour is not hexadecimal");
                // Two digits make one byte: "80" is 8 * 16 + 0 = 128, stored as 128 / 255, about
                // 0.502.
                v = v * 16 + d;
            }
            c[i] = static_cast<float>(v) / 255.0f;
        }
        // Alpha is taken just when the caller wants it and eight digits are present. With
        // withAlpha false the last two digits are still checked for being hexadecimal, then
        // dropped.
        out = {c[0], c[1], c[2], withAlpha && s.size() == 8 ? c[3] : out.a};
        return true;
    }
    // obj[key] as an array of numbers (absent: empty).
    bool numbers(const json& obj, const char* key, std::vector<float>& out, float scale) {
        // Cleared before the lookup, so an absent key gives an empty list even when `out` held
        // numbers before.
        out.clear();
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_array()) return fail(key, "expected an array of numbers");
        out.reserve(it->size());
        // Puts the key on the path, so a bad element is reported by name and index.
        Scope s(*this, key);
        for (size_t i = 0; i < it->size(); ++i) {
            float v = 0;
            if (!number((*it)[i], "[" + std::to_string(i) + "]", v)) return false;
            out.push_back(v * scale);
        }
        return true;
    }
    const json* object(const json& obj, const char* key) {
        // Null means absent or of the wrong type, and just the second records an error. A caller
        // that must tell them apart checks ok() afterwards. The pointer refers into the document
        // and is valid while that is unchanged.
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        if (!it->is_object()) {
            fail(key, "expected an object");
            return nullptr;
        }
        return &*it;
    }

  private:
    std::string path_;
};

using Scope = Reader::Scope;

// Reads the leading digits: "3.8.95" gives 3 and "4.1" gives 4. A text that does not start with a
// digit gives 0, which parseSkeletonJson treats like 3.x.
int majorVersion(const std::string& version) {
    int major = 0;
    for (char c : version) {
        if (c < '0' || c > '9') break;
        major = major * 10 + (c - '0');
    }
    return major;
}

// ---------------------------------------------------------------------------------------------
// Bones and slots

bool readBones(Reader& r, const json& doc, float scale, SkeletonData& out) {
    auto it = doc.find("bones");
    if (it == doc.end()) return true;
    if (!it->is_array()) return r.fail("bones", "expected a list");
    Scope list(r, "bones");
    for (size_t i = 0; i < it->size(); ++i) {
        const json& b = (*it)[i];
        Scope at(r, i);
        if (!b.is_object()) return r.fail("", "expected an object");
        BoneData bone;
        if (!r.string(b, "name", bone.name, "")) return false;
        if (bone.name.empty()) return r.fail("name", "missing");
        // Bones are referred to by name throughout the document, so a duplicate would make
        // findBone's first match ambiguous.
        if (out.findBone(bone.name) >= 0) return r.fail("name", "bone \"" + bone.name + "\" twice");
        std::string parent;
        if (!r.string(b, "parent", parent, "")) return false;
        if (!parent.empty()) {
            // The parent is looked up among the bones already read, so a parent's index is lower
            // than its child's. One forward pass over `bones` therefore meets parents first. A
            // bone without "parent" keeps BoneData's default.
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
        // Just lengths follow the scale; angles, shear and scale factors do not. At scale 0.5 a
        // bone at x 100 with length 40 is stored at 50 with 20.
        bone.x *= scale, bone.y *= scale, bone.length *= scale;
        std::string inherit;
        // The mode has two spellings; "inherit" wins when both are there. The chosen key is kept
        // because the error message below names it.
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
        // An unknown mode is refused rather than read as "normal", which would pose the bone
        // wrongly without a message.
        if (!known) return r.fail(inheritKey, "unknown mode \"" + inherit + "\"");
        out.bones.push_back(std::move(bone));
    }
    return true;
}

// Runs after readBones, since a slot stores its bone as an index. The position in this list
// becomes the slot's index, which skins, timelines and draw-order keys use.
bool readSlots(Reader& r, const json& doc, SkeletonData& out) {
    auto it = doc.find("slots");
    if (it == doc.end()) return true;
    if (!it->is_array()) return r.fail("slots", "expected a list");
    Scope list(r, "slots");
    for (size_t i = 0; i < it->size(); ++i) {
        const json& s = (*it)[i];
        Scope at(r, i);
        if (!s.is_object()) return r.fail("", "expected an object");
        SlotData slot;
        std::string bone, blend;
        // The attachment is kept as a name, because skins are read later and there is no index to
        // store yet.
        if (!r.string(s, "name", slot.name, "") || !r.string(s, "bone", bone, "") ||
            !r.string(s, "attachment", slot.attachment, "") ||
            !r.string(s, "blend", blend, "normal") || !r.color(s, "color", slot.color, true))
            return false;
        if (slot.name.empty()) return r.fail("name", "missing");
        if (out.findSlot(slot.name) >= 0) return r.fail("name", "slot \"" + slot.name + "\" twice");
        slot.bone = out.findBone(bone);
        // "bone" is required: when it is missing, the empty name is looked up, and it matches
        // nothing because readBones refuses unnamed bones.
        if (slot.bone < 0) return r.fail("bone", "unknown bone \"" + bone + "\"");
        if (s.contains("dark")) {
            // The flag records that a dark colour was given, since the colour value alone could
            // not tell black from absent. The dark colour's own alpha is not read.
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
        out.slots.push_back(std::move(slot));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Skins and attachments

// Checks a weighted vertex list (count, then bone x y weight per influence) and scales it.
bool checkWeighted(Reader& r, std::vector<float>& v, int vertexCount, int boneCount, float scale) {
    // `i` walks a list of variable-length records. A vertex with two influences is 2, bone, x, y,
    // weight, bone, x, y, weight: i goes 0, 1, 5, 9.
    size_t i = 0;
    for (int n = 0; n < vertexCount; ++n) {
        if (i >= v.size()) return r.fail("vertices", "too few weighted vertices");
        const float count = v[i];
        // Checked before the cast to int below. A count of 0 is accepted and takes one number; a
        // count above the number of bones is refused.
        if (count < 0 || count > static_cast<float>(boneCount) || count != std::floor(count))
            return r.fail("vertices", "bad influence count");
        ++i;
        for (int k = 0; k < static_cast<int>(count); ++k, i += 4) {
            // Makes sure the whole group of four is there before reading or scaling it.
            if (i + 4 > v.size()) return r.fail("vertices", "too few weighted vertices");
            const float bone = v[i];
            if (bone < 0 || bone >= static_cast<float>(boneCount) || bone != std::floor(bone))
                return r.fail("vertices", "unknown bone index");
            // x and y are lengths and follow the scale; the bone index before them and the weight
            // after them must stay as they are.
            v[i + 1] *= scale, v[i + 2] *= scale;
        }
    }
    // The list has to end exactly after the last vertex. Leftovers mean that the vertex count and
    // the list do not belong together.
    if (i != v.size()) return r.fail("vertices", "more numbers than the vertices need");
    return true;
}

// Vertices of a mesh, bounding box, clipping or path: unweighted when there are two numbers
// per vertex, weighted otherwise.
bool readVertices(Reader& r, const json& a, int vertexCount, int boneCount, float scale,
                  Attachment& out) {
    out.vertexCount = vertexCount;
    // Read with scale 1, because at this point the numbers may include counts, bone indices and
    // weights, which scaling would ruin.
    if (!r.numbers(a, "vertices", out.vertices, 1)) return false;
    // The size tells the two forms apart: four vertices take 8 numbers unweighted, but 20 when
    // each hangs on one bone, as such a vertex needs 1 + 4 numbers. Two empty lists count as
    // unweighted.
    if (out.vertices.size() == static_cast<size_t>(vertexCount) * 2) {
        for (float& v : out.vertices) v *= scale;
        return true;
    }
    out.weighted = true;
    return checkWeighted(r, out.vertices, vertexCount, boneCount, scale);
}

bool readAttachment(Reader& r, const json& a, const std::string& key, float scale,
                    const SkeletonData& data, Attachment& out) {
    if (!a.is_object()) return r.fail("", "expected an object");
    std::string type, name;
    // The order matters: "name" falls back to the attachment's key and "path" falls back to that
    // name, so `name` must be filled before "path" is read. A missing "type" means a region.
    if (!r.string(a, "type", type, "region") || !r.string(a, "name", name, key) ||
        !r.string(a, "path", out.path, name) || !r.color(a, "color", out.color, true))
        return false;
    // Stored under its key in the skin, not under "name", because keys are what slots and
    // timelines look up.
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
        return true;
    }
    if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
        out.kind = AttachmentKind::Mesh;
        if (!r.numbers(a, "uvs", out.uvs, 1)) return false;
        if (out.uvs.size() % 2 != 0) return r.fail("uvs", "odd count");
        // A mesh does not state its vertex count; it follows from the uvs, two per vertex. So uvs
        // come first, then vertices, then the triangles checked against the count.
        const size_t count = out.uvs.size() / 2;
        if (count > kMostVertices) return r.fail("uvs", "too many vertices");
        if (!readVertices(r, a, static_cast<int>(count), bones, scale, out)) return false;
        std::vector<float> triangles;
        if (!r.numbers(a, "triangles", triangles, 1)) return false;
        if (triangles.size() % 3 != 0)
            return r.fail("triangles", "not a whole number of triangles");
        for (float t : triangles) {
            // Indices were read as floats, so wholeness and range are checked before the narrowing
            // cast. With four vertices the valid indices are 0 to 3.
            if (t < 0 || t >= static_cast<float>(count) || t != std::floor(t))
                return r.fail("triangles", "index out of range");
            out.triangles.push_back(static_cast<uint16_t>(t));
        }
        return r.integer(a, "hull", out.hull, 0, 0, kMostVertices);
    }
    if (type == "linkedmesh") {
        out.kind = AttachmentKind::Mesh;
        // Just the names are kept now: the mesh linked to may come later or in another skin, so
        // resolveLinkedMeshes fills in the geometry once the skins are read.
        out.linked = true;
        return r.string(a, "parent", out.parentMesh, "") && r.string(a, "skin", out.parentSkin, "");
    }
    if (type == "boundingbox" || type == "clipping" || type == "path") {
        out.kind = type == "boundingbox" ? AttachmentKind::BoundingBox
                   : type == "clipping"  ? AttachmentKind::Clipping
                                         : AttachmentKind::Path;
        // These shapes have no uvs, so the count must come from "vertexCount"; if it is absent it
        // is 0, and a non-empty "vertices" then fails in checkWeighted as having too many numbers.
        int count = 0;
        if (!r.integer(a, "vertexCount", count, 0, 0, kMostVertices) ||
            !r.string(a, "end", out.endSlot, ""))
            return false;
        return readVertices(r, a, count, bones, scale, out);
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
    // One map per slot, by slot index, even for slots this skin does not mention. findAttachment
    // and resolveLinkedMeshes index by slot without a further check, so slots must be complete
    // before skins.
    skin.slots.resize(out.slots.size());
    for (const auto& [slotName, attachments] : slots.items()) {
        Scope s(r, slotName);
        const int slot = out.findSlot(slotName);
        if (slot < 0) return r.fail("", "unknown slot \"" + slotName + "\"");
        if (!attachments.is_object()) return r.fail("", "expected an object");
        for (const auto& [key, a] : attachments.items()) {
            Scope k(r, key);
            Attachment attachment;
            if (!readAttachment(r, a, key, scale, out, attachment)) return false;
            // Skins hold indices into the shared `attachments` list, taken just before the push.
            // An index stays right while the list grows, where a pointer would not.
            skin.slots[slot][key] = static_cast<int>(out.attachments.size());
            out.attachments.push_back(std::move(attachment));
        }
    }
    out.skins.push_back(std::move(skin));
    return true;
}

bool readSkins(Reader& r, const json& doc, float scale, SkeletonData& out) {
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
            if (!r.ok()) return false;
            // A skin without attachments still becomes a SkinData with empty maps, so its name can
            // be found. The shared empty object stands in for the absent one.
            static const json kNone = json::object();
            Scope a(r, "attachments");
            if (!readSkinAttachments(r, attachments ? *attachments : kNone, name, scale, out))
                return false;
        }
    } else {
        return r.fail("", "expected an object or a list");
    }
    // Without a skin named "default" the first one read is active, and -1 means there are none. In
    // the object form the first is the lowest name, as nlohmann::json keeps keys sorted.
    out.activeSkin = out.skins.empty() ? -1 : 0;
    for (size_t i = 0; i < out.skins.size(); ++i)
        if (out.skins[i].name == "default") out.activeSkin = static_cast<int>(i);
    return true;
}

// Linked meshes take the vertices, uvs and triangles of the mesh they name.
bool resolveLinkedMeshes(Reader& r, SkeletonData& out) {
    for (const SkinData& skin : out.skins) {
        for (size_t slot = 0; slot < skin.slots.size(); ++slot) {
            for (const auto& [key, index] : skin.slots[slot]) {
                // Holding references and pointers into `attachments` and `skins` is fine here,
                // because neither list changes size during this pass.
                Attachment& a = out.attachments[index];
                if (!a.linked) continue;
                Scope s(r, "skins");
                Scope n(r, skin.name + "." + out.slots[slot].name + "." + key);
                const SkinData* from = &skin;
                // The skin to search is the one named by "skin". Without a name it is the active
                // skin, not the one the linked mesh is in. An unknown name leaves `from` null and
                // fails below.
                if (!a.parentSkin.empty()) {
                    from = nullptr;
                    for (const SkinData& other : out.skins)
                        if (other.name == a.parentSkin) from = &other;
                } else if (out.activeSkin >= 0) {
                    from = &out.skins[out.activeSkin];
                }
                const Attachment* parent = nullptr;
                if (from) {
                    // Searches the same slot in the other skin; a mesh of that name under a
                    // different slot is not found.
                    auto it = from->slots[slot].find(a.parentMesh);
                    if (it != from->slots[slot].end()) parent = &out.attachments[it->second];
                }
                // A parent that is itself linked is refused. That rules out cycles, such as a mesh
                // naming itself, and makes the result independent of the order in which meshes are
                // visited.
                if (!parent || parent->kind != AttachmentKind::Mesh || parent->linked)
                    return r.fail("parent", "no mesh \"" + a.parentMesh + "\" to link to");
                // The geometry is copied, so both attachments own theirs. Name, path and colour
                // stay those of the linked mesh.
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

// ---------------------------------------------------------------------------------------------
// Animations

// The curve of one key: "stepped", a 3.x number with "c2".."c4", a 3.x array of four numbers
// (all on the 0..1 square), or a 4.x array of four absolute numbers per channel.
bool readCurve(Reader& r, const json& key, int channels, bool absolute, CurveSegment* out) {
    auto it = key.find("curve");
    // No "curve" means no change: the segments keep the defaults that the caller's resize gave
    // them.
    if (it == key.end()) return true;
    if (it->is_string()) {
        if (it->get_ref<const std::string&>() != "stepped")
            return r.fail("curve", "unknown curve \"" + it->get<std::string>() + "\"");
        for (int c = 0; c < channels; ++c) out[c].kind = CurveSegment::Stepped;
        return true;
    }
    float p[4] = {0, 0, 1, 1};
    if (it->is_number()) {
        // The number form spreads the four values over sibling keys of the key object. "curve":
        // 0.3 with "c3": 0.7 gives 0.3, 0, 0.7, 1.
        if (!r.number(*it, "curve", p[0]) || !r.number(key, "c2", p[1], 0) ||
            !r.number(key, "c3", p[2], 1) || !r.number(key, "c4", p[3], 1))
            return false;
        for (int c = 0; c < channels; ++c) out[c] = {CurveSegment::Bezier, p[0], p[1], p[2], p[3]};
        return true;
    }
    if (!it->is_array()) return r.fail("curve", "expected \"stepped\", a number or an array");
    // Two channels of an absolute curve need 8 numbers, where a unit-square curve needs 4 shared
    // by both. The size is checked up front because the loop below indexes the array directly.
    const size_t need = absolute ? 4 * static_cast<size_t>(channels) : 4;
    if (it->size() < need)
        return r.fail("curve", "expected " + std::to_string(need) + " numbers, found " +
                                   std::to_string(it->size()));
    Scope s(r, "curve");
    for (int c = 0; c < channels; ++c) {
        const size_t base = absolute ? 4 * static_cast<size_t>(c) : 0;
        for (int k = 0; k < 4; ++k)
            if (!r.number((*it)[base + k], "[" + std::to_string(base + k) + "]", p[k]))
                return false;
        out[c] = {CurveSegment::Bezier, p[0], p[1], p[2], p[3]};
    }
    return true;
}

// 3.x curves are on the unit square of each segment; 4.x already absolute. Either way the
// control points' times are kept inside the segment so the curve stays a function of time.
void finishCurves(Timeline& t, bool absolute) {
    const size_t keys = t.times.size();
    // Works on pairs of neighbours, so a timeline with one key or none is left untouched.
    for (size_t k = 0; k + 1 < keys; ++k) {
        const float t0 = t.times[k], t1 = t.times[k + 1];
        for (int c = 0; c < t.channels; ++c) {
            CurveSegment& s = t.curves[k * t.channels + c];
            if (s.kind != CurveSegment::Bezier) continue;
            const float v0 = t.values[k * t.channels + c], v1 = t.values[(k + 1) * t.channels + c];
            if (!absolute) {
                // Unit-square points become times and values. From time 2 to 4 and value 0 to 90,
                // a point at (0.5, 0.1) becomes time 3 and value 9. A falling segment works too,
                // since v1 - v0 is then negative.
                s.cx1 = t0 + s.cx1 * (t1 - t0), s.cx2 = t0 + s.cx2 * (t1 - t0);
                s.cy1 = v0 + s.cy1 * (v1 - v0), s.cy2 = v0 + s.cy2 * (v1 - v0);
            }
            // Relies on t0 <= t1, which readTime has ensured; std::clamp is undefined for reversed
            // bounds. Control values are not limited, so a curve may overshoot its keys.
            s.cx1 = std::clamp(s.cx1, t0, t1), s.cx2 = std::clamp(s.cx2, t0, t1);
        }
    }
}

// Keys' times must not go backwards.
bool readTime(Reader& r, const json& key, const std::vector<float>& times, float& time) {
    // A missing "time" is 0, which suits a first key. The caller appends the time to `times`
    // itself, so the next call can compare against it.
    if (!r.number(key, "time", time, 0)) return false;
    if (time < 0) return r.fail("time", "negative");
    if (!times.empty() && time < times.back()) return r.fail("time", "keys out of order");
    return true;
}

// Describes one channel for readNumericTimeline: the name to look for, a second name to try, and
// the value used if the key has neither.
struct ChannelSpec {
    const char* key;  // the value's key
    float fallback;
    const char* alternative = nullptr;  // the other version's spelling of the same value
};

// A numeric timeline with one or two channels.
bool readNumericTimeline(Reader& r, const json& keys, TimelineKind kind,
                         std::initializer_list<ChannelSpec> channels, float scale, bool absolute,
                         int target, AnimationData& anim) {
    if (!keys.is_array()) return r.fail("", "expected a list of keys");
    Timeline t;
    t.kind = kind;
    t.target = target;
    // Sets the stride for values and curves, one entry per ChannelSpec, so the list passed by
    // readBoneTimelines also defines the memory layout.
    t.channels = static_cast<int>(channels.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& key = keys[i];
        Scope s(r, i);
        if (!key.is_object()) return r.fail("", "expected an object");
        float time = 0;
        if (!readTime(r, key, t.times, time)) return false;
        t.times.push_back(time);
        for (const ChannelSpec& c : channels) {
            float v = 0;
            const char* name = c.alternative && !key.contains(c.key) ? c.alternative : c.key;
            if (!r.number(key, name, v, c.fallback)) return false;
            // The fallback is scaled along with read values. That is harmless for the callers
            // here: those passing the skeleton's scale use fallbacks of 0, and the "scale" kinds,
            // which fall back to 1, pass 1.
            t.values.push_back(v * scale);
        }
        t.curves.resize(t.curves.size() + t.channels);
        // The pointer addresses this key's block at the end of `curves` and is used before the
        // next resize can move it.
        if (!readCurve(r, key, t.channels, absolute, &t.curves[t.curves.size() - t.channels]))
            return false;
    }
    finishCurves(t, absolute);
    if (!t.times.empty()) anim.timelines.push_back(std::move(t));
    return true;
}

bool readBoneTimelines(Reader& r, const json& bones, float scale, bool v4, const SkeletonData& data,
                       AnimationData& anim) {
    if (!bones.is_object()) return r.fail("", "expected an object");
    for (const auto& [boneName, timelines] : bones.items()) {
        Scope b(r, boneName);
        const int bone = data.findBone(boneName);
        if (bone < 0) return r.fail("", "unknown bone \"" + boneName + "\"");
        if (!timelines.is_object()) return r.fail("", "expected an object");
        for (const auto& [name, keys] : timelines.items()) {
            Scope n(r, name);
            // Stays true for a name that matches no branch, which is how timelines that are not
            // played pass without an error.
            bool ok = true;
            if (name == "rotate")
                ok = readNumericTimeline(r, keys, TimelineKind::Rotate, {{"angle", 0, "value"}}, 1,
                                         v4, bone, anim);
            else if (name == "translate")
                ok = readNumericTimeline(r, keys, TimelineKind::Translate, {{"x", 0}, {"y", 0}},
                                         scale, v4, bone, anim);
            else if (name == "translatex")
                ok = readNumericTimeline(r, keys, TimelineKind::TranslateX, {{"value", 0}}, scale,
                                         v4, bone, anim);
            else if (name == "translatey")
                ok = readNumericTimeline(r, keys, TimelineKind::TranslateY, {{"value", 0}}, scale,
                                         v4, bone, anim);
            else if (name == "scale")
                ok = readNumericTimeline(r, keys, TimelineKind::Scale, {{"x", 1}, {"y", 1}}, 1, v4,
                                         bone, anim);
            else if (name == "scalex")
                ok = readNumericTimeline(r, keys, TimelineKind::ScaleX, {{"value", 1}}, 1, v4, bone,
                                         anim);
            else if (name == "scaley")
                ok = readNumericTimeline(r, keys, TimelineKind::ScaleY, {{"value", 1}}, 1, v4, bone,
                                         anim);
            else if (name == "shear")
                ok = readNumericTimeline(r, keys, TimelineKind::Shear, {{"x", 0}, {"y", 0}}, 1, v4,
                                         bone, anim);
            else if (name == "shearx")
                ok = readNumericTimeline(r, keys, TimelineKind::ShearX, {{"value", 0}}, 1, v4, bone,
                                         anim);
            else if (name == "sheary")
                ok = readNumericTimeline(r, keys, TimelineKind::ShearY, {{"value", 0}}, 1, v4, bone,
                                         anim);
            // Other bone timelines (inherit changes) are not played.
            if (!ok) return false;
        }
    }
    return true;
}

// Slot colour keys: 3.x "color" / "twoColor", 4.x "rgba", "rgb", "alpha", "rgba2", "rgb2".
bool readColorTimeline(Reader& r, const json& keys, const std::string& name, bool v4, int slot,
                       AnimationData& anim) {
    if (!keys.is_array()) return r.fail("", "expected a list of keys");
    Timeline t;
    t.target = slot;
    const bool two = name == "twoColor" || name == "rgba2" || name == "rgb2";
    const bool alphaOnly = name == "alpha";
    const bool noAlpha = name == "rgb" || name == "rgb2";
    t.kind = alphaOnly ? TimelineKind::Alpha
             : two     ? (noAlpha ? TimelineKind::RGB2 : TimelineKind::Color2)
                       : (noAlpha ? TimelineKind::RGB : TimelineKind::Color);
    // The stride follows from the name: "rgb2" is 3 + 3 = 6 and "twoColor" 4 + 3 = 7. It must
    // match what the loop pushes per key, or later keys would be read at the wrong offset.
    t.channels = alphaOnly ? 1 : (noAlpha ? 3 : 4) + (two ? 3 : 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& key = keys[i];
        Scope s(r, i);
        if (!key.is_object()) return r.fail("", "expected an object");
        float time = 0;
        if (!readTime(r, key, t.times, time)) return false;
        t.times.push_back(time);
        if (alphaOnly) {
            float a = 1;
            if (!r.number(key, "value", a, 1)) return false;
            t.values.push_back(a);
        } else {
            SkeletonColor light, dark{0, 0, 0, 1};
            const char* lightKey = two ? "light" : "color";
            // r.color accepts an absent key without an error, so presence is tested first;
            // otherwise the default colour would slip in as a key.
            if (!key.contains(lightKey)) return r.fail(lightKey, "missing");
            if (!r.color(key, lightKey, light, !noAlpha)) return false;
            t.values.insert(t.values.end(), {light.r, light.g, light.b});
            // Alpha sits between the light and dark colours, so dark starts at offset 4 in "rgba2"
            // but at 3 in "rgb2".
            if (!noAlpha) t.values.push_back(light.a);
            if (two) {
                if (!key.contains("dark")) return r.fail("dark", "missing");
                if (!r.color(key, "dark", dark, false)) return false;
                t.values.insert(t.values.end(), {dark.r, dark.g, dark.b});
            }
        }
        t.curves.resize(t.curves.size() + t.channels);
        if (!readCurve(r, key, t.channels, v4, &t.curves[t.curves.size() - t.channels]))
            return false;
    }
    finishCurves(t, v4);
    if (!t.times.empty()) anim.timelines.push_back(std::move(t));
    return true;
}

bool readSlotTimelines(Reader& r, const json& slots, bool v4, const SkeletonData& data,
                       AnimationData& anim) {
    if (!slots.is_object()) return r.fail("", "expected an object");
    for (const auto& [slotName, timelines] : slots.items()) {
        Scope s(r, slotName);
        const int slot = data.findSlot(slotName);
        if (slot < 0) return r.fail("", "unknown slot \"" + slotName + "\"");
        if (!timelines.is_object()) return r.fail("", "expected an object");
        for (const auto& [name, keys] : timelines.items()) {
            Scope n(r, name);
            if (name == "attachment") {
                if (!keys.is_array()) return r.fail("", "expected a list of keys");
                Timeline t;
                t.kind = TimelineKind::Attachment;
                t.target = slot;
                // With no channels there are no values or curves; a key is just its time and the
                // attachment index at the same position.
                t.channels = 0;
                for (size_t i = 0; i < keys.size(); ++i) {
                    Scope k(r, i);
                    if (!keys[i].is_object()) return r.fail("", "expected an object");
                    float time = 0;
                    std::string attachment;
                    if (!readTime(r, keys[i], t.times, time) ||
                        !r.string(keys[i], "name", attachment, ""))
                        return false;
                    t.times.push_back(time);
                    t.attachments.push_back(
                        attachment.empty() ? -1 : data.findAttachment(slot, attachment));
                }
                if (!t.times.empty()) anim.timelines.push_back(std::move(t));
            } else if (name == "color" || name == "twoColor" || name == "rgba" || name == "rgb" ||
                       name == "alpha" || name == "rgba2" || name == "rgb2") {
                if (!readColorTimeline(r, keys, name, v4, slot, anim)) return false;
            }
            // Other slot timelines (sequences) are not played.
        }
    }
    return true;
}

// Draw-order keys list the slots that moved and by how much; the others keep their order.
bool readDrawOrder(Reader& r, const json& keys, const SkeletonData& data, AnimationData& anim) {
    if (!keys.is_array()) return r.fail("", "expected a list of keys");
    // The stored order has one entry per slot, so the slots must be complete before this runs.
    const int count = static_cast<int>(data.slots.size());
    std::vector<float> times;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& key = keys[i];
        Scope s(r, i);
        if (!key.is_object()) return r.fail("", "expected an object");
        DrawOrderKey d;
        if (!readTime(r, key, times, d.time)) return false;
        times.push_back(d.time);
        auto offsets = key.find("offsets");
        if (offsets != key.end()) {
            if (!offsets->is_array()) return r.fail("offsets", "expected a list");
            Scope o(r, "offsets");
            // order[p] will hold the index of the slot drawn at place p; -1 marks places not yet
            // taken. With slots 0 to 3 and slot 0 moved by 2, order[2] is 0, and slots 1, 2, 3
            // fill the rest: 1, 2, 0, 3.
            d.order.assign(count, -1);
            std::vector<int> unchanged;
            int original = 0;
            for (size_t k = 0; k < offsets->size(); ++k) {
                const json& entry = (*offsets)[k];
                Scope e(r, k);
                if (!entry.is_object()) return r.fail("", "expected an object");
                std::string slotName;
                int offset = 0;
                if (!r.string(entry, "slot", slotName, "") ||
                    !r.integer(entry, "offset", offset, 0, -count, count))
                    return false;
                const int slot = data.findSlot(slotName);
                if (slot < 0) return r.fail("slot", "unknown slot \"" + slotName + "\"");
                // `original` has moved past the slots already handled, so this refuses entries out
                // of setup order as well as repeated ones.
                if (slot < original) return r.fail("slot", "slots out of order");
                while (original < slot) unchanged.push_back(original++);
                const int to = slot + offset;
                if (to < 0 || to >= count || d.order[to] != -1)
                    return r.fail("offset", "moves the slot out of the order");
                // Places the moved slot, whose index equals `original` here, and steps past it in
                // one go.
                d.order[to] = original++;
            }
            while (original < count) unchanged.push_back(original++);
            // Filled from the last place down, taking the highest unmoved slot first, which
            // preserves their relative order.
            for (int k = count - 1; k >= 0; --k)
                if (d.order[k] == -1) {
                    if (unchanged.empty()) return r.fail("", "inconsistent offsets");
                    d.order[k] = unchanged.back();
                    unchanged.pop_back();
                }
        }
        anim.drawOrder.push_back(std::move(d));
    }
    return true;
}

bool readEvents(Reader& r, const json& keys, const SkeletonData& data, AnimationData& anim) {
    if (!keys.is_array()) return r.fail("", "expected a list of keys");
    std::vector<float> times;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& key = keys[i];
        Scope s(r, i);
        if (!key.is_object()) return r.fail("", "expected an object");
        SkeletonEvent e;
        if (!readTime(r, key, times, e.time) || !r.string(key, "name", e.name, "") ||
            !r.integer(key, "int", e.intValue, 0, INT32_MIN, INT32_MAX) ||
            !r.number(key, "float", e.floatValue, 0) || !r.string(key, "string", e.text, ""))
            return false;
        // Compared with the names collected by parseSkeletonJson before the animations are read;
        // an omitted name is looked up as empty text.
        if (std::find(data.eventNames.begin(), data.eventNames.end(), e.name) ==
            data.eventNames.end())
            return r.fail("name", "unknown event \"" + e.name + "\"");
        times.push_back(e.time);
        anim.events.push_back(std::move(e));
    }
    return true;
}

// The largest "time" anywhere below `v` (timelines that are read but not played count too).
// The depth is bounded by the nesting check.
void largestTime(const json& v, float& longest, int depth) {
    if (depth > kDeepestNesting) return;
    if (v.is_object()) {
        auto t = v.find("time");
        if (t != v.end() && t->is_number()) {
            const double d = t->get<double>();
            // Bad numbers are passed over without an error, because this walk includes timelines
            // the readers skipped.
            if (std::isfinite(d) && d <= kLargestNumber)
                longest = std::max(longest, static_cast<float>(d));
        }
        for (const auto& child : v) largestTime(child, longest, depth + 1);
    } else if (v.is_array()) {
        for (const auto& child : v) largestTime(child, longest, depth + 1);
    }
}

// Runs last of the readers: its timelines refer to bones, slots, attachments and events, which it
// looks up in `out`.
bool readAnimations(Reader& r, const json& doc, float scale, bool v4, SkeletonData& out) {
    const json* animations = r.object(doc, "animations");
    if (!animations) return r.ok();
    Scope list(r, "animations");
    for (const auto& [name, a] : animations->items()) {
        Scope s(r, name);
        if (!a.is_object()) return r.fail("", "expected an object");
        // Built locally and moved into `out` at the end, so a failing animation leaves no
        // half-read clip behind.
        AnimationData anim;
        anim.name = name;
        if (const json* bones = r.object(a, "bones")) {
            Scope b(r, "bones");
            if (!readBoneTimelines(r, *bones, scale, v4, out, anim)) return false;
        }
        if (const json* slots = r.object(a, "slots")) {
            Scope b(r, "slots");
            if (!readSlotTimelines(r, *slots, v4, out, anim)) return false;
        }
        for (const char* key : {"drawOrder", "draworder"}) {
            auto it = a.find(key);
            if (it == a.end()) continue;
            Scope d(r, key);
            if (!readDrawOrder(r, *it, out, anim)) return false;
        }
        if (auto it = a.find("events"); it != a.end()) {
            Scope e(r, "events");
            if (!readEvents(r, *it, out, anim)) return false;
        }
        // r.object returns null both for an absent section and for one of the wrong type; this
        // check makes the second stop the read.
        if (!r.ok()) return false;
        // Takes the latest time of any section, so a clip whose last bone key is at 1 and last
        // event at 1.2 lasts 1.2. Without any "time" it keeps AnimationData's initial duration.
        largestTime(a, anim.duration, 0);
        out.animations[name] = anim.duration;
        out.clips.push_back(std::move(anim));
    }
    return true;
}

}  // namespace

int Attachment::drawnVertices() const {
    // A negative page makes the attachment count as not drawn. Otherwise a region is a quad of 4,
    // and kinds such as clipping or point add nothing.
    if (page < 0) return 0;
    return kind == AttachmentKind::Region ? 4 : kind == AttachmentKind::Mesh ? vertexCount : 0;
}

// A linear search that gives the index or -1. Bone names are unique after readBones, so the first
// match is the sole one.
int SkeletonData::findBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer refers into `clips` and is valid until that list changes or the skeleton is parsed
// again; null means no such animation.
const AnimationData* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : clips)
        if (a.name == name) return &a;
    return nullptr;
}

int SkeletonData::findAttachment(int slot, std::string_view name) const {
    // Guards the indexing in lookIn, which relies on skins having one map per slot.
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return -1;
    auto lookIn = [&](const SkinData& skin) {
        auto it = skin.slots[slot].find(name);
        return it == skin.slots[slot].end() ? -1 : it->second;
    };
    // Looks in the active skin alone; with no skins activeSkin is -1 and the result is -1.
    if (activeSkin >= 0)
        if (int found = lookIn(skins[activeSkin]); found >= 0) return found;
    return -1;
}

bool parseSkeletonJson(std::string_view text, float scale, SkeletonData& out, std::string& error) {
    // The file names belong to the caller and are not in the JSON, so they are saved across the
    // reset that clears the previous contents.
    const std::string files[2] = {out.skeletonFile, out.atlasFile};
    out = SkeletonData{};
    out.skeletonFile = files[0], out.atlasFile = files[1];
    out.scale = scale;
    error.clear();
    // A scale must be above 0 and at most 1000. The isfinite test also catches NaN, for which both
    // comparisons would be false.
    if (!std::isfinite(scale) || scale <= 0 || scale > 1000) {
        error = "bad scale";
        return false;
    }
    size_t at = 0;
    // Must come before json::parse, as the rest of the reading relies on the document being
    // shallow.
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
        // Looks for "] " no further than the first space, where the tag ends, so a bracket later
        // in the message is not mistaken for it. Without a tag the whole text is kept.
        const size_t tag = what.rfind("] ", what.find(' '));
        error = what.substr(tag == std::string_view::npos ? 0 : tag + 2);
        return false;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    Reader r;
    // If "skeleton" has the wrong type the pointer is null and the block is skipped; the recorded
    // error is picked up by r.ok() further down.
    if (const json* skeleton = r.object(doc, "skeleton")) {
        Scope s(r, "skeleton");
        float w = 0, h = 0;
        if (!r.string(*skeleton, "spine", out.version, "") || !r.number(*skeleton, "width", w, 0) ||
            !r.number(*skeleton, "height", h, 0)) {
            error = r.error;
            return false;
        }
        // Negative sizes become 0 before scaling: width 200 at scale 0.5 gives 100, and -5 gives
        // 0.
        out.size = {std::max(0.0f, w) * scale, std::max(0.0f, h) * scale};
    }
    // Decides whether curve arrays are read as absolute or on the unit square, so a document
    // without a version is read as 3.x.
    const bool v4 = majorVersion(out.version) >= 4;
    if (const json* events = r.object(doc, "events"))
        for (const auto& [name, e] : events->items()) out.eventNames.push_back(name);
    // The order is a chain of dependencies: slots look up bones, skins need both, links need the
    // skins, and animations need them all. The first failure stops the rest.
    if (!r.ok() || !readBones(r, doc, scale, out) || !readSlots(r, doc, out) ||
        !readSkins(r, doc, scale, out) || !resolveLinkedMeshes(r, out) ||
        !readAnimations(r, doc, scale, v4, out)) {
        error = r.error;
        const std::string keep[2] = {out.skeletonFile, out.atlasFile};
        // On failure the partly filled skeleton is dropped, so the caller gets an empty one with
        // its file names and the error text.
        out = SkeletonData{};
        out.skeletonFile = keep[0], out.atlasFile = keep[1];
        return false;
    }
    return true;
}

}  // namespace engine
