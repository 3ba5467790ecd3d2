// The animations of a JSON skeleton: bone and slot timelines in the spellings of 3.x and 4.x,
// their curves, draw order and events.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "engine/core/platform/art_budget.h"
#include "engine/core/skeleton/internal/json_reader.h"
#include "engine/core/skeleton/internal/skeleton_json_parts.h"

namespace engine {
namespace {

using namespace json_read;

// The curve of one key: "stepped", a 3.x number with "c2".."c4", a 3.x array of four numbers
// (all on the 0..1 square), or a 4.x array of four absolute numbers per channel.
bool readCurve(Reader& r, const json& key, int channels, bool absolute, CurveSegment* out) {
    auto it = key.find("curve");
    // A key without "curve" leaves its segments as the caller's resize made them, so the defaults
    // of CurveSegment decide how such a key blends.
    if (it == key.end()) return true;
    if (it->is_string()) {
        if (it->get_ref<const std::string&>() != "stepped")
            return r.fail("curve", "unknown curve \"" + it->get<std::string>() + "\"");
        // One "stepped" covers the whole key: x and y of a "translate" key step together.
        for (int c = 0; c < channels; ++c) out[c].kind = CurveSegment::Stepped;
        return true;
    }
    float p[4] = {0, 0, 1, 1};
    if (it->is_number()) {
        // Missing "c2", "c3" and "c4" become 0, 1 and 1, so a key with just "curve": 0.25 gives
        // 0.25, 0, 1, 1. The same four numbers are copied to the key's other channels below.
        if (!r.number(*it, "curve", p[0]) || !r.number(key, "c2", p[1], 0) ||
            !r.number(key, "c3", p[2], 1) || !r.number(key, "c4", p[3], 1))
            return false;
        for (int c = 0; c < channels; ++c) out[c] = {CurveSegment::Bezier, p[0], p[1], p[2], p[3]};
        return true;
    }
    if (!it->is_array()) return r.fail("curve", "expected \"stepped\", a number or an array");
    // An absolute curve has four numbers per channel, so a "translate" key needs 8 and an "rgba"
    // key 16; a unit-square curve needs 4 whatever the channel count. A longer array is accepted
    // and its tail ignored.
    const size_t need = absolute ? 4 * static_cast<size_t>(channels) : 4;
    if (it->size() < need)
        return r.fail("curve", "expected " + std::to_string(need) + " numbers, found " +
                                   std::to_string(it->size()));
    Scope s(r, "curve");
    for (int c = 0; c < channels; ++c) {
        // For a unit-square curve the base stays 0 and the channels reread the same four numbers;
        // for an absolute one the channel at index 2 starts at number 8.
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
    // Segment k runs from key k to key k + 1. Testing k + 1 < keys also copes with an empty
    // timeline, where an unsigned keys - 1 would wrap. The last key starts no segment, so its
    // curve stays as it was read.
    for (size_t k = 0; k + 1 < keys; ++k) {
        const float t0 = t.times[k], t1 = t.times[k + 1];
        for (int c = 0; c < t.channels; ++c) {
            // Curves and values are stored key by key, then channel by channel: with two channels,
            // the second channel of key 3 sits at 3 * 2 + 1 = 7.
            CurveSegment& s = t.curves[k * t.channels + c];
            if (s.kind != CurveSegment::Bezier) continue;
            const float v0 = t.values[k * t.channels + c], v1 = t.values[(k + 1) * t.channels + c];
            if (!absolute) {
                // Stretches the unit square over the segment: between times 1 and 3 and values 10
                // and 20, the point (0.25, 0.5) becomes time 1.5 and value 15.
                s.cx1 = t0 + s.cx1 * (t1 - t0), s.cx2 = t0 + s.cx2 * (t1 - t0);
                s.cy1 = v0 + s.cy1 * (v1 - v0), s.cy2 = v0 + s.cy2 * (v1 - v0);
            }
            // std::clamp needs t0 <= t1, which holds because readTime refuses times that go
            // backwards. When two keys share a time, both control times collapse onto it.
            s.cx1 = std::clamp(s.cx1, t0, t1), s.cx2 = std::clamp(s.cx2, t0, t1);
        }
    }
}

// Keys' times must not go backwards.
bool readTime(Reader& r, const json& key, const std::vector<float>& times, float& time) {
    if (!r.number(key, "time", time, 0)) return false;
    if (time < 0) return r.fail("time", "negative");
    // Equal times pass, so two keys may share an instant. A key without "time" counts as 0 and
    // therefore fails here once an earlier key is past 0.
    if (!times.empty() && time < times.back()) return r.fail("time", "keys out of order");
    return true;
}

// Tells readNumericTimeline where one channel's number is in a key object, and what to use when
// the key omits it.
struct ChannelSpec {
    const char* key;  // the value's key
    float fallback;
    const char* alternative = nullptr;  // the other version's spelling of the same value
};

// A numeric timeline with one or two channels.
bool readNumericTimeline(Reader& r, const json& keys, TimelineKind kind,
                         std::span<const ChannelSpec> channels, float scale, bool absolute,
                         int target, AnimationData& anim) {
    if (!keys.is_array()) return r.fail("", "expected a list of keys");
    Timeline t;
    t.kind = kind;
    t.target = target;
    // The channel count is the stride of both values and curves. The loop below must push exactly
    // this many values per key, or finishCurves would pair numbers of different channels.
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
            // The alternative is used just when the main name is absent: a "rotate" key holding
            // "value": 30 reads 30, and a key with neither name gets the fallback.
            const char* name = c.alternative && !key.contains(c.key) ? c.alternative : c.key;
            if (!r.number(key, name, v, c.fallback)) return false;
            t.values.push_back(v * scale);
        }
        // Grow first, then take the address of this key's block: the resize may move the storage,
        // so a pointer taken earlier would dangle.
        t.curves.resize(t.curves.size() + t.channels);
        if (!readCurve(r, key, t.channels, absolute, &t.curves[t.curves.size() - t.channels]))
            return false;
    }
    // Has to wait for the whole list, since converting a segment needs the time and value of the
    // key after it.
    finishCurves(t, absolute);
    // An empty list of keys is valid but adds nothing, so a timeline stored here has at least one
    // key.
    if (!t.times.empty()) anim.timelines.push_back(std::move(t));
    return true;
}

// The bone timelines that are played: their keys' value names and defaults, and whether the
// values are lengths (and so follow the skeleton's scale).
struct BoneTimelineSpec {
    const char* name;
    TimelineKind kind;
    ChannelSpec channels[2];
    // One-channel rows leave the second ChannelSpec with a null key; the count keeps the span
    // built in readBoneTimelines from reaching it.
    size_t channelCount;
    bool scaled;
};

// The fallbacks are neutral values, 0 for offsets and angles and 1 for factors: a "scale" key with
// just "y": 2 keeps x at 1. A new timeline needs one row here, as long as it has at most two
// channels.
constexpr BoneTimelineSpec kBoneTimelines[] = {
    {"rotate", TimelineKind::Rotate, {{"angle", 0, "value"}}, 1, false},
    {"translate", TimelineKind::Translate, {{"x", 0}, {"y", 0}}, 2, true},
    {"translatex", TimelineKind::TranslateX, {{"value", 0}}, 1, true},
    {"translatey", TimelineKind::TranslateY, {{"value", 0}}, 1, true},
    {"scale", TimelineKind::Scale, {{"x", 1}, {"y", 1}}, 2, false},
    {"scalex", TimelineKind::ScaleX, {{"value", 1}}, 1, false},
    {"scaley", TimelineKind::ScaleY, {{"value", 1}}, 1, false},
    {"shear", TimelineKind::Shear, {{"x", 0}, {"y", 0}}, 2, false},
    {"shearx", TimelineKind::ShearX, {{"value", 0}}, 1, false},
    {"sheary", TimelineKind::ShearY, {{"value", 0}}, 1, false},
};

// An unknown bone fails the read, while an unknown timeline name under a known bone is skipped.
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
            const std::string& timeline = name;  // a lambda may not capture a binding (clang 14)
            const auto spec =
                std::find_if(std::begin(kBoneTimelines), std::end(kBoneTimelines),
                             [&](const BoneTimelineSpec& t) { return timeline == t.name; });
            // Other bone timelines (inherit changes) are not played.
            if (spec == std::end(kBoneTimelines)) continue;
            // The skeleton's scale reaches just the translate kinds: at scale 0.5 an x of 10 is
            // stored as 5, while angles and factors are multiplied by 1.
            if (!readNumericTimeline(r, keys, spec->kind,
                                     std::span(spec->channels, spec->channelCount),
                                     spec->scaled ? scale : 1, v4, bone, anim))
                return false;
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
    // Gives 1 channel for "alpha", 3 for "rgb", 4 for "rgba" and "color", 6 for "rgb2", 7 for
    // "rgba2" and "twoColor". The pushes in the loop must add up to the same number.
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
            // A colour has no neutral fallback here, so its absence is an error, unlike a missing
            // "value" in an "alpha" key, which means 1.
            if (!key.contains(lightKey)) return r.fail(lightKey, "missing");
            if (!r.color(key, lightKey, light, !noAlpha)) return false;
            // The order within a key is light r, g, b, then alpha if the kind has it, then dark r,
            // g, b; dark alpha is not stored.
            t.values.insert(t.values.end(), {light.r, light.g, light.b});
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
                // An attachment swap has nothing to blend: values and curves stay empty, and
                // `attachments` runs parallel to `times`.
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
                    // An absent or empty name is stored as -1, meaning no attachment. Otherwise
                    // the index comes from findAttachment, so the skins must have been read before
                    // the animations.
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
    const int count = static_cast<int>(data.slots.size());
    std::vector<float> times;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& key = keys[i];
        Scope s(r, i);
        if (!key.is_object()) return r.fail("", "expected an object");
        // A key without "offsets" is kept with its time and the order DrawOrderKey starts with.
        DrawOrderKey d;
        if (!readTime(r, key, times, d.time)) return false;
        times.push_back(d.time);
        auto offsets = key.find("offsets");
        if (offsets != key.end()) {
            if (!offsets->is_array()) return r.fail("offsets", "expected a list");
            Scope o(r, "offsets");
            // Worked example with four slots and slot 2 moved by -2: slots 0 and 1 go to
            // `unchanged`, order[0] becomes 2, slot 3 joins `unchanged`, and filling the gaps from
            // the back gives 2, 0, 1, 3.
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
                // `original` is one past the last slot handled, so entries must follow setup order
                // and a slot listed twice fails here too.
                if (slot < original) return r.fail("slot", "slots out of order");
                while (original < slot) unchanged.push_back(original++);
                const int to = slot + offset;
                // Two moved slots may not land on the same place; -1 marks a place that is still
                // free.
                if (to < 0 || to >= count || d.order[to] != -1)
                    return r.fail("offset", "moves the slot out of the order");
                d.order[to] = original++;
            }
            while (original < count) unchanged.push_back(original++);
            // Taking from the back while walking down keeps the unmoved slots in their relative
            // order. Places and slots left over are equal in number, as each moved slot used one
            // of both.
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
        // Events must be declared by the document, so eventNames has to be filled before
        // animations are read.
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
            // Numbers outside the accepted range are ignored rather than reported, since this walk
            // also visits timelines that no reader has checked.
            const double d = t->get<double>();
            if (std::isfinite(d) && d <= kLargestNumber)
                longest = std::max(longest, static_cast<float>(d));
        }
        for (const auto& child : v) largestTime(child, longest, depth + 1);
    } else if (v.is_array()) {
        for (const auto& child : v) largestTime(child, longest, depth + 1);
    }
}

}  // namespace

