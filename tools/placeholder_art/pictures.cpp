#include "tools/placeholder_art/pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "tools/placeholder_art/words.h"

namespace placeholder {
namespace {

// The same picture name always gives the same drawing.
class Dice {
  public:
    explicit Dice(const std::string& seed) {
        for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ull;
    }
    float unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    }
    float between(float lo, float hi) { return lo + (hi - lo) * unit(); }

  private:
    uint64_t state_ = 1469598103934665603ull;
};

const Color kInk{0.12f, 0.12f, 0.16f, 1};
const Color kWhite{1, 1, 1, 1};

Color dirtColor(const std::string& n) {
    if (hasAny(n, {"green"})) return {0.35f, 0.55f, 0.15f, 0.7f};
    if (hasAny(n, {"red", "read"})) return {0.6f, 0.2f, 0.12f, 0.7f};
    if (hasAny(n, {"blue"})) return {0.2f, 0.3f, 0.65f, 0.7f};
    if (hasAny(n, {"web"})) return {0.85f, 0.85f, 0.85f, 0.75f};
    return {0.42f, 0.3f, 0.16f, 0.7f};
}

void outlined(Canvas& c, const Shape& shape, Color fill, float border) {
    c.paint(shape, kInk.withAlpha(fill.a));
    c.paint(grown(shape, -border), fill);
}

float border(int w, int h) {
    return std::clamp(std::min(w, h) / 40.0f, 1.0f, 4.0f);
}

void blotches(Canvas& c, Dice& dice, Color color, float x0, float y0, float x1, float y1) {
    const float w = x1 - x0, h = y1 - y0;
    const int count = 5 + static_cast<int>(dice.unit() * 4);
    for (int i = 0; i < count; ++i) {
        const float rx = w * dice.between(0.12f, 0.3f), ry = h * dice.between(0.12f, 0.3f);
        const float cx = dice.between(x0 + rx, x1 - rx), cy = dice.between(y0 + ry, y1 - ry);
        c.paint(ellipse(cx, cy, rx, ry), color.withAlpha(color.a * dice.between(0.5f, 0.9f)));
    }
}

void drawBackground(Canvas& c, const std::string& n, Color base) {
    const float w = c.width(), h = c.height();
    if (hasAny(n, {"sky"})) {
        c.verticalGradient({0.45f, 0.7f, 0.95f, 1}, {0.8f, 0.9f, 1, 1});
        for (float x : {0.2f, 0.55f, 0.85f})
            c.paint(ellipse(w * x, h * 0.25f, w * 0.09f, h * 0.06f), kWhite.withAlpha(0.9f));
        return;
    }
    c.verticalGradient(base.mixed(kWhite, 0.55f), base.mixed(kWhite, 0.2f));
    // A floor and a window, so that a room reads as a room.
    c.paint(roundedRect(0, h * 0.72f, w, h * 0.28f, 0), base.scaled(0.7f));
    c.paint(roundedRect(0, h * 0.71f, w, h * 0.02f, 0), base.scaled(0.5f));
    c.paint(roundedRect(w * 0.08f, h * 0.1f, w * 0.2f, h * 0.25f, 6), base.scaled(0.6f));
    c.paint(roundedRect(w * 0.09f, h * 0.115f, w * 0.18f, h * 0.22f, 4), Color{0.75f, 0.88f, 1, 1});
}

void drawButton(Canvas& c, const std::string& n, Color base) {
    const float w = c.width(), h = c.height(), b = border(c.width(), c.height());
    const float r = std::min(w, h) * 0.28f;
    outlined(c, roundedRect(0.5f, 0.5f, w - 1, h - 1, r), base, b);
    c.paint(roundedRect(w * 0.12f, h * 0.1f, w * 0.76f, h * 0.32f, r * 0.6f),
            kWhite.withAlpha(0.35f));
    if (hasAny(n, {"off"}))
        c.paint(polygon({{w * 0.2f, h * 0.15f},
                         {w * 0.28f, h * 0.1f},
                         {w * 0.8f, h * 0.85f},
                         {w * 0.72f, h * 0.9f}}),
                Color{0.85f, 0.1f, 0.1f, 0.9f});
}

void drawTool(Canvas& c, Color base) {
    const float w = c.width(), h = c.height(), b = border(c.width(), c.height());
    outlined(c, roundedRect(w * 0.42f, h * 0.35f, w * 0.16f, h * 0.62f, w * 0.06f),
             Color{0.55f, 0.4f, 0.25f, 1}, b);
    outlined(c, roundedRect(w * 0.12f, h * 0.04f, w * 0.76f, h * 0.38f, std::min(w, h) * 0.15f),
             base, b);
}

void drawWaste(Canvas& c, Dice& dice, Color base) {
    const float w = c.width(), h = c.height(), b = border(c.width(), c.height());
    const Color tint = base.mixed({dice.unit(), dice.unit(), dice.unit(), 1}, 0.5f);
    switch (static_cast<int>(dice.unit() * 3)) {
        case 0:  // a bottle
            outlined(c, roundedRect(w * 0.2f, h * 0.3f, w * 0.6f, h * 0.68f, w * 0.15f), tint, b);
            outlined(c, roundedRect(w * 0.38f, h * 0.04f, w * 0.24f, h * 0.3f, w * 0.05f), tint, b);
            break;
        case 1: {  // crumpled paper
            std::vector<Point> points;
            for (int i = 0; i < 11; ++i) {
                const float a = 2 * std::numbers::pi_v<float> * i / 11;
                const float k = dice.between(0.62f, 0.98f);
                points.push_back(
                    {w / 2 + std::cos(a) * w / 2 * k, h / 2 + std::sin(a) * h / 2 * k});
            }
            outlined(c, polygon(points), tint, b);
            break;
        }
        default:  // a can or a box
            outlined(
                c, roundedRect(w * 0.08f, h * 0.08f, w * 0.84f, h * 0.84f, std::min(w, h) * 0.18f),
                tint, b);
            c.paint(roundedRect(w * 0.08f, h * 0.4f, w * 0.84f, h * 0.16f, 0),
                    kWhite.withAlpha(0.5f));
    }
}

void drawPlate(Canvas& c, const std::string& n, Dice& dice) {
    const float w = c.width(), h = c.height();
    outlined(c, ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), {0.95f, 0.95f, 0.97f, 1},
             border(c.width(), c.height()));
    c.paint(ellipse(w / 2, h / 2, w * 0.32f, h * 0.32f), Color{0.85f, 0.87f, 0.9f, 1});
    if (hasAny(n, {"dirt", "durt"}))
        blotches(c, dice, dirtColor(n), w * 0.2f, h * 0.2f, w * 0.8f, h * 0.8f);
}

