#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/core/skeleton/skeleton_data.h"

namespace engine {

struct BonePose {
    // Local values, the setup pose plus what the animation changes.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World transform in skeleton space: (x, y) -> (a x + b y + worldX, c x + d y + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct SlotPose {
    SkeletonColor color, dark;
    int attachment = -1;  // index into SkeletonData::attachments, -1 for none
};

// The pose of one skeleton: bones, slots, draw order and the posed vertices of what is shown.
// Buffers are sized once for the data, so posing a frame allocates nothing.
class SkeletonPose {
  public:
    void setData(const SkeletonData* data);
    void setToSetupPose();  // setup values, then the world
    void setupLocals();     // setup values only (an animation is applied next)
    // Applies `animation` at `time` (already wrapped or held by the caller) over the setup pose.
    void apply(const AnimationData& animation, float time);
    // World transforms, posed vertices and bounds from the local values.
    void updateWorld();

    // Box of the shown attachments' vertices in skeleton space; nothing when no vertex shows.
    bool hasBounds() const { return hasBounds_; }
    const Rect& bounds() const { return bounds_; }
    // The box of the shown vertices under `m` (exact for turned and sheared mappings too).
    Rect boundsUnder(const Affine& m) const;

    const std::vector<BonePose>& bones() const { return bones_; }
    const std::vector<SlotPose>& slots() const { return slots_; }
    const std::vector<int>& drawOrder() const { return drawOrder_; }
    // Posed vertices (x, y pairs) of the slot's attachment (drawn or clipping); `count`
    // vertices, or nullptr.
    const float* vertices(int slot, int& count) const;
    const SkeletonData* data() const { return data_; }

  private:
    const SkeletonData* data_ = nullptr;
    std::vector<BonePose> bones_;
    std::vector<SlotPose> slots_;
    std::vector<int> drawOrder_;
    std::vector<int> vertexOffset_, vertexCount_;  // per slot, in floats / vertices
    std::vector<int> setupAttachment_;             // per slot, found once in setData
    std::vector<uint8_t> shown_;                   // per slot: counts towards the box
    std::vector<float> vertices_;
    Rect bounds_;
    bool hasBounds_ = false;
};

// Value of channel `channel` of timeline `t` at `time` (the caller knows a key precedes it).
float timelineValue(const Timeline& t, int key, int channel, float time);

}  // namespace engine