// Needs bones, slots, skins and event names already in `out`, because timelines are stored with
// indices looked up there. A failure leaves the clips read so far in `out`.
bool readAnimations(Reader& r, const json& doc, float scale, bool v4, SkeletonData& out) {
    const json* animations = r.object(doc, "animations");
    if (!animations) return r.ok();
    Scope list(r, "animations");
    for (const auto& [name, a] : animations->items()) {
        Scope s(r, name);
        if (!a.is_object()) return r.fail("", "expected an object");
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
        // Both spellings are accepted; the keys of either go to the same drawOrder list.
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
        if (!r.ok()) return false;
        // Catches an error recorded by r.object above, where a null pointer alone looks the same
        // as an absent section.
        if (anim.timelines.size() > static_cast<size_t>(art_budget::kTimelines))
            return r.fail("", std::to_string(anim.timelines.size()) +
                                  " timelines is over the limit of " +
                                  std::to_string(art_budget::kTimelines));
        // The duration comes from the raw JSON, not from the stored timelines: with a last bone
        // key at 1.5 and a skipped timeline reaching 2, the clip lasts 2.
        largestTime(a, anim.duration, 0);
        out.animations[name] = anim.duration;
        out.clips.push_back(std::move(anim));
    }
    return true;
}

}  // namespace engine
