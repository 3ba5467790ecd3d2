/*
 * Computes where a skeleton's bones and attachment corners are at a given time. setData sizes all
 * buffers for one skeleton; setupLocals writes the resting values, apply lays an animation's
 * timelines over them, and updateWorld turns local values into world matrices, vertices and a
 * bounding box. boundsUnder and vertices only read what the last updateWorld left. Since apply
 * does not reset anything, setupLocals has to run before it whenever values from an earlier pose
 * must not remain.
 */
#include "engine/core/skeleton/internal/skeleton_pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

// Bernstein form of a cubic Bezier curve: s = 0 gives p0 and s = 1 gives p3.
float cubic(float p0, float p1, float p2, float p3, float s) {
    const float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

float cubicSlope(float p0, float p1, float p2, float p3, float s) {
    const float u = 1 - s;
    return 3 * u * u * (p1 - p0) + 6 * u * s * (p2 - p1) + 3 * s * s * (p3 - p2);
}

// The curve's value at `time`: solve the time polynomial for its parameter (Newton's steps,
// kept inside a shrinking bracket), then evaluate the value polynomial there.
float bezierAt(const CurveSegment& s, float t0, float v0, float t1, float v1, float time) {
    // Needs t1 > t0, which timelineValue makes sure of before calling. The first guess is the
    // parameter a straight line would have.
    float lo = 0, hi = 1, p = (time - t0) / (t1 - t0);
    for (int i = 0; i < 12; ++i) {
        const float err = cubic(t0, s.cx1, s.cx2, t1, p) - time;
        // The tolerance grows with t1, because a float holds large times less finely.
        if (std::abs(err) < 1e-6f * std::max(1.0f, t1)) break;
        (err > 0 ? hi : lo) = p;
        const float slope = cubicSlope(t0, s.cx1, s.cx2, t1, p);
        float next = slope != 0 ? p - err / slope : -1;
        // Newton's step is taken only when it lands inside the bracket; otherwise the bracket is
        // halved. A slope of 0 sets next to -1, which is outside by design, and NaN fails the test
        // too.
        if (!(next > lo && next < hi)) next = (lo + hi) / 2;
        p = next;
    }
    return cubic(v0, s.cy1, s.cy2, v1, p);
}

// Index of the last key at or before `time`, -1 before the first.
int keyAt(const std::vector<float>& times, float time) {
    // Needs ascending times. For 0, 0.5, 1 and time 0.5, upper_bound points at index 2, so the key
    // is 1; of keys with equal times the last wins.
    return static_cast<int>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

// The x axis ends up in la, lc and the y axis in lb, ld; shear turns each axis on its own.
// Rotation 90 with scale 1 and no shear gives the x axis (0, 1) and the y axis (-1, 0).
void localMatrix(const BonePose& b, float& la, float& lb, float& lc, float& ld) {
    const float rx = (b.rotation + b.shearX) * kRadiansPerDegree;
    const float ry = (b.rotation + 90 + b.shearY) * kRadiansPerDegree;
    la = std::cos(rx) * b.scaleX, lc = std::sin(rx) * b.scaleX;
    lb = std::cos(ry) * b.scaleY, ld = std::sin(ry) * b.scaleY;
}

}  // namespace

// Key must be 0 or more. Values and curves lie key by key, n channels each, so with 4 channels key
// 2, channel 1 is entry 9. The last key's value holds from there on. A linear segment from 10 at
// time 0 to 20 at time 1 gives 12.5 at 0.25.
float timelineValue(const Timeline& t, int key, int channel, float time) {
    const int n = t.channels;
    const float v0 = t.values[key * n + channel];
    if (key + 1 >= static_cast<int>(t.times.size())) return v0;
    const float t0 = t.times[key], t1 = t.times[key + 1];
    const float v1 = t.values[(key + 1) * n + channel];
    const CurveSegment& s = t.curves[key * n + channel];
    if (s.kind == CurveSegment::Stepped || t1 <= t0) return v0;
    if (s.kind == CurveSegment::Bezier) return bezierAt(s, t0, v0, t1, v1, time);
    return v0 + (v1 - v0) * (time - t0) / (t1 - t0);
}

// Later calls read through data_, so the data has to stay alive and keep its bones, slots and
// attachments while it is set. Null empties the pose.
void SkeletonPose::setData(const SkeletonData* data) {
    data_ = data;
    const size_t boneCount = data ? data->bones.size() : 0;
    const size_t slotCount = data ? data->slots.size() : 0;
    bones_.assign(boneCount, {});
    slots_.assign(slotCount, {});
    drawOrder_.resize(slotCount);
    vertexOffset_.assign(slotCount, 0);
    vertexCount_.assign(slotCount, 0);
    shown_.assign(slotCount, 0);
    setupAttachment_.assign(slotCount, -1);
    // Names are looked up once here, so that returning to the setup pose only copies indices.
    for (size_t s = 0; s < slotCount; ++s)
        if (const std::string& name = data->slots[s].attachment; !name.empty())
            setupAttachment_[s] = data->findAttachment(static_cast<int>(s), name);
    // Room for the largest drawn attachment each slot can show.
    size_t floats = 0;
    // Each slot gets a fixed stretch of vertices_, counted in floats: slots needing at most 4 and
    // 10 vertices start at 0 and 8, and the total is 28. updateWorld writes into these stretches
    // without growing them, so the attachments a slot is given must be among those of the active
    // skin measured here.
    for (size_t s = 0; s < slotCount; ++s) {
        int most = 0;
        if (data->activeSkin >= 0)
            for (const auto& [name, index] : data->skins[data->activeSkin].slots[s])
                most = std::max(most, data->attachments[index].posedVertices());
        vertexOffset_[s] = static_cast<int>(floats);
        floats += static_cast<size_t>(most) * 2;
    }
    vertices_.assign(floats, 0);
    setToSetupPose();
}

void SkeletonPose::setToSetupPose() {
    setupLocals();
    updateWorld();
}

// Writes local values only; the world matrices, vertices and bounds stay old until updateWorld
// runs.
void SkeletonPose::setupLocals() {
    if (!data_) return;
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& b = data_->bones[i];
        BonePose& p = bones_[i];
        p.x = b.x, p.y = b.y, p.rotation = b.rotation, p.scaleX = b.scaleX, p.scaleY = b.scaleY;
        p.shearX = b.shearX, p.shearY = b.shearY;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SlotData& s = data_->slots[i];
        slots_[i].color = s.color;
        slots_[i].dark = s.dark;
        slots_[i].attachment = setupAttachment_[i];
        drawOrder_[i] = static_cast<int>(i);
    }
}

