#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/core/skeleton/atlas.h"

namespace engine {

struct SkeletonColor {
    float r = 1, g = 1, b = 1, a = 1;
};

// How a bone takes its parent's transform.
enum class BoneInherit {
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection
};

struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0, length = 0;
    BoneInherit inherit = BoneInherit::Normal;
};

enum class SkeletonBlend { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // the setup attachment's name, empty for none
    SkeletonColor color;
    bool hasDark = false;
    SkeletonColor dark{0, 0, 0, 1};
    SkeletonBlend blend = SkeletonBlend::Normal;
};

enum class AttachmentKind { Region, Mesh, BoundingBox, Clipping, Point, Path };

// One attachment of a skin. Regions and meshes are drawn; the other kinds are read and kept.
struct Attachment {
    AttachmentKind kind = AttachmentKind::Region;
    std::string name, path;  // path: the atlas region's name (defaults to the name)
    SkeletonColor color;
    // Region: its rectangle around (x, y) on the bone.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    // Mesh, bounding box, clipping, path: vertices in bone space (unweighted: x, y per vertex)
    // or weighted (per vertex: count, then bone, x, y, weight per influence).
    int vertexCount = 0;
    bool weighted = false;
    std::vector<float> vertices;
    std::vector<float> uvs;  // mesh: 0..1 within its region, as written
    std::vector<uint16_t> triangles;
    int hull = 0;
    int endSlot = -1;  // clipping: the last slot it clips (-1: to the end)
    // Clipping: its polygon cut into triangles (three vertex indices each) once, when the
    // skeleton is bound; posing moves the corners, the cut stays.
    std::vector<uint16_t> clipTriangles;
    // Linked mesh: shares the vertices of `parentMesh` in `parentSkin` (empty: the default).
    std::string parentMesh, parentSkin;
    bool linked = false;
    // Bound to the atlas: page and the texture coordinates of every drawn vertex (regions: the
    // four corners bottom-left, top-left, top-right, bottom-right), and for regions the four
    // corners in bone space.
    int page = -1;
    std::vector<float> pageUVs;
    float corners[8] = {};
    // Vertices drawn: 4 for a region, the vertex count for a mesh, 0 otherwise.
    int drawnVertices() const;
    // Vertices posed per frame: the drawn ones, and a clipping polygon's.
    int posedVertices() const;
};

// A skin: for each slot, its attachments by name (indices into SkeletonData::attachments).
struct SkinData {
    std::string name;
    std::vector<std::map<std::string, int, std::less<>>> slots;
};

// Interpolation from one key to the next, per channel.
struct CurveSegment {
    enum Kind : uint8_t { Linear, Stepped, Bezier } kind = Linear;
    // Bezier control points in absolute (time, value) coordinates.
    float cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
};

enum class TimelineKind : uint8_t {
    Rotate,
    Translate,
    TranslateX,
    TranslateY,
    Scale,
    ScaleX,
    ScaleY,
    Shear,
    ShearX,
    ShearY,
    Attachment,
    Color,   // channels r, g, b, a
    RGB,     // r, g, b
    Alpha,   // a
    Color2,  // light r, g, b, a, dark r, g, b
    RGB2,    // light r, g, b, dark r, g, b
};

// Keys of one property of one bone or slot. `values` holds `channels` numbers per key and
// `curves` one segment per key and channel (from that key to the next).
struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int target = 0;  // bone or slot index
    int channels = 1;
    std::vector<float> times;
    std::vector<float> values;
    std::vector<CurveSegment> curves;
    std::vector<int> attachments;  // attachment keys: the attachment index, -1 for none
};

struct DrawOrderKey {
    float time = 0;
    std::vector<int> order;  // slot indices in drawing order; empty: the setup order
};

struct SkeletonEvent {
    float time = 0;
    std::string name, text;
    int intValue = 0;
    float floatValue = 0;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // the largest key time
    std::vector<Timeline> timelines;
    std::vector<DrawOrderKey> drawOrder;
    std::vector<SkeletonEvent> events;
};

// What a skeleton file and its atlas describe, shared by every node built from them.
struct SkeletonData {
    std::string skeletonFile, atlasFile;
    float scale = 1.0f;
    Size size{0, 0};                          // the file's own width and height, scaled
    std::map<std::string, float> animations;  // name -> duration in seconds
    bool loaded = false;                      // false: the files could not be read

    std::string version;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Attachment> attachments;
    std::vector<SkinData> skins;
    int activeSkin = -1;  // the "default" skin, else the first
    std::vector<AnimationData> clips;
    std::vector<std::string> eventNames;
    Atlas atlas;
    // Names to indices, so that reading a file costs what the file is.
    std::map<std::string, int, std::less<>> boneIndex, slotIndex;
    // What binding had to cut to fit the atlas's pages (regions or uvs outside them); the
    // loader logs it once. Empty for a clean file.
    std::string bindWarning;

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const AnimationData* findAnimation(std::string_view name) const;
    // The attachment of the active skin in `slot` under `name`, or -1.
    int findAttachment(int slot, std::string_view name) const;
};

// Reads a JSON skeleton (format versions 3.x and 4.x) into `out`, scaling lengths by `scale`.
// Never throws; nesting deeper than a fixed bound, bad types, unknown names and numbers that
// are not finite or absurdly large are refused with `error` naming the key path.
bool parseSkeletonJson(std::string_view text, float scale, SkeletonData& out, std::string& error);

// Ties the drawn attachments to their regions of `atlas` (moved into `data`), cutting
// regions and uvs to their pages (noted in `bindWarning`), and cuts clipping polygons into
// triangles. Refuses a skeleton whose shown attachments have more vertices than the budget.
bool bindAtlas(SkeletonData& data, Atlas atlas, std::string& error);

}  // namespace engine