void drawHint(Canvas& c, const std::string& n) {
    const float w = c.width(), h = c.height();
    // The hint hand points with its fingertip at the top, 30 % from the left, where the hint
    // places it; the arrow points down to the bottom centre.
    if (hasAny(n, {"indication"})) {
        outlined(c,
                 polygon({{w * 0.3f, h * 0.02f},
                          {w * 0.58f, h * 0.4f},
                          {w * 0.42f, h * 0.4f},
                          {w * 0.42f, h * 0.98f},
                          {w * 0.18f, h * 0.98f},
                          {w * 0.18f, h * 0.4f},
                          {w * 0.02f, h * 0.4f}}),
                 {1, 0.85f, 0.1f, 1}, border(c.width(), c.height()));
        return;
    }
    outlined(c,
             polygon({{w * 0.35f, h * 0.02f},
                      {w * 0.65f, h * 0.02f},
                      {w * 0.65f, h * 0.55f},
                      {w * 0.95f, h * 0.55f},
                      {w * 0.5f, h * 0.98f},
                      {w * 0.05f, h * 0.55f},
                      {w * 0.35f, h * 0.55f}}),
             {1, 0.85f, 0.1f, 1}, border(c.width(), c.height()));
}

void drawCharacter(Canvas& c, Color base) {
    const float w = c.width(), h = c.height(), b = border(c.width(), c.height());
    outlined(c, ellipse(w / 2, h * 0.68f, w * 0.4f, h * 0.3f), base, b);
    outlined(c, ellipse(w / 2, h * 0.26f, w * 0.26f, h * 0.22f), {1, 0.85f, 0.7f, 1}, b);
    for (float x : {0.42f, 0.58f}) c.paint(ellipse(w * x, h * 0.24f, w * 0.03f, h * 0.03f), kInk);
}

