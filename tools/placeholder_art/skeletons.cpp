#include "tools/placeholder_art/skeletons.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numbers>

#include "tools/placeholder_art/canvas.h"

namespace placeholder {
namespace {

using Json = nlohmann::ordered_json;

enum class Look { Oval, Tail, Fin, Limb, Eye };

// A picture of the page; several slots may show the same one.
struct Part {
    const char* region;
    int width, height;
    Look look;
    Color color;
};

// A bone and its motion: a swing of `swing` degrees (and a bob of `bob` units up and down)
// over the animation, shifted by `phase` of a period.
struct Bone {
    const char* name;
    const char* parent;
    float x, y, rotation;
    float swing = 0, phase = 0, bob = 0;
};

// A slot in drawing order, showing `region` at (x, y, rotation) on its bone.
struct Slot {
    const char* name;
    const char* bone;
    const char* region;
    float x, y, rotation;
};

struct Creature {
    const char* name;
    const char* animation;
    float period;
    std::vector<Part> parts;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
};

// A fish facing left (the game mirrors it to swim right), about 300 x 200 units: at the tank's
// scale of 0.3 a target of about 90 x 60 for the net.
Creature fish(const char* name, Color body, Color fins) {
    return {name,
            "Idle_EB",
            1.2f,
            {{"body", 220, 150, Look::Oval, body},
             {"tail", 100, 120, Look::Tail, fins},
             {"fin", 60, 46, Look::Fin, fins},
             {"eye", 30, 30, Look::Eye, {1, 1, 1, 1}}},
            {{"root", nullptr, 0, 0, 0},
             {"body", "root", 0, 0, 0, 0, 0, 5},
             {"tail", "body", 95, 0, 0, 20},
             {"fin_top", "body", 10, 60, 0, 12, 0.25f},
             {"fin_bottom", "body", 20, -60, 180, 12, 0.5f}},
            {{"fin_top", "fin_top", "fin", 0, 18, 0},
             {"fin_bottom", "fin_bottom", "fin", 0, 14, 0},
             {"tail", "tail", "tail", 45, 0, 0},
             {"body", "body", "body", 0, 0, 0},
             {"eye", "body", "eye", -62, 22, 0}}};
}

// A turtle facing left, about 520 x 300 units (about 104 x 60 on the sand at 0.2), paddling
// its four legs in turn.
Creature turtle() {
    const Color skin{0.45f, 0.75f, 0.4f, 1}, shell{0.55f, 0.38f, 0.2f, 1};
    return {"Turtule",
            "Idle_EB",
            1.6f,
            {{"shell", 380, 240, Look::Oval, shell},
             {"head", 120, 90, Look::Oval, skin},
             {"leg", 60, 110, Look::Limb, skin},
             {"tail", 60, 40, Look::Tail, skin},
             {"eye", 24, 24, Look::Eye, {1, 1, 1, 1}}},
            {{"root", nullptr, 0, 0, 0},
             {"shell", "root", 0, 0, 0, 0, 0, 4},
             {"head", "shell", -190, 20, 0, 8, 0.1f},
             {"front_leg", "shell", -110, -80, 0, 24, 0},
             {"back_leg", "shell", 110, -80, 0, 24, 0.5f},
             {"front_leg_far", "shell", -80, -70, 0, 24, 0.5f},
             {"back_leg_far", "shell", 140, -70, 0, 24, 0},
             {"tail", "shell", 190, -20, 0, 14, 0.3f}},
            {{"front_leg_far", "front_leg_far", "leg", 0, -40, 0},
             {"back_leg_far", "back_leg_far", "leg", 0, -40, 0},
             {"tail", "tail", "tail", 25, 0, 0},
             {"head", "head", "head", -40, 0, 0},
             {"eye", "head", "eye", -70, 12, 0},
             {"shell", "shell", "shell", 0, 0, 0},
             {"front_leg", "front_leg", "leg", 0, -40, 0},
             {"back_leg", "back_leg", "leg", 0, -40, 0}}};
}

// An octopus of about 440 x 740 units (about 66 x 110 at 0.15) waving six tentacles.
Creature octopus() {
    const Color skin{0.72f, 0.38f, 0.85f, 1};
    Creature c{"Octopus",
               "Animiation_1",
               2.0f,
               {{"head", 440, 400, Look::Oval, skin},
                {"tentacle", 80, 360, Look::Limb, skin.scaled(0.85f)},
                {"eye", 70, 70, Look::Eye, {1, 1, 1, 1}}},
               {{"root", nullptr, 0, 0, 0}, {"head", "root", 0, 230, 0, 4, 0, 10}},
               {}};
    for (int i = 0; i < 6; ++i) {
        static const char* const kNames[6] = {"tentacle_1", "tentacle_2", "tentacle_3",
                                              "tentacle_4", "tentacle_5", "tentacle_6"};
        const float x = -175 + 70.0f * static_cast<float>(i);
        const float spread = (static_cast<float>(i) - 2.5f) * 12;  // fanned out from the middle
        c.bones.push_back({kNames[i], "root", x, 110, spread, 16, static_cast<float>(i) / 6});
        c.slots.push_back({kNames[i], kNames[i], "tentacle", 0, -170, 0});
    }
    c.slots.push_back({"head", "head", "head", 0, 0, 0});
    c.slots.push_back({"eye_left", "head", "eye", -80, 10, 0});
    c.slots.push_back({"eye_right", "head", "eye", 80, 10, 0});
    return c;
}

// A five-armed star of about 110 x 110 units, shown at scale 1, wiggling its arms.
Creature starFish() {
    const Color skin{1, 0.55f, 0.3f, 1};
    Creature c{"Star_Fish",
               "Animation_2",
               1.5f,
               {{"centre", 44, 44, Look::Oval, skin}, {"arm", 52, 30, Look::Limb, skin}},
               {{"root", nullptr, 0, 0, 0, 0, 0, 3}},
               {}};
    static const char* const kArms[5] = {"arm_1", "arm_2", "arm_3", "arm_4", "arm_5"};
    for (int i = 0; i < 5; ++i) {
        c.bones.push_back({kArms[i], "root", 0, 0, 90 + 72.0f * static_cast<float>(i), 10,
                           static_cast<float>(i) / 5});
        c.slots.push_back({kArms[i], kArms[i], "arm", 32, 0, 0});
    }
    c.slots.push_back({"centre", "root", "centre", 0, 0, 0});
    return c;
}

std::vector<Creature> creatures() {
    return {fish("fish_1", {1, 0.55f, 0.15f, 1}, {1, 0.8f, 0.3f, 1}),
            fish("fish_2", {0.25f, 0.6f, 1, 1}, {0.6f, 0.85f, 1, 1}),
            fish("fish_3", {0.95f, 0.85f, 0.2f, 1}, {0.4f, 0.8f, 0.35f, 1}),
            fish("fish", {0.95f, 0.4f, 0.6f, 1}, {1, 0.7f, 0.8f, 1}),
            turtle(),
            octopus(),
            starFish()};
}

// Draws the part upright in its own w x h box with its top left at (x, y) of the page.
void paintPart(Canvas& page, const Part& p, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    const Color edge = p.color.scaled(0.7f);
    auto box = [&](const Shape& s, Color c) { page.paint(s, c, fx, fy, fx + w, fy + h); };
    switch (p.look) {
        case Look::Oval:
            box(ellipse(fx + w / 2, fy + h / 2, w / 2 - 1, h / 2 - 1), edge);
            box(ellipse(fx + w / 2, fy + h / 2, w / 2 - 5, h / 2 - 5), p.color);
            box(ellipse(fx + w * 0.4f, fy + h * 0.35f, w * 0.2f, h * 0.12f),
                p.color.mixed({1, 1, 1, 1}, 0.35f));
            break;
        case Look::Tail:  // a fan opening to the right, its root at the left edge
            box(polygon({{fx + 1, fy + h / 2 - 6},
                         {fx + w - 1, fy + 1},
                         {fx + w * 0.8f, fy + h / 2},
                         {fx + w - 1, fy + h - 1},
                         {fx + 1, fy + h / 2 + 6}}),
                p.color);
            break;
        case Look::Fin:  // a rounded fin standing on its base (the bottom edge)
            box(polygon({{fx + 2, fy + h - 1}, {fx + w * 0.3f, fy + 1}, {fx + w - 2, fy + h - 1}}),
                p.color);
            break;
        case Look::Limb:
            box(roundedRect(fx + 1, fy + 1, w - 2, h - 2, std::min(w, h) / 2), edge);
            box(roundedRect(fx + 4, fy + 4, w - 8, h - 8, std::min(w, h) / 2 - 3), p.color);
            break;
        case Look::Eye:
            box(ellipse(fx + w / 2, fy + h / 2, w / 2 - 1, h / 2 - 1), {1, 1, 1, 1});
            box(ellipse(fx + w * 0.4f, fy + h / 2, w * 0.22f, h * 0.22f), {0.05f, 0.05f, 0.1f, 1});
            break;
    }
}

float round2(float v) {
    return std::round(v * 100) / 100;
}

SkeletonSet build(const Creature& c) {
    SkeletonSet set;
    set.name = c.name;
    // Parts side by side on shelves of a page up to 1024 pixels wide, 2 pixels apart.
    struct Placed {
        int x, y;
    };
    std::vector<Placed> at;
    int x = 2, y = 2, shelf = 0, width = 0;
    for (const Part& p : c.parts) {
        if (x + p.width + 2 > 1024) x = 2, y += shelf + 2, shelf = 0;
        at.push_back({x, y});
        x += p.width + 2;
        shelf = std::max(shelf, p.height);
        width = std::max(width, x);
    }
    const int height = y + shelf + 2;
    Canvas page(width, height);
    page.fill({0, 0, 0, 0});
    std::string atlas = "\n" + set.name + ".png\nsize: " + std::to_string(width) + "," +
                        std::to_string(height) +
                        "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (size_t i = 0; i < c.parts.size(); ++i) {
        const Part& p = c.parts[i];
        paintPart(page, p, at[i].x, at[i].y);
        char region[256];
        std::snprintf(region, sizeof region,
                      "%s\n  rotate: false\n  xy: %d, %d\n  size: %d, %d\n  orig: %d, %d\n"
                      "  offset: 0, 0\n  index: -1\n",
                      p.region, at[i].x, at[i].y, p.width, p.height, p.width, p.height);
        atlas += region;
    }
    set.atlas = atlas;
    set.page = page.image();