// Bone values are computed from the setup pose and not from the present one, so applying the same
// time twice gives the same result. Bones and slots without a timeline keep what they had.
void SkeletonPose::apply(const AnimationData& animation, float time) {
    for (const Timeline& t : animation.timelines) {
        const int key = keyAt(t.times, time);
        if (key < 0) continue;  // before its first key a timeline leaves the setup pose
        if (t.kind == TimelineKind::Attachment) {
            slots_[t.target].attachment = t.attachments[key];
            continue;
        }
        auto value = [&](int channel) { return timelineValue(t, key, channel, time); };
        // Relies on the order of the enum: the bone kinds come up to ShearY, so target is a bone
        // index here and a slot index below.
        if (t.kind <= TimelineKind::ShearY) {
            const BoneData& setup = data_->bones[t.target];
            BonePose& b = bones_[t.target];
            switch (t.kind) {
                case TimelineKind::Rotate:
                    b.rotation = setup.rotation + value(0);
                    break;
                case TimelineKind::Translate:
                    b.x = setup.x + value(0), b.y = setup.y + value(1);
                    break;
                case TimelineKind::TranslateX:
                    b.x = setup.x + value(0);
                    break;
                case TimelineKind::TranslateY:
                    b.y = setup.y + value(0);
                    break;
                case TimelineKind::Scale:
                    // Scale multiplies the setup value while the other bone kinds add to it: setup
                    // 2 with key 0.5 gives 1, and setup rotation 30 with key 15 gives 45.
                    b.scaleX = setup.scaleX * value(0), b.scaleY = setup.scaleY * value(1);
                    break;
                case TimelineKind::ScaleX:
                    b.scaleX = setup.scaleX * value(0);
                    break;
                case TimelineKind::ScaleY:
                    b.scaleY = setup.scaleY * value(0);
                    break;
                case TimelineKind::Shear:
                    b.shearX = setup.shearX + value(0), b.shearY = setup.shearY + value(1);
                    break;
                case TimelineKind::ShearX:
                    b.shearX = setup.shearX + value(0);
                    break;
                case TimelineKind::ShearY:
                    b.shearY = setup.shearY + value(0);
                    break;
                default:
                    break;
            }
            continue;
        }
        SlotPose& s = slots_[t.target];
        switch (t.kind) {
            case TimelineKind::Color:
                // Slot colours replace the setup colour instead of combining with it.
                s.color = {value(0), value(1), value(2), value(3)};
                break;
            case TimelineKind::RGB:
                s.color.r = value(0), s.color.g = value(1), s.color.b = value(2);
                break;
            case TimelineKind::Alpha:
                s.color.a = value(0);
                break;
            case TimelineKind::Color2:
                s.color = {value(0), value(1), value(2), value(3)};
                s.dark = {value(4), value(5), value(6), 1};
                break;
            case TimelineKind::RGB2:
                s.color.r = value(0), s.color.g = value(1), s.color.b = value(2);
                s.dark = {value(3), value(4), value(5), 1};
                break;
            default:
                break;
        }
    }
    const DrawOrderKey* order = nullptr;
    // The last key in the list that is not later than time wins, so the keys must be in ascending
    // order. With none reached yet, the order stays as it was.
    for (const DrawOrderKey& k : animation.drawOrder)
        if (k.time <= time) order = &k;
    if (order && order->order.size() == drawOrder_.size())
        std::copy(order->order.begin(), order->order.end(), drawOrder_.begin());
    updateWorld();
}