void drawTitle(Canvas& c, const std::string& n, Color base) {
    const float w = c.width(), h = c.height();
    if (hasAny(n, {"rays"})) {
        for (int i = 0; i < 12; ++i) {
            const float a0 = 2 * std::numbers::pi_v<float> * i / 12, a1 = a0 + 0.22f;
            c.paint(polygon({{w / 2, h / 2},
                             {w / 2 + std::cos(a0) * w, h / 2 + std::sin(a0) * h},
                             {w / 2 + std::cos(a1) * w, h / 2 + std::sin(a1) * h}}),
                    Color{1, 0.95f, 0.5f, 0.45f});
        }
        return;
    }
    outlined(c, roundedRect(1, h * 0.1f, w - 2, h * 0.8f, h * 0.3f), base.mixed(kWhite, 0.3f),
             border(c.width(), c.height()));
}

// A small room inside a tile: wall, floor and a window.
void drawBackgroundInset(Canvas& c, Color base, float x, float y, float w, float h) {
    c.paint(roundedRect(x, y, w, h * 0.7f, 4), base.mixed(kWhite, 0.6f));
    c.paint(roundedRect(x, y + h * 0.7f, w, h * 0.3f, 4), base.scaled(0.75f));
    c.paint(roundedRect(x + w * 0.1f, y + h * 0.12f, w * 0.25f, h * 0.3f, 3),
            Color{0.75f, 0.88f, 1, 1});
}

// Threads from a corner, tied together by rings.
void drawWeb(Canvas& c) {
    const float w = c.width(), h = c.height(), t = std::max(1.0f, std::min(w, h) / 60);
    const Color thread{0.95f, 0.95f, 0.95f, 0.85f};
    auto line = [&](Point a, Point b) {
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::max(1.0f, std::hypot(dx, dy));
        const float nx = -dy / len * t, ny = dx / len * t;
        c.paint(polygon({{a.x + nx, a.y + ny},
                         {b.x + nx, b.y + ny},
                         {b.x - nx, b.y - ny},
                         {a.x - nx, a.y - ny}}),
                thread);
    };
    const Point hub{w * 0.15f, h * 0.15f};
    std::vector<Point> ends;
    for (int i = 0; i < 6; ++i) {
        const float a = std::numbers::pi_v<float> / 2 * i / 5;
        ends.push_back({hub.x + std::cos(a) * w * 0.85f, hub.y + std::sin(a) * h * 0.85f});
        line(hub, ends.back());
    }
    for (float k : {0.3f, 0.55f, 0.8f})
        for (size_t i = 0; i + 1 < ends.size(); ++i)
            line({hub.x + (ends[i].x - hub.x) * k, hub.y + (ends[i].y - hub.y) * k},
                 {hub.x + (ends[i + 1].x - hub.x) * k, hub.y + (ends[i + 1].y - hub.y) * k});
}