    Json doc;
    doc["skeleton"] = {{"spine", "4.0.64"}, {"images", "./images/"}};
    Json bones = Json::array(), slots = Json::array(), skin = Json::object();
    for (const Bone& b : c.bones) {
        Json bone = {{"name", b.name}};
        if (b.parent) bone["parent"] = b.parent;
        if (b.x != 0) bone["x"] = b.x;
        if (b.y != 0) bone["y"] = b.y;
        if (b.rotation != 0) bone["rotation"] = b.rotation;
        bones.push_back(bone);
    }
    auto partOf = [&](const char* region) -> const Part& {
        for (const Part& p : c.parts)
            if (std::string(p.region) == region) return p;
        return c.parts.front();
    };
    for (const Slot& s : c.slots) {
        slots.push_back({{"name", s.name}, {"bone", s.bone}, {"attachment", s.region}});
        const Part& p = partOf(s.region);
        skin[s.name][s.region] = {{"x", s.x},
                                  {"y", s.y},
                                  {"rotation", s.rotation},
                                  {"width", p.width},
                                  {"height", p.height}};
    }
    doc["bones"] = bones;
    doc["slots"] = slots;
    doc["skins"] = Json::array({{{"name", "default"}, {"attachments", skin}}});
    // Eight keys per period along a sine, so the motion is smooth and loops seamlessly.
    constexpr int kKeys = 8;
    Json timelines = Json::object();
    for (const Bone& b : c.bones) {
        if (b.swing == 0 && b.bob == 0) continue;
        Json rotate = Json::array(), translate = Json::array();
        for (int k = 0; k <= kKeys; ++k) {
            const float t = c.period * static_cast<float>(k) / kKeys;
            const float wave =
                std::sin(2 * std::numbers::pi_v<float> * (static_cast<float>(k) / kKeys + b.phase));
            rotate.push_back({{"time", round2(t)}, {"value", round2(b.swing * wave)}});
            translate.push_back({{"time", round2(t)}, {"y", round2(b.bob * wave)}});
        }
        if (b.swing != 0) timelines[b.name]["rotate"] = rotate;
        if (b.bob != 0) timelines[b.name]["translate"] = translate;
    }
    doc["animations"][c.animation]["bones"] = timelines;
    set.json = doc.dump(1);
    return set;
}

}  // namespace

std::vector<SkeletonSet> skeletonSets() {
    std::vector<SkeletonSet> sets;
    for (const Creature& c : creatures()) sets.push_back(build(c));
    return sets;
}

}  // namespace placeholder