void SkeletonPose::updateWorld() {
    hasBounds_ = false;
    if (!data_) return;
    // One pass is enough only because a parent stands before its children in the data; its world
    // matrix must be finished when a child reads it.
    for (size_t i = 0; i < bones_.size(); ++i) {
        BonePose& b = bones_[i];
        float la, lb, lc, ld;
        localMatrix(b, la, lb, lc, ld);
        const int parent = data_->bones[i].parent;
        if (parent < 0) {
            b.a = la, b.b = lb, b.c = lc, b.d = ld, b.worldX = b.x, b.worldY = b.y;
            continue;
        }
        const BonePose& p = bones_[parent];
        // The position goes through the parent's full matrix whatever the inherit mode, which
        // affects only the axes. Under a parent at (100, 0) turned by 90 degrees, a child at (10,
        // 0) lands at (100, 10).
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
        float ma = p.a, mb = p.b, mc = p.c, md = p.d;  // what the bone takes of its parent
        switch (data_->bones[i].inherit) {
            case BoneInherit::Normal:
                break;
            case BoneInherit::OnlyTranslation:
                ma = 1, mb = 0, mc = 0, md = 1;
                break;
            case BoneInherit::NoRotationOrReflection: {
                // The parent's scale along the world axes, without its turn.
                const float sx = std::sqrt(p.a * p.a + p.c * p.c);
                // The determinant divided by the x length gives the height across the x axis. A
                // parent scaled 2 by 3 and turned by 90 degrees has determinant 6, so sx = 2 and
                // sy = 3. A collapsed x axis gives 0 instead of a division by 0.
                const float sy = sx > 1e-6f ? std::abs(p.a * p.d - p.b * p.c) / sx : 0;
                ma = sx, mb = 0, mc = 0, md = sy;
                break;
            }
            case BoneInherit::NoScale:
            case BoneInherit::NoScaleOrReflection: {
                // The parent's turn without its scale; a mirrored parent stays mirrored unless
                // reflection is dropped too.
                const float len = std::sqrt(p.a * p.a + p.c * p.c);
                const float ca = len > 1e-6f ? p.a / len : 1, sa = len > 1e-6f ? p.c / len : 0;
                // A negative determinant means the parent is mirrored. For a parent scaled 2 by -3
                // and not turned, NoScale gives md = -1 and NoScaleOrReflection gives md = 1.
                const bool mirror =
                    data_->bones[i].inherit == BoneInherit::NoScale && p.a * p.d - p.b * p.c < 0;
                ma = ca, mc = sa, mb = mirror ? sa : -sa, md = mirror ? -ca : ca;
                break;
            }
        }
        b.a = ma * la + mb * lc, b.b = ma * lb + mb * ld;
        b.c = mc * la + md * lc, b.d = mc * lb + md * ld;
    }
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t s = 0; s < slots_.size(); ++s) {
        vertexCount_[s] = 0;
        shown_[s] = 0;
        const int index = slots_[s].attachment;
        if (index < 0) continue;
        const Attachment& a = data_->attachments[index];
        const int count = a.posedVertices();
        if (count == 0) continue;
        const BonePose& bone = bones_[data_->slots[s].bone];
        float* out = vertices_.data() + vertexOffset_[s];
        if (a.kind == AttachmentKind::Region) {
            for (int k = 0; k < 4; ++k) {
                const float x = a.corners[k * 2], y = a.corners[k * 2 + 1];
                out[k * 2] = bone.a * x + bone.b * y + bone.worldX;
                out[k * 2 + 1] = bone.c * x + bone.d * y + bone.worldY;
            }
        } else if (!a.weighted) {
            for (int k = 0; k < count; ++k) {
                const float x = a.vertices[k * 2], y = a.vertices[k * 2 + 1];
                out[k * 2] = bone.a * x + bone.b * y + bone.worldX;
                out[k * 2 + 1] = bone.c * x + bone.d * y + bone.worldY;
            }
        } else {
            // Weighted vertices vary in length: a count, then bone, x, y and weight for each
            // influence, so i runs on separately from k. Each x, y is local to its own bone, and
            // the slot's bone plays no part. Weights are used as stored, without being brought to
            // a sum of 1.
            size_t i = 0;
            for (int k = 0; k < count; ++k) {
                const int influences = static_cast<int>(a.vertices[i++]);
                float wx = 0, wy = 0;
                for (int n = 0; n < influences; ++n, i += 4) {
                    const BonePose& w = bones_[static_cast<size_t>(a.vertices[i])];
                    const float x = a.vertices[i + 1], y = a.vertices[i + 2],
                                weight = a.vertices[i + 3];
                    wx += (w.a * x + w.b * y + w.worldX) * weight;
                    wy += (w.c * x + w.d * y + w.worldY) * weight;
                }
                out[k * 2] = wx, out[k * 2 + 1] = wy;
            }
        }
        // Set before the skip below, so vertices() still hands out clipping polygons and
        // transparent attachments, though they stay out of the bounds.
        vertexCount_[s] = count;
        // Clipping polygons and fully transparent slots show nothing and make no box.
        if (a.kind == AttachmentKind::Clipping || slots_[s].color.a * a.color.a <= 0) continue;
        shown_[s] = 1;
        for (int k = 0; k < count; ++k) {
            const float x = out[k * 2], y = out[k * 2 + 1];
            if (!hasBounds_) {
                x0 = x1 = x, y0 = y1 = y;
                hasBounds_ = true;
            }
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    // Numbers that overflowed along a chain of bones pose nothing rather than a box of no size.
    if (hasBounds_ && !(std::isfinite(x1 - x0) && std::isfinite(y1 - y0))) hasBounds_ = false;
    bounds_ = hasBounds_ ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

Rect SkeletonPose::boundsUnder(const Affine& m) const {
    if (!hasBounds_) return {};
    // Without turn or shear the stored box maps exactly. Otherwise each shown vertex is mapped,
    // since the box of a turned box can be too large: a diamond 2 wide, turned by 45 degrees, is
    // about 1.41 wide, but its turned box would give 2.83.
    if (m.b == 0 && m.c == 0) return m.applyToRect(bounds_);  // the corners are exact
    bool first = true;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t s = 0; s < slots_.size(); ++s) {
        if (!shown_[s]) continue;
        const float* v = vertices_.data() + vertexOffset_[s];
        for (int k = 0; k < vertexCount_[s]; ++k) {
            const Vec2 p = m.apply({v[k * 2], v[k * 2 + 1]});
            if (first) x0 = x1 = p.x, y0 = y1 = p.y, first = false;
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The count is in x, y pairs, and a slot with nothing posed gives 0 and null. The pointer leads
// into vertices_, so the next updateWorld overwrites what it shows and setData may move it.
const float* SkeletonPose::vertices(int slot, int& count) const {
    count = vertexCount_[slot];
    return count > 0 ? vertices_.data() + vertexOffset_[slot] : nullptr;
}

}  // namespace engine