void drawPicture(Canvas& c, Role role, const std::string& n, Color base, Dice& dice) {
    const float w = c.width(), h = c.height(), b = border(c.width(), c.height());
    switch (role) {
        case Role::Background:
            return drawBackground(c, n, base);
        case Role::Button:
            return drawButton(c, n, base);
        case Role::Panel:
            outlined(c, roundedRect(0.5f, 0.5f, w - 1, h - 1, std::min(w, h) * 0.08f),
                     base.mixed(kWhite, 0.45f).withAlpha(0.95f), b * 1.5f);
            return;
        case Role::Overlay:
            outlined(c, roundedRect(0.5f, 0.5f, w - 1, h - 1, std::min(w, h) * 0.05f),
                     base.mixed(kWhite, 0.6f).withAlpha(0.35f), b);
            return;
        case Role::Furniture:
            outlined(c, roundedRect(0.5f, 0.5f, w - 1, h - 1, std::min(w, h) * 0.08f),
                     base.mixed({0.6f, 0.42f, 0.25f, 1}, 0.45f), b);
            c.paint(roundedRect(w * 0.1f, h * 0.12f, w * 0.8f, h * 0.25f, std::min(w, h) * 0.04f),
                    kWhite.withAlpha(0.25f));
            return;
        case Role::Tool:
            return drawTool(c, base);
        case Role::Dirt:
            return blotches(c, dice, dirtColor(n), 0, 0, w, h);
        case Role::Hint:
            return drawHint(c, n);
        case Role::Character:
            return drawCharacter(c, base);
        case Role::Title:
            return drawTitle(c, n, base);
        case Role::Plate:
            return drawPlate(c, n, dice);
        case Role::Bubble:
            c.paint(ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), Color{0.75f, 0.9f, 1, 0.45f});
            c.paint(ellipse(w * 0.35f, h * 0.32f, w * 0.12f, h * 0.1f), kWhite.withAlpha(0.8f));
            return;
        case Role::Icon:
            outlined(c, roundedRect(0.5f, 0.5f, w - 1, h - 1, std::min(w, h) * 0.12f),
                     base.mixed(kWhite, 0.5f), b * 1.5f);
            drawBackgroundInset(c, base, w * 0.08f, h * 0.08f, w * 0.84f, h * 0.84f);
            return;
        case Role::Shadow:
            c.paint(ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), kInk.withAlpha(0.3f));
            return;
        case Role::Web:
            return drawWeb(c);
        case Role::Waste:
            return drawWaste(c, dice, base);
    }
}

}  // namespace

Role roleOf(const std::string& name, int width, int height) {
    const std::string n = lower(name);
    if (hasAny(n, {"bg", "background", "sky"})) return Role::Background;
    if (hasAny(n, {"icon"})) return Role::Icon;
    if (hasAny(n,
               {"btn", "button", "home", "menu", "setting", "share", "sound_o", "rate", "more_app",
                "play", "hand_wash", "machine_wash", "ac_green_", "ac_red_", "dh_blue", "dh_read"}))
        return Role::Button;
    if (hasAny(n, {"popup", "panel", "panal", "pnl", "board"})) return Role::Panel;
    if (hasAny(n, {"glass", "front", "_up", "up_", "dummy", "opan", "machineup", "aquiramsand"}) &&
        !hasAny(n, {"bubble"}))
        return Role::Overlay;
    if (hasAny(n, {"title", "rays", "logo"})) return Role::Title;
    // The aquarium's lids and their thumbnails, its sea animals, its things for the sand and its
    // fish bowl.
    if (hasAny(n, {"aquiramcap", "cap_thumb"})) return Role::Furniture;
    if (hasAny(n, {"sea_use"})) return Role::Character;
    if (hasAny(n, {"sand_use", "sand_thumb"})) return Role::Waste;
    if (hasAny(n, {"ac_tool_1."})) return Role::Bubble;  // the fish bowl
    if (hasAny(n, {"arrow", "indication", "hint"})) return Role::Hint;
    if (hasAny(n, {"character", "fish"})) return Role::Character;
    if (hasAny(n, {"sedow", "shadow"})) return Role::Shadow;
    if (hasAny(n, {"web"})) return Role::Web;
    if (hasAny(n, {"plate", "dish_", "dishplate", "_items"})) return Role::Plate;
    if (hasAny(n, {"toy", "obj", "pencil", "bean"}) && !hasAny(n, {"toolobj"})) return Role::Waste;
    if (hasAny(n, {"use", "spray", "sponge", "broom", "brush", "towel", "net", "cleaner", "soap",
                   "tool", "duster", "mop", "wiper"}) &&
        !hasAny(n, {"table", "bowl"}))
        return Role::Tool;
    if (hasAny(n, {"dirt", "durt", "stain", "spot", "mud", "green", "red", "blue", "read"}))
        return Role::Dirt;
    if (hasAny(n, {"bubble", "bubbls", "drop", "foam", "woter", "water"})) return Role::Bubble;
    if (hasAny(n, {"table", "tabel",  "bed",  "closet", "lamp",   "frame", "machine", "door",
                   "house", "sand",   "tap",  "basket", "bin",    "bowl",  "shelf",   "tub",
                   "sink",  "toilet", "part", "wall",   "window", "bush",  "grass",   "floor"}))
        return Role::Furniture;
    if (width >= 900 && height >= 600) return Role::Background;
    return Role::Waste;
}

Color screenColor(const std::string& name) {
    struct Prefix {
        const char* text;
        Color color;
    };
    static const Prefix prefixes[] = {
        {"AC_", {0.05f, 0.6f, 0.68f, 1}},   {"BC_", {0.35f, 0.62f, 0.9f, 1}},
        {"BD_", {0.72f, 0.45f, 0.8f, 1}},   {"KC_", {0.94f, 0.6f, 0.2f, 1}},
        {"DH_", {0.75f, 0.38f, 0.25f, 1}},  {"HD_", {0.25f, 0.75f, 0.6f, 1}},
        {"MD_", {0.45f, 0.52f, 0.7f, 1}},   {"DP_", {0.9f, 0.78f, 0.25f, 1}},
        {"LS_", {0.38f, 0.72f, 0.32f, 1}},  {"MS_", {0.88f, 0.33f, 0.45f, 1}},
        {"Btn_", {0.98f, 0.75f, 0.15f, 1}},
    };
    for (const auto& p : prefixes)
        if (name.rfind(p.text, 0) == 0) return p.color;
    return {0.6f, 0.6f, 0.62f, 1};
}

Canvas drawPicture(const std::string& name, int width, int height, Labeller& labeller) {
    Canvas canvas(width, height);
    const Role role = roleOf(name, width, height);
    // A dirty thing and its clean twin ("BD_DirtToy_1", "BD_CleanToy_1") share their shape.
    std::string twin = name;
    for (const char* word : {"Dirt", "Clean"})
        if (auto at = twin.find(word); at != std::string::npos) twin.erase(at, std::strlen(word));
    Dice dice(twin);
    const std::string n = lower(name);
    Color color = screenColor(name);
    // The aquarium's water buttons: green empties the tank, red fills it.
    if (role == Role::Button && hasAny(n, {"ac_green_"})) color = {0.3f, 0.72f, 0.3f, 1};
    if (role == Role::Button && hasAny(n, {"ac_red_"})) color = {0.86f, 0.3f, 0.25f, 1};
    if (role == Role::Button && hasAny(n, {"ac_green_2", "ac_red_2"})) color = color.scaled(0.7f);
    // The hand-washing tap handles: blue turns the water on, red turns it off.
    if (role == Role::Button && hasAny(n, {"dh_blue"})) color = {0.25f, 0.45f, 0.9f, 1};
    if (role == Role::Button && hasAny(n, {"dh_read"})) color = {0.86f, 0.3f, 0.25f, 1};
    // The map's level pictures take the colour of the level they open (1 bedroom ... 6 kitchen).
    if (role == Role::Icon && twin.size() >= 5 &&
        std::isdigit(static_cast<unsigned char>(twin[twin.size() - 5]))) {
        static const char* const levels[] = {"BD_", "AC_", "BC_", "DH_", "HD_", "KC_"};
        const int level = (twin[twin.size() - 5] - '1' + 6) % 6;
        color = screenColor(levels[level]);
    }
    drawPicture(canvas, role, n, color, dice);
    if ((role == Role::Waste || role == Role::Icon) && hasAny(n, {"dirt", "durt"}))
        blotches(canvas, dice, dirtColor(n), width * 0.1f, height * 0.1f, width * 0.9f,
                 height * 0.9f);
    std::string label = name.substr(0, name.rfind('.'));
    const int size = role == Role::Background ? 26 : std::clamp(height / 4, 7, 14);
    labeller.write(canvas, label, width / 2.0f,
                   role == Role::Background ? height * 0.5f : height / 2.0f, size, width - 4.0f);
    return canvas;
}

}  // namespace placeholder
