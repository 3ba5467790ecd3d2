// Rooms, the house on the map, furniture and the big fixed things of each scene.
#include <array>
#include <cmath>
#include <numbers>

#include "tools/placeholder_art/drawings.h"

namespace placeholder {

using namespace palette;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// What room() puts on the wall above the floor line; Plain leaves the bare gradient.
enum class Wall { Plain, Stripes, Tiles, Dots };

// A wall, a skirting board and a floor with boards or tiles: every room starts so.
void room(const Pen& p, Color wall, Color floor, Wall pattern, float floorAt = 0.72f) {
    // This overwrites the whole canvas, not just the pen's box, so a room has to be drawn before
    // anything that stands in it.
    p.canvas().verticalGradient(wall.mixed(kWhite, 0.25f), wall);
    const float w = p.width(), h = p.height();
    switch (pattern) {
        case Wall::Stripes:
            // Stripes start every 0.08 from 0.03. The last starts at about 0.99, so most of it
            // falls beyond the right edge.
            for (float u = 0.03f; u < 1; u += 0.08f)
                p.fill(p.rect(u, 0, u + 0.035f, floorAt), wall.scaled(0.92f));
            break;
        case Wall::Tiles:
            // v is a fraction of the height and u of the width, so the row step is scaled by w /
            // h. It comes to 0.08 * 0.75 = 0.06 of the width, the same as the column step below,
            // which keeps the tiles square whatever the shape of the picture.
            for (float v = 0.08f; v < floorAt; v += 0.08f * w / h * 0.75f)
                p.fill(p.rect(0, v, 1, v + 0.003f * w / h * 1.5f), wall.scaled(0.85f));
            for (float u = 0.06f; u < 1; u += 0.06f)
                p.fill(p.rect(u, 0, u + 0.003f, floorAt), wall.scaled(0.85f));
            break;
        case Wall::Dots:
            // Rows are shifted by half a step when v times ten truncates to an odd number: the row
            // at 0.06 gives 0 and stays, the one at 0.18 gives 1 and moves right by 0.05.
            for (float v = 0.06f; v < floorAt - 0.03f; v += 0.12f)
                for (float u = 0.05f; u < 1; u += 0.1f)
                    p.fill(p.circle(u + (static_cast<int>(v * 10) % 2 ? 0.05f : 0), v, 0.012f),
                           wall.mixed(kWhite, 0.4f));
            break;
        case Wall::Plain:
            break;
    }
    // The floor goes over the pattern, so the loops above may overshoot the floor line a little.
    p.fill(p.rect(0, floorAt, 1, 1), floor);
    // The number of lines follows from the floor's height: a floor at 0.72 gets them at 0.79, 0.87
    // and 0.95, one at 0.9 gets a single line at 0.97.
    for (float v = floorAt + 0.07f; v < 1; v += 0.08f)
        p.fill(p.rect(0, v, 1, v + 0.004f), floor.scaled(0.85f));
    // Drawn last because it straddles the floor line, from 0.02 above to 0.005 below, and so hides
    // the seam between wall and floor.
    p.fill(p.rect(0, floorAt - 0.02f, 1, floorAt + 0.005f), kWhite.mixed(wall, 0.3f));
}

void window(const Pen& p, float u0, float v0, float u1, float v1, Color curtain) {
    p.draw(p.rect(u0, v0, u1, v1, 0.01f), kWhite);
    // The first part() takes the frame's box, the second insets it by 7 % on each side. From here
    // on the fractions are those of the glass, so the crossbars at 0.48 to 0.52 sit in the middle
    // of a window of any size.
    const Pen pane = p.part(u0, v0, u1, v1).part(0.07f, 0.07f, 0.93f, 0.93f);
    pane.fill(pane.rect(0, 0, 1, 1), Color{0.65f, 0.85f, 1, 1});
    pane.fill(pane.oval(0.3f, 0.35f, 0.18f, 0.1f), kWhite.withAlpha(0.9f));
    pane.fill(pane.rect(0.48f, 0, 0.52f, 1), kWhite);
    pane.fill(pane.rect(0, 0.48f, 1, 0.52f), kWhite);
    // A curtain colour with zero alpha means a window without curtains; the kitchen and the
    // machine room ask for that.
    if (curtain.a == 0) return;
    // Curtain width follows the window's: the bedroom window is 0.17 wide, so cw is about 0.037.
    // Each side reaches half of cw beyond the frame and spans 1.5 cw at the top but 0.9 cw at the
    // bottom, which makes the cloth look gathered. The two polygons are mirror images, so a change
    // to one needs the same in the other.
    const float cw = (u1 - u0) * 0.22f;
    p.draw(p.poly({{u0 - cw * 0.5f, v0 - 0.02f},
                   {u0 + cw, v0 - 0.02f},
                   {u0 + cw * 0.4f, v1 + 0.02f},
                   {u0 - cw * 0.5f, v1 + 0.02f}}),
           curtain);
    p.draw(p.poly({{u1 - cw, v0 - 0.02f},
                   {u1 + cw * 0.5f, v0 - 0.02f},
                   {u1 + cw * 0.5f, v1 + 0.02f},
                   {u1 - cw * 0.4f, v1 + 0.02f}}),
           curtain);
}

// Corners of a four-pointed star in the pen's fractions, ready for its poly(). Eight points 45
// degrees apart start straight up and alternate between the outer and the inner radius. The aspect
// stretches the horizontal part alone; pass the height of the box over its width to get arms of
// equal length.
std::vector<Point> starPoints(float cu, float cv, float outer, float inner, float aspect) {
    std::vector<Point> star;
    for (int i = 0; i < 8; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / 4;
        const float r = i % 2 ? inner : outer;
        star.push_back({cu + std::cos(a) * r * aspect, cv + std::sin(a) * r});
    }
    return star;
}

}  // namespace

void roomBathroom(const Pen& p, const Look&) {
    room(p, Color{0.62f, 0.82f, 0.95f, 1}, Color{0.55f, 0.65f, 0.78f, 1}, Wall::Tiles);
    p.draw(p.rect(0.62f, 0.12f, 0.8f, 0.38f, 0.02f), Color{0.8f, 0.93f, 1, 1});
    p.fill(p.line(0.65f, 0.3f, 0.72f, 0.18f, 0.01f), kWhite);
    p.draw(p.rect(0.05f, 0.52f, 0.5f, 0.74f, 0.05f), kWhite);
    p.fill(p.rect(0.07f, 0.52f, 0.48f, 0.56f, 0.02f), Color{0.8f, 0.92f, 1, 1});
    for (float u : {0.1f, 0.45f}) p.draw(p.rect(u, 0.73f, u + 0.03f, 0.77f), kSteel);
    p.draw(p.path({{0.44f, 0.52f}, {0.44f, 0.3f}, {0.4f, 0.3f}}, 0.012f), kSteel);
    p.draw(p.oval(0.4f, 0.33f, 0.035f, 0.03f), kSteel);
    // The three drops fan out: each slants by its own offset from the shower head's middle at 0.4.
    // The one at 0.385 ends at 0.37, the middle one falls straight.
    for (float u : {0.385f, 0.4f, 0.415f})
        p.fill(p.line(u, 0.38f, u + (u - 0.4f), 0.44f, 0.006f), Color{0.4f, 0.65f, 1, 0.8f});
}

void roomBedroom(const Pen& p, const Look&) {
    room(p, Color{0.8f, 0.72f, 0.92f, 1}, Color{0.93f, 0.75f, 0.5f, 1}, Wall::Stripes);
    window(p, 0.17f, 0.08f, 0.34f, 0.36f, kPink);
}

void roomKitchen(const Pen& p, const Look&) {
    room(p, Color{1, 0.93f, 0.75f, 1}, Color{0.75f, 0.8f, 0.88f, 1}, Wall::Tiles);
    // The two wall cupboards have their knobs on the sides that face each other, at 0.58 + 0.15 =
    // 0.73 and 0.76 + 0.02 = 0.78.
    for (float u : {0.58f, 0.76f}) {
        p.draw(p.rect(u, 0.02f, u + 0.17f, 0.24f, 0.01f), Color{0.55f, 0.8f, 0.6f, 1});
        p.fill(p.circle(u + (u < 0.7f ? 0.15f : 0.02f), 0.2f, 0.008f), kWhite);
    }
    window(p, 0.08f, 0.06f, 0.28f, 0.36f, Color{0, 0, 0, 0});
    // A counter along the back wall, where some of the mess stands, and the stove.
    const Color doors{0.55f, 0.8f, 0.6f, 1};
    p.draw(p.rect(0.0f, 0.5f, 0.7f, 0.72f), doors);
    // Five doors fit: they start at 0.02, 0.156, 0.292, 0.428 and 0.564, and the last ends at
    // 0.684, just inside the counter's end at 0.7.
    for (float u = 0.02f; u < 0.68f; u += 0.136f) {
        p.draw(p.rect(u, 0.53f, u + 0.12f, 0.7f, 0.01f), doors.mixed(kWhite, 0.25f));
        p.fill(p.circle(u + 0.1f, 0.56f, 0.006f), kWhite);
    }
    // The worktop comes after the counter and overlaps its top edge by 0.01, so no gap can show
    // between them.
    p.draw(p.rect(-0.01f, 0.47f, 0.71f, 0.51f, 0.005f), kWhite.mixed(kSteel, 0.4f));
    // The stove does not read its look, so a default one will do. Its box begins just right of the
    // counter.
    stove(p.part(0.72f, 0.4f, 0.98f, 0.74f), Look{});
}

void roomDining(const Pen& p, const Look&) {
    room(p, Color{0.98f, 0.8f, 0.6f, 1}, Color{0.93f, 0.75f, 0.5f, 1}, Wall::Dots, 0.6f);
    p.fill(p.line(0.5f, 0, 0.5f, 0.06f, 0.005f), Color{0.3f, 0.3f, 0.3f, 1});
    p.draw(p.poly({{0.44f, 0.06f}, {0.56f, 0.06f}, {0.6f, 0.12f}, {0.4f, 0.12f}}), kYellow);
    // Two pictures on the wall, mirrored about the lamp in the middle; each has its backing, its
    // sky and its sun.
    for (float u : {0.2f, 0.8f}) {
        p.draw(p.rect(u - 0.05f, 0.02f, u + 0.05f, 0.14f, 0.01f), kWhite);
        p.fill(p.rect(u - 0.04f, 0.035f, u + 0.04f, 0.125f), Color{0.65f, 0.85f, 1, 1});
        p.fill(p.circle(u + 0.01f, 0.06f, 0.02f), kYellow);
    }
}

void roomAquarium(const Pen& p, const Look&) {
    room(p, Color{0.6f, 0.88f, 0.86f, 1}, Color{0.93f, 0.75f, 0.5f, 1}, Wall::Dots);
}

void roomTitle(const Pen& p, const Look&) {
    room(p, Color{1, 0.78f, 0.82f, 1}, Color{0.93f, 0.75f, 0.5f, 1}, Wall::Stripes, 0.78f);
}

void roomChooser(const Pen& p, const Look&) {
    room(p, Color{1, 0.9f, 0.6f, 1}, Color{0.75f, 0.8f, 0.88f, 1}, Wall::Tiles);
}

// A kitchen with a sink in the counter, where the plates are washed.
void roomSink(const Pen& p, const Look&) {
    room(p, Color{0.75f, 0.92f, 0.85f, 1}, Color{0.75f, 0.8f, 0.88f, 1}, Wall::Tiles, 0.9f);
    // The counter reaches down to 0.92 and so hides the skirting board that room() put around 0.9.
    // Overhanging by 0.01 at both sides keeps its side edges out of the picture.
    p.draw(p.rect(-0.01f, 0.3f, 1.01f, 0.92f, 0.01f), kWhite.mixed(kSteel, 0.3f));
    p.fill(p.rect(-0.01f, 0.3f, 1.01f, 0.35f), kSteel);
    p.draw(p.rect(0.29f, 0.39f, 0.68f, 0.73f, 0.05f), Color{0.62f, 0.68f, 0.74f, 1});
    p.fill(p.rect(0.31f, 0.42f, 0.66f, 0.71f, 0.04f), Color{0.5f, 0.56f, 0.62f, 1});
    // The drain's 0.485 is the middle of the basin, which runs from 0.29 to 0.68; move them
    // together.
    p.fill(p.circle(0.485f, 0.66f, 0.02f), Color{0.3f, 0.33f, 0.38f, 1});
}

void roomMachine(const Pen& p, const Look&) {
    room(p, Color{0.78f, 0.85f, 0.98f, 1}, Color{0.75f, 0.8f, 0.88f, 1}, Wall::Tiles);
    window(p, 0.08f, 0.08f, 0.28f, 0.34f, Color{0, 0, 0, 0});
}

void roomPlain(const Pen& p, const Look& look) {
    // The one room coloured by its look: the tint goes half way to white for the wall and a tenth
    // of the way for the floor, so the floor is the stronger of the two.
    room(p, look.tint.mixed(kWhite, 0.5f), look.tint.mixed(kWhite, 0.1f), Wall::Plain);
}

void sky(const Pen& p, const Look&) {
    // Like room(), this replaces the whole canvas, so the sky has to come before whatever is
    // painted on the same picture.
    p.canvas().verticalGradient({0.45f, 0.72f, 0.98f, 1}, {0.82f, 0.93f, 1, 1});
    p.fill(p.circle(0.88f, 0.12f, 0.07f), kYellow);
    // Three clouds of three puffs each. The middle puff is raised by 0.02; comparing du with 0 is
    // exact because it is one of the listed values, not a computed one.
    for (auto [u, v] : {std::array<float, 2>{0.15f, 0.12f}, {0.45f, 0.08f}, {0.7f, 0.2f}})
        for (float du : {-0.04f, 0.0f, 0.04f})
            p.fill(p.oval(u + du, v - (du == 0 ? 0.02f : 0), 0.05f, 0.045f),
                   kWhite.withAlpha(0.95f));
}

void hills(const Pen& p, const Look&) {
    // No background is painted here, so what lies above the hilltops keeps what was there. The
    // rectangle afterwards closes the ground from 0.75 down, where the rounded hills would leave
    // gaps at the sides.
    p.fill(p.oval(0.2f, 1.0f, 0.6f, 0.55f), Color{0.45f, 0.8f, 0.35f, 1});
    p.fill(p.oval(0.85f, 1.05f, 0.6f, 0.58f), Color{0.38f, 0.74f, 0.3f, 1});
    p.fill(p.rect(0, 0.75f, 1, 1), Color{0.42f, 0.78f, 0.32f, 1});
}

// The house on the map: a roof and two floors with room for three rooms each.
void house(const Pen& p, const Look&) {
    // Order matters: the roof covers the foot of the chimney, and the walls, which start at 0.2,
    // cover the roof's lower edge at 0.21.
    p.draw(p.rect(0.72f, 0.0f, 0.8f, 0.16f), kRed.scaled(0.8f));
    p.draw(p.poly({{0.5f, 0.0f}, {1.0f, 0.21f}, {0.0f, 0.21f}}), kRed);
    p.draw(p.rect(0.03f, 0.2f, 0.97f, 0.995f, 0.01f), Color{1, 0.95f, 0.82f, 1});
    // The band between the two floors. The rooms above and below have to keep clear of 0.565 to
    // 0.59.
    p.fill(p.rect(0.03f, 0.565f, 0.97f, 0.59f), Color{0.9f, 0.8f, 0.65f, 1});
    p.fill(p.circle(0.5f, 0.11f, 0.06f), Color{0.65f, 0.85f, 1, 1});
}

void flowerStrip(const Pen& p, const Look&) {
    p.fill(p.rect(0, 0.45f, 1, 1), Color{0.38f, 0.72f, 0.3f, 1});
    // Forty blades run from 0.0125 to 0.9875, each 0.024 wide in a step of 0.025, so they almost
    // touch. Their tips take the heights 0.25, 0.33 and 0.41 in turn. Their feet at 0.5 lie below
    // the ground's edge at 0.45, and both have the same green, so they merge.
    for (int i = 0; i < 40; ++i) {
        const float u = 0.0125f + 0.025f * static_cast<float>(i);
        p.fill(p.poly({{u - 0.012f, 0.5f},
                       {u, 0.25f + 0.08f * static_cast<float>(i % 3)},
                       {u + 0.012f, 0.5f}}),
               Color{0.38f, 0.72f, 0.3f, 1});
    }
    const Color flowers[] = {kYellow, kPink, kWhite, kRed};
    // Heights alternate between 0.55 and 0.67 while the colours repeat every four, so yellow and
    // white flowers land in the upper row, pink and red ones in the lower.
    for (int i = 0; i < 12; ++i) {
        const float u = 0.04f + 0.084f * static_cast<float>(i), v = 0.55f + 0.12f * (i % 2);
        p.fill(p.circle(u, v, 0.07f), flowers[i % 4]);
        p.fill(p.circle(u, v, 0.03f), kOrange);
    }
}

void bush(const Pen& pen, const Look&) {
    // Low in its box, so it hides as little of the map as it can.
    const Pen p = pen.part(0.05f, 0.3f, 0.95f, 1);
    const Color leaf{0.25f, 0.62f, 0.28f, 1};
    for (auto [u, v, r] :
         {std::array<float, 3>{0.25f, 0.65f, 0.32f}, {0.5f, 0.45f, 0.4f}, {0.75f, 0.62f, 0.34f}})
        p.draw(p.oval(u, v, r * 0.9f, r), leaf);
    for (auto [u, v] : {std::array<float, 2>{0.35f, 0.5f}, {0.62f, 0.4f}, {0.7f, 0.7f}})
        p.fill(p.circle(u, v, 0.05f), kRed);
}

// ---- The six places, as pictograms and as furniture ---------------------------------------

void bed(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(1.7f);
    const Color frame{0.98f, 0.98f, 1, 1};
    p.draw(p.rect(0.02f, 0.05f, 0.12f, 0.98f, 0.03f), frame);
    p.draw(p.rect(0.88f, 0.35f, 0.98f, 0.98f, 0.03f), frame);
    p.draw(p.rect(0.08f, 0.5f, 0.92f, 0.8f, 0.03f), kWhite);
    // The blanket covers the mattress from 0.32 on, and the pillow, drawn last, fills the stretch
    // between the headboard and the blanket.
    p.draw(p.rect(0.32f, 0.4f, 0.92f, 0.76f, 0.05f), kPurple);
    p.fill(p.rect(0.32f, 0.4f, 0.92f, 0.47f, 0.03f), kPurple.mixed(kWhite, 0.35f));
    for (float u : {0.45f, 0.62f, 0.79f})
        p.fill(p.circle(u, 0.6f, 0.05f), kPurple.mixed(kWhite, 0.5f));
    p.draw(p.rect(0.13f, 0.34f, 0.32f, 0.52f, 0.08f), kWhite);
}

void fishTank(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(1.45f);
    p.draw(p.rect(0.04f, 0.1f, 0.96f, 0.92f, 0.04f), Color{0.8f, 0.95f, 1, 1});
    p.fill(p.rect(0.08f, 0.24f, 0.92f, 0.88f, 0.02f), Color{0.35f, 0.7f, 1, 1});
    p.fill(p.rect(0.08f, 0.76f, 0.92f, 0.88f, 0.02f), Color{1, 0.85f, 0.55f, 1});
    p.draw(p.path({{0.2f, 0.86f}, {0.16f, 0.6f}, {0.22f, 0.4f}}, 0.05f), kGreen);
    // The tail comes before the body, which then covers its tip at 0.66. The fish looks left, with
    // its eye at 0.44.
    p.draw(p.poly({{0.66f, 0.5f}, {0.8f, 0.4f}, {0.8f, 0.6f}}), kOrange);
    p.draw(p.oval(0.52f, 0.5f, 0.16f, 0.11f), kOrange);
    p.fill(p.circle(0.44f, 0.47f, 0.025f), Color{0.1f, 0.1f, 0.1f, 1});
    for (auto [u, v] : {std::array<float, 2>{0.38f, 0.35f}, {0.34f, 0.28f}})
        p.draw(p.circle(u, v, 0.03f), kWhite.withAlpha(0.8f));
}

void bathTub(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(1.45f);
    p.draw(p.line(0.84f, 0.5f, 0.84f, 0.1f, 0.04f), kSteel);
    p.draw(p.line(0.84f, 0.1f, 0.7f, 0.1f, 0.04f), kSteel);
    p.draw(p.poly({{0.62f, 0.18f}, {0.78f, 0.18f}, {0.74f, 0.1f}, {0.66f, 0.1f}}), kSteel);
    // The foam comes before the tub, so the tub's front hides the lower part of the bubbles. Those
    // right of 0.4 sit 0.04 higher, which makes the heap uneven.
    for (float u : {0.14f, 0.22f, 0.3f, 0.46f, 0.56f})
        p.draw(p.circle(u, 0.44f - (u > 0.4f ? 0.04f : 0), 0.06f), Color{0.8f, 0.93f, 1, 1});
    p.draw(p.rect(0.04f, 0.45f, 0.96f, 0.8f, 0.14f), kWhite);
    p.fill(p.rect(0.04f, 0.45f, 0.96f, 0.52f, 0.02f), Color{0.6f, 0.85f, 1, 1});
    for (float u : {0.16f, 0.8f}) p.draw(p.rect(u, 0.78f, u + 0.06f, 0.92f, 0.02f), kYellow);
}

void diningTable(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(1.45f);
    const Color wood{0.95f, 0.65f, 0.3f, 1};
    // Two mirrored chairs. The back is 0.14 wide and the leg stands at its outer side: 0.04 to
    // 0.08 on the left, 0.82 + 0.1 = 0.92 to 0.96 on the right. The table is drawn afterwards and
    // overlaps the chairs' inner edges.
    for (float u : {0.04f, 0.82f}) {
        p.draw(p.rect(u, 0.2f, u + 0.14f, 0.56f, 0.04f), kRed);
        p.draw(p.rect(u + (u < 0.5f ? 0 : 0.1f), 0.5f, u + (u < 0.5f ? 0.04f : 0.14f), 0.95f),
               kRed);
    }
    p.draw(p.rect(0.2f, 0.64f, 0.26f, 0.95f), wood);
    p.draw(p.rect(0.74f, 0.64f, 0.8f, 0.95f), wood);
    p.draw(p.rect(0.12f, 0.52f, 0.88f, 0.66f, 0.03f), wood);
    p.draw(p.oval(0.4f, 0.5f, 0.12f, 0.04f), kWhite);
    p.draw(p.rect(0.58f, 0.36f, 0.68f, 0.52f, 0.02f), kBlue);
}

void plateStack(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(1.3f);
    // Built from the bottom up: the plates lie at 0.82, 0.69, 0.56 and 0.43, and each later one
    // covers part of the one beneath it.
    for (int i = 0; i < 4; ++i) {
        const float v = 0.82f - 0.13f * static_cast<float>(i);
        p.draw(p.oval(0.5f, v, 0.4f, 0.1f), kWhite);
        p.fill(p.oval(0.5f, v - 0.01f, 0.3f, 0.06f), kBlue.mixed(kWhite, 0.5f));
    }
    for (auto [u, v] : {std::array<float, 2>{0.78f, 0.24f}, {0.86f, 0.14f}, {0.2f, 0.2f}})
        p.draw(p.circle(u, v, 0.06f), Color{0.8f, 0.93f, 1, 1});
}

void stove(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(1.1f);
    p.draw(p.rect(0.14f, 0.34f, 0.86f, 0.96f, 0.04f), kWhite);
    p.draw(p.rect(0.24f, 0.54f, 0.76f, 0.88f, 0.04f), Color{0.3f, 0.3f, 0.36f, 1});
    p.fill(p.rect(0.3f, 0.6f, 0.7f, 0.68f, 0.02f), kOrange.withAlpha(0.8f));
    for (float u : {0.26f, 0.42f, 0.58f, 0.74f}) p.draw(p.circle(u, 0.44f, 0.04f), kRed);
    p.draw(p.rect(0.26f, 0.14f, 0.6f, 0.34f, 0.03f), kRed);
    p.draw(p.rect(0.6f, 0.18f, 0.76f, 0.22f), kRed);
    for (float u : {0.34f, 0.46f})
        p.fill(p.line(u, 0.12f, u + 0.02f, 0.02f, 0.02f), kWhite.withAlpha(0.8f));
}

// A map icon: a window into the place. The dirty one is dull, smudged and webbed; the
// clean one bright and sparkling.
void mapIcon(const Pen& pen, const Look& look) {
    using Draw = void (*)(const Pen&, const Look&);
    // The two tables run in step: a place and its wall colour share an index. A new place needs an
    // entry in both, and the 6 in the index below has to grow with them.
    static const Draw kPlaces[] = {bed, fishTank, bathTub, diningTable, plateStack, stove};
    static const Color kWalls[] = {{0.8f, 0.72f, 0.92f, 1},  {0.6f, 0.88f, 0.86f, 1},
                                   {0.62f, 0.82f, 0.95f, 1}, {0.98f, 0.8f, 0.6f, 1},
                                   {0.75f, 0.92f, 0.85f, 1}, {1, 0.93f, 0.75f, 1}};
    // Variants 1 to 6 pick entries 0 to 5. Adding 6 before the remainder keeps variant 0 from
    // giving -1; it gives 5, the last entry.
    const int i = (look.variant - 1 + 6) % 6;
    const Pen p = pen.part(0.02f, 0.02f, 0.98f, 0.98f);
    // mixed() blends the alphas too, so the dust is made opaque first; otherwise a see-through
    // dust colour would make the wall see-through as well.
    const Color wall = look.dirty() ? kWalls[i].mixed(kDust.withAlpha(1), 0.55f) : kWalls[i];
    p.draw(p.rect(0, 0, 1, 1, 0.12f), wall);
    p.fill(p.rect(0.03f, 0.74f, 0.97f, 0.96f, 0.08f), wall.scaled(0.8f));
    // The six place drawings do not read the look, so they come out the same for clean and dirty;
    // the difference lies in the wall above and in what is painted over them below.
    kPlaces[i](p.part(0.1f, 0.08f, 0.9f, 0.94f), look);
    if (look.dirty()) {
        // A dirty look has to carry dice here, since the pointer is followed directly.
        muddy(p.part(0.15f, 0.15f, 0.85f, 0.85f), *look.dice, 3);
        Look web = look;
        cobweb(p.part(0.0f, 0.0f, 0.28f, 0.34f), web);
        cobweb(p.part(0.74f, 0.0f, 1.0f, 0.3f), web);
    } else {
        // Height over width, to undo the stretch of a box that is not square and keep the stars
        // even.
        const float ar = p.height() / p.width();
        for (auto [u, v, r] : {std::array<float, 3>{0.14f, 0.18f, 0.11f},
                               {0.86f, 0.2f, 0.09f},
                               {0.82f, 0.7f, 0.07f},
                               {0.2f, 0.66f, 0.06f}})
            p.draw(p.poly(starPoints(u, v, r, r * 0.3f, ar)), kYellow);
    }
}

// ---- Furniture ---------------------------------------------------------------------------

void closet(const Pen& p, const Look&) {
    const Color paint{0.6f, 0.8f, 0.98f, 1};
    p.draw(p.rect(0.02f, 0.04f, 0.98f, 0.95f, 0.03f), paint);
    p.draw(p.rect(0.0f, 0.0f, 1.0f, 0.07f, 0.02f), paint.scaled(0.85f));
    for (float u : {0.07f, 0.52f})
        p.draw(p.rect(u, 0.1f, u + 0.41f, 0.9f, 0.02f), paint.mixed(kWhite, 0.3f));
    // The knobs sit beside the gap between the doors, which end at 0.48 and begin again at 0.52.
    for (float u : {0.44f, 0.56f}) p.draw(p.circle(u, 0.5f, 0.035f), kYellow);
    for (float u : {0.06f, 0.86f}) p.draw(p.rect(u, 0.94f, u + 0.08f, 0.995f), paint.scaled(0.7f));
}

void nightTable(const Pen& p, const Look&) {
    const Color paint{1, 0.9f, 0.55f, 1};
    p.draw(p.rect(0.02f, 0.02f, 0.98f, 0.16f, 0.04f), paint.scaled(0.9f));
    p.draw(p.rect(0.08f, 0.14f, 0.92f, 0.86f, 0.02f), paint);
    p.draw(p.rect(0.16f, 0.24f, 0.84f, 0.5f, 0.03f), paint.mixed(kWhite, 0.4f));
    p.draw(p.circle(0.5f, 0.37f, 0.05f), kRed);
    for (float u : {0.1f, 0.8f}) p.draw(p.rect(u, 0.84f, u + 0.1f, 0.99f), paint.scaled(0.7f));
}

// A table lamp: switched off it is grey and dark; lit, its shade glows yellow.
void lamp(const Pen& p, const Look& look) {
    const bool lit = look.twin == Twin::On;
    if (lit) {
        // The glow and the rays come before the lamp itself, so the lamp stands in front of its
        // own light.
        p.fill(p.oval(0.5f, 0.32f, 0.5f, 0.32f), Color{1, 0.95f, 0.5f, 0.45f});
        for (int i = 0; i < 7; ++i) {
            // Seven rays from 18 to 162 degrees in steps of 24. The sine is subtracted because v
            // grows downwards, so they point up and outwards; the middle one, at 90 degrees, runs
            // from 0.22 up to 0.06. Their inner ends lie behind the shade, which is drawn last.
            const float a = kPi * (0.1f + 0.8f * static_cast<float>(i) / 6);
            p.fill(p.line(0.5f + std::cos(a) * 0.32f, 0.46f - std::sin(a) * 0.24f,
                          0.5f + std::cos(a) * 0.48f, 0.46f - std::sin(a) * 0.4f, 0.05f),
                   kYellow);
        }
    }
    const Color shade = lit ? Color{1, 0.88f, 0.3f, 1} : Color{0.55f, 0.55f, 0.6f, 1};
    p.draw(p.rect(0.3f, 0.9f, 0.7f, 0.98f, 0.03f), kBlue);
    p.draw(p.line(0.5f, 0.5f, 0.5f, 0.92f, 0.1f), kSteel);
    p.draw(p.circle(0.5f, 0.5f, 0.12f), lit ? Color{1, 1, 0.75f, 1} : Color{0.35f, 0.35f, 0.4f, 1});
    // Last of all, so that it covers the upper part of the bulb and the lower part stays in view.
    p.draw(p.poly({{0.26f, 0.14f}, {0.74f, 0.14f}, {0.94f, 0.48f}, {0.06f, 0.48f}}), shade);
}

// A picture on the wall on its nail and string; the crooked one hangs tilted.
void pictureFrame(const Pen& pen, const Look& look) {
    const bool crooked = look.twin == Twin::Crooked;
    // From here on `pen` is the whole box and `p` the picture alone, smaller and turned when it
    // hangs crooked.
    const Pen p = crooked ? pen.part(0.15f, 0.2f, 0.85f, 0.88f).turnedBy(14)
                          : pen.part(0.06f, 0.18f, 0.94f, 0.96f);
    const Point top = pen.at(0.5f, 0.05f);
    // The nail is placed by the outer pen and the string's ends by the picture's own, so the
    // string still meets the frame when that is tilted. The frame is drawn afterwards and covers
    // the ends.
    const Point left = p.at(0.2f, 0.02f), right = p.at(0.8f, 0.02f);
    // segment() and ellipse() work in pixels, not in fractions, hence the points from at() and the
    // lengths from len().
    pen.fill(segment(top, left, pen.len(0.03f)), Color{0.3f, 0.3f, 0.3f, 1});
    pen.fill(segment(top, right, pen.len(0.03f)), Color{0.3f, 0.3f, 0.3f, 1});
    pen.fill(ellipse(top.x, top.y, pen.len(0.04f), pen.len(0.04f)), Color{0.2f, 0.2f, 0.2f, 1});
    p.draw(p.rect(0, 0, 1, 1), kOrange);
    const Pen in = p.part(0.1f, 0.12f, 0.9f, 0.88f);
    in.fill(in.rect(0, 0, 1, 1), Color{0.65f, 0.85f, 1, 1});
    // Variant 3 alone gets the flower; any other number shows the hill.
    if (look.variant == 3) {  // a flower
        in.fill(in.line(0.5f, 0.5f, 0.5f, 1, 0.1f), kGreen);
        for (int i = 0; i < 6; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / 6;
            in.fill(in.circle(0.5f + std::cos(a) * 0.18f, 0.4f + std::sin(a) * 0.16f, 0.14f),
                    kPink);
        }
        in.fill(in.circle(0.5f, 0.4f, 0.12f), kYellow);
    } else {  // a sunny hill
        // The hill's centre lies below the glass, so it is clipped to the inner box, or the green
        // would run over the frame.
        in.fill(clipped(in.oval(0.4f, 1.05f, 0.75f, 0.5f), in.rect(0, 0, 1, 1)), kGreen);
        in.fill(in.circle(0.75f, 0.3f, 0.14f), kYellow);
    }
}

// The dining table, seen from above, under its tablecloth.
void bigTable(const Pen& p, const Look&) {
    const Color cloth{1, 0.96f, 0.8f, 1};
    p.fill(p.rect(0, 0.02f, 1, 1), cloth.scaled(0.9f));
    // The cloth reaches 0.01 beyond both sides, which keeps its side edges out of view; the front
    // hem at 0.74 stays visible.
    p.draw(p.rect(-0.01f, 0.0f, 1.01f, 0.74f, 0.03f), cloth);
    // Dashes along the hem, half of each 0.05 step coloured and half left as cloth.
    for (float u = 0.0f; u < 1; u += 0.05f)
        p.fill(p.rect(u, 0.71f, u + 0.025f, 0.74f), kBlue.mixed(kWhite, 0.4f));
    p.fill(p.rect(0, 0.02f, 1, 0.035f), kBlue.mixed(kWhite, 0.4f));
}

// The bin and its front, which covers what has been thrown in.
void bin(const Pen& p, const Look&) {
    const Color green{0.3f, 0.68f, 0.42f, 1};
    p.draw(p.poly({{0.07f, 0.17f}, {0.93f, 0.17f}, {0.85f, 0.99f}, {0.15f, 0.99f}}), green);
    p.draw(p.oval(0.5f, 0.17f, 0.46f, 0.1f), green.scaled(0.8f));
    p.fill(p.oval(0.5f, 0.17f, 0.4f, 0.07f), Color{0.15f, 0.25f, 0.2f, 1});
}

void binFront(const Pen& p, const Look&) {
    // Matches the bin's sides between 19 % and 81 % of its height.
    const Color green{0.3f, 0.68f, 0.42f, 1};
    // Repeats the colour and the slant of bin(): the left side runs there from 0.07 to 0.15 and
    // here from 0.075 to 0.125, as the front spans just part of the height. Changing one without
    // the other would make the front stand out from the bin behind it.
    p.draw(p.poly({{0.075f, 0.0f}, {0.925f, 0.0f}, {0.875f, 0.99f}, {0.125f, 0.99f}}), green);
    for (float u : {0.3f, 0.5f, 0.7f})
        p.fill(p.rect(u - 0.03f, 0.15f, u + 0.03f, 0.85f, 0.02f), green.scaled(0.82f));
    p.fill(p.oval(0.5f, 0.02f, 0.42f, 0.04f), green.mixed(kWhite, 0.3f));
}

void shadow(const Pen& p, const Look&) {
    p.fill(p.oval(0.5f, 0.5f, 0.48f, 0.45f), Color{0.1f, 0.1f, 0.15f, 0.3f});
}

void basket(const Pen& p, const Look&) {
    const Color plastic{0.2f, 0.5f, 0.9f, 1};
    p.draw(p.poly({{0.03f, 0.15f}, {0.97f, 0.15f}, {0.88f, 0.98f}, {0.12f, 0.98f}}), plastic);
    p.fill(p.oval(0.5f, 0.16f, 0.45f, 0.08f), plastic.scaled(0.6f));
}

void basketRim(const Pen& p, const Look&) {
    // The same colour as in basket(), written out in both places; they have to match, since the
    // rim is the front of that basket.
    const Color plastic{0.2f, 0.5f, 0.9f, 1};
    p.draw(p.poly({{0.04f, 0.02f}, {0.96f, 0.02f}, {0.92f, 0.98f}, {0.08f, 0.98f}}), plastic);
    // Seven slots, 0.113 apart, run from 0.16 to about 0.84 and so stay within the slanting sides.
    for (int i = 0; i < 7; ++i) {
        const float u = 0.16f + 0.113f * static_cast<float>(i);
        p.fill(p.rect(u - 0.03f, 0.3f, u + 0.03f, 0.8f, 0.03f), plastic.mixed(kWhite, 0.45f));
    }
    p.fill(p.rect(0.04f, 0.02f, 0.96f, 0.14f), plastic.mixed(kWhite, 0.25f));
}

// The rack the clean plates stand in.
void dishRack(const Pen& p, const Look&) {
    const Color wire = kSteel.scaled(0.85f);
    for (float u : {0.08f, 0.92f}) p.draw(p.line(u, 0.04f, u, 0.98f, 0.05f), wire);
    // Seven cross wires from 0.2 to 0.86; the next would be at 0.97, inside the blue base, which
    // is drawn afterwards over the ends of the uprights.
    for (float v = 0.2f; v < 0.96f; v += 0.11f) p.draw(p.line(0.08f, v, 0.92f, v, 0.025f), wire);
    p.draw(p.rect(0.02f, 0.92f, 0.98f, 0.99f, 0.02f), kBlue);
}

// The dish-washing machine: a steel cabinet, its racks in the open right part.
void dishwasher(const Pen& p, const Look&) {
    p.draw(p.rect(0.01f, 0.01f, 0.99f, 0.99f, 0.03f), Color{0.92f, 0.94f, 0.97f, 1});
    p.fill(p.rect(0.03f, 0.03f, 0.97f, 0.13f, 0.02f), kSteel);
    for (float u : {0.7f, 0.78f, 0.86f})
        p.draw(p.circle(u, 0.08f, 0.03f), u < 0.75f ? kGreen : kBlue);
    p.fill(p.rect(0.84f, 0.065f, 0.95f, 0.095f), Color{0.3f, 0.9f, 0.5f, 1});
    // The open part with the racks spans 0.44 to 0.95, the door beside it 0.05 to 0.4. Drawings
    // that put things into the machine rely on these numbers.
    p.draw(p.rect(0.44f, 0.17f, 0.95f, 0.95f, 0.02f), Color{0.35f, 0.42f, 0.55f, 1});
    for (float v : {0.48f, 0.9f}) p.fill(p.rect(0.46f, v, 0.93f, v + 0.015f), kSteel);
    // The prongs of both racks end at 0.48 and 0.9, exactly where the rails drawn before them
    // begin, so they seem to stand on the rails.
    for (float u = 0.5f; u < 0.93f; u += 0.05f) {
        p.fill(p.rect(u, 0.38f, u + 0.008f, 0.48f), kSteel);
        p.fill(p.rect(u, 0.8f, u + 0.008f, 0.9f), kSteel);
    }
    p.draw(p.rect(0.05f, 0.17f, 0.4f, 0.95f, 0.02f), Color{0.85f, 0.88f, 0.93f, 1});
    p.draw(p.rect(0.16f, 0.22f, 0.3f, 0.26f, 0.01f), kSteel.scaled(0.8f));
}

// The machine as the chooser shows it: plates in its racks and bubbles rising.
void dishwasherLoaded(const Pen& pen, const Look& look) {
    const Pen p = pen.fitted(1.33f);
    // The machine is drawn with the same pen, so the fractions below are those of its racks: the
    // cups end at 0.46, just above the upper rail at 0.48, and the plates stand over the lower one
    // at 0.9.
    dishwasher(p, look);
    for (int i = 0; i < 5; ++i) {
        const float u = 0.52f + 0.08f * static_cast<float>(i);
        p.draw(p.oval(u, 0.72f, 0.035f, 0.15f), i % 2 ? kWhite : kBlue.mixed(kWhite, 0.5f));
    }
    // The position also picks the colour: 0.56 is red, 0.7 yellow and 0.84 green.
    for (float u : {0.56f, 0.7f, 0.84f}) {
        p.draw(
            p.poly(
                {{u - 0.05f, 0.28f}, {u + 0.05f, 0.28f}, {u + 0.04f, 0.46f}, {u - 0.04f, 0.46f}}),
            u < 0.6f   ? kRed
            : u < 0.8f ? kYellow
                       : kGreen);
    }
    Look b = look;
    // The vertical radius is multiplied by the 1.33 given to fitted() above, which makes each
    // bubble's box square instead of flat.
    for (auto [u, v, r] :
         {std::array<float, 3>{0.2f, 0.5f, 0.06f}, {0.28f, 0.36f, 0.05f}, {0.16f, 0.28f, 0.04f}})
        bubble(p.part(u - r, v - r * 1.33f, u + r, v + r * 1.33f), b);
}

// The rail of the machine's rack, drawn over the items in it.
void machineRail(const Pen& p, const Look&) {
    p.fill(p.rect(0.02f, 0.3f, 0.98f, 0.7f, 0.1f), kSteel.scaled(0.9f));
}

// The open door swings out on the left; the rack on the right stays in view.
void doorOpen(const Pen& p, const Look&) {
    const Color door{0.88f, 0.91f, 0.96f, 1};
    // The edge at 0.14 runs from 0 to 0.86 and the one at 0 from 0.12 to 0.99, so the door seems
    // to swing towards the viewer. Nothing is painted right of it, which leaves the rack
    // uncovered.
    p.draw(p.poly({{0.0f, 0.12f}, {0.14f, 0.0f}, {0.14f, 0.86f}, {0.0f, 0.99f}}), door);
    p.draw(p.poly({{0.02f, 0.45f}, {0.08f, 0.4f}, {0.08f, 0.58f}, {0.02f, 0.63f}}),
           kSteel.scaled(0.7f));
}

void doorClosed(const Pen& p, const Look&) {
    const Color door{0.88f, 0.91f, 0.96f, 1};
    p.draw(p.rect(0.0f, 0.0f, 1.0f, 1.0f, 0.03f), door);
    p.draw(p.rect(0.35f, 0.08f, 0.65f, 0.14f, 0.03f), kSteel.scaled(0.7f));
    p.draw(p.rect(0.55f, 0.25f, 0.93f, 0.8f, 0.04f), Color{0.45f, 0.7f, 0.95f, 1});
    for (auto [u, v] : {std::array<float, 2>{0.66f, 0.45f}, {0.8f, 0.6f}, {0.72f, 0.68f}})
        p.fill(p.circle(u, v, 0.05f), kWhite.withAlpha(0.8f));
}

// The invisible drop zone over the machine.
void dropZone(const Pen& p, const Look&) {
    // The picture holds white at a fifth of full opacity, so drawn as it stands it would show
    // faintly.
    p.fill(p.rect(0, 0, 1, 1, 0.05f), kWhite.withAlpha(0.2f));
}

// The basket the dishes wait in, and its front over them.
void tub(const Pen& p, const Look&) {
    const Color plastic{0.3f, 0.7f, 0.95f, 1};
    p.draw(p.poly({{0.03f, 0.1f}, {0.97f, 0.1f}, {0.9f, 0.98f}, {0.1f, 0.98f}}), plastic);
    p.fill(p.oval(0.5f, 0.11f, 0.45f, 0.06f), plastic.scaled(0.6f));
}

void tubRim(const Pen& p, const Look&) {
    const Color plastic{0.3f, 0.7f, 0.95f, 1};
    // The lower corners equal those of tub(), 0.1 and 0.9 at 0.98, and the colour is the same, so
    // the front lies flush over it. Above 0.6 the picture stays clear and lets the dishes show.
    p.draw(p.poly({{0.06f, 0.6f}, {0.94f, 0.6f}, {0.9f, 0.98f}, {0.1f, 0.98f}}), plastic);
    for (int i = 0; i < 6; ++i) {
        const float u = 0.2f + 0.12f * static_cast<float>(i);
        p.fill(p.circle(u, 0.79f, 0.045f), plastic.mixed(kWhite, 0.45f));
    }
}

// Two hands washing a plate in a sink full of bubbles.
void handsAtSink(const Pen& pen, const Look& look) {
    const Pen p = pen.fitted(1.33f);
    p.draw(p.rect(0.05f, 0.55f, 0.95f, 0.95f, 0.08f), kSteel);
    p.fill(p.rect(0.1f, 0.6f, 0.9f, 0.7f, 0.04f), Color{0.4f, 0.65f, 0.95f, 1});
    p.draw(p.path({{0.8f, 0.56f}, {0.8f, 0.12f}, {0.62f, 0.12f}, {0.62f, 0.22f}}, 0.05f), kSteel);
    p.fill(p.line(0.62f, 0.26f, 0.62f, 0.5f, 0.03f), Color{0.4f, 0.65f, 0.95f, 0.8f});
    p.draw(p.oval(0.45f, 0.48f, 0.22f, 0.14f), kWhite);
    p.fill(p.oval(0.45f, 0.48f, 0.14f, 0.08f), kBlue.mixed(kWhite, 0.5f));
    // `side` mirrors one hand about the plate's centre at 0.45: the hands are at 0.19 and 0.71,
    // the sleeves run outwards from them to -0.01 and 0.91, and the thumbs point inwards over the
    // plate. The sleeve goes first, so that the hand covers its end.
    for (float side : {-1.0f, 1.0f}) {
        const float u = 0.45f + side * 0.26f;
        p.draw(p.line(u + side * 0.2f, 0.85f, u, 0.55f, 0.12f), kBlue);
        p.draw(p.oval(u, 0.5f, 0.1f, 0.09f), kSkin);
        p.draw(p.line(u - side * 0.06f, 0.44f, u - side * 0.12f, 0.4f, 0.05f), kSkin);
    }
    Look b = look;
    for (auto [u, v, r] : {std::array<float, 3>{0.2f, 0.62f, 0.06f},
                           {0.32f, 0.66f, 0.05f},
                           {0.58f, 0.66f, 0.06f},
                           {0.72f, 0.62f, 0.05f}})
        bubble(p.part(u - r, v - r * 1.33f, u + r, v + r * 1.33f), b);
}

void sinkWater(const Pen& p, const Look& look) {
    // At 70 % opacity the sink underneath still shows through the dirty water.
    p.fill(p.rect(0.02f, 0.02f, 0.98f, 0.98f, 0.12f), Color{0.45f, 0.42f, 0.32f, 0.7f});
    smudge(p.part(0.1f, 0.1f, 0.9f, 0.9f), look);
}

// The spout over the sink.
void faucet(const Pen& p, const Look&) {
    p.draw(p.rect(0.42f, 0.02f, 0.58f, 0.3f, 0.02f), kSteel);
    p.draw(p.path({{0.5f, 0.2f}, {0.5f, 0.45f}, {0.4f, 0.62f}, {0.4f, 0.9f}}, 0.14f), kSteel);
    // The mouthpiece is centred on 0.4, where the pipe ends, and is drawn after it to cover that
    // end.
    p.draw(p.rect(0.32f, 0.86f, 0.48f, 0.98f, 0.02f), kSteel.scaled(0.85f));
}

// A tap handle on its stem: blue turns the water on, red off.
void tapHandle(const Pen& p, const Look& look) {
    // Variant 2 is the red one; any other number comes out blue.
    const Color c = look.variant == 2 ? kRed : kBlue;
    p.draw(p.rect(0.4f, 0.5f, 0.6f, 0.99f, 0.02f), kSteel);
    p.draw(p.line(0.1f, 0.32f, 0.9f, 0.32f, 0.22f), c);
    p.draw(p.circle(0.5f, 0.32f, 0.26f), c);
    p.fill(p.circle(0.5f, 0.32f, 0.1f), kWhite);
}

// A tap on the wall over the tank. Its left third stays empty, so the settings button in
// the corner never hides it; its mouth, where the hint's finger points, is 64 % across and
// 84 % down. The second picture drips.
void wallTap(const Pen& p, const Look& look) {
    p.draw(p.rect(0.84f, 0.0f, 0.98f, 0.5f, 0.02f), kSteel);
    p.draw(p.rect(0.52f, 0.26f, 0.9f, 0.48f, 0.05f), kSteel);
    // This pipe sets the mouth's place: the middle of 0.53 and 0.75 is 0.64, and its lower end is
    // 0.84. The drops below use the same 0.64, so all of these have to move together.
    p.draw(p.rect(0.53f, 0.3f, 0.75f, 0.84f, 0.04f), kSteel);
    p.fill(p.rect(0.57f, 0.78f, 0.71f, 0.84f, 0.02f), kSteel.scaled(0.6f));
    p.draw(p.line(0.68f, 0.12f, 0.68f, 0.28f, 0.07f), kSteel);
    p.draw(p.line(0.52f, 0.1f, 0.84f, 0.1f, 0.11f), kRed);
    if (look.twin == Twin::On)
        for (float v : {0.91f, 0.98f})
            p.fill(p.circle(0.64f, v, 0.045f), Color{0.3f, 0.6f, 1, 0.9f});
}

void tankStand(const Pen& p, const Look&) {
    const Color wood{1, 0.78f, 0.5f, 1};
    p.draw(p.rect(0.005f, 0.02f, 0.995f, 0.3f, 0.03f), wood.mixed(kWhite, 0.25f));
    p.draw(p.rect(0.02f, 0.28f, 0.98f, 0.98f, 0.02f), wood);
}

void tankBack(const Pen& p, const Look&) {
    p.fill(p.rect(0.01f, 0.01f, 0.99f, 0.99f, 0.03f), Color{0.82f, 0.93f, 0.96f, 1});
}

void tankWater(const Pen& p, const Look&) {
    // Less than half opaque, so what is drawn behind the water stays visible; the paler strip
    // along the top marks the surface.
    p.fill(p.rect(0, 0.02f, 1, 1, 0.02f), Color{0.25f, 0.6f, 0.98f, 0.45f});
    p.fill(p.rect(0, 0.02f, 1, 0.05f), Color{0.75f, 0.9f, 1, 0.7f});
}

void tankSand(const Pen& p, const Look&) {
    p.fill(p.oval(0.5f, 1.0f, 0.52f, 0.2f), Color{1, 0.85f, 0.55f, 1});
    p.fill(p.rect(0.01f, 0.88f, 0.99f, 0.98f, 0.02f), Color{1, 0.85f, 0.55f, 1});
    // A clump of two stalks near each side. The stalks bend 0.015 to the left and then to the
    // right, and begin at 0.95, within the sand.
    for (float u : {0.08f, 0.9f})
        for (float du : {-0.02f, 0.015f})
            p.draw(p.path({{u + du, 0.95f},
                           {u + du - 0.015f, 0.8f},
                           {u + du + 0.015f, 0.68f},
                           {u + du, 0.56f}},
                          0.04f),
                   kGreen);
    // The pebbles have dice of their own instead of taking them from the look, so they do not
    // depend on the look.
    Dice d("pebbles");
    for (int i = 0; i < 14; ++i)
        p.fill(p.oval(d.between(0.05f, 0.95f), d.between(0.88f, 0.96f), 0.01f, 0.012f),
               Color{0.95f, 0.6f, 0.45f, 1});
}

void tankTopGlass(const Pen& p, const Look&) {
    p.fill(p.rect(0.0f, 0.0f, 1.0f, 0.03f), kGlass);
}

// The tank's frame and the shine on its front glass.
void tankFrontGlass(const Pen& p, const Look&) {
    const Color frame{0.2f, 0.35f, 0.55f, 1};
    p.fill(p.rect(0.0f, 0.0f, 1.0f, 1.0f, 0.03f), kGlass.withAlpha(0.12f));
    // The bottom bar and the two sides. The top has no bar, which leaves it open for the glass or
    // the lid.
    for (auto [u0, v0, u1, v1] :
         {std::array<float, 4>{0, 0.93f, 1, 1}, {0, 0, 0.02f, 1}, {0.98f, 0, 1, 1}})
        p.draw(p.rect(u0, v0, u1, v1, 0.01f), frame);
    // The streaks slant: the upper ends begin at u, the lower ones 0.06 further left.
    for (float u : {0.12f, 0.17f, 0.7f})
        p.fill(p.poly({{u, 0.1f}, {u + 0.03f, 0.1f}, {u - 0.03f, 0.85f}, {u - 0.06f, 0.85f}}),
               kWhite.withAlpha(0.3f));
}

// The tank's lid; each of the five has its own colour and pattern.
void tankLid(const Pen& pen, const Look& look) {
    const Color colours[] = {kBlue, kRed, kGreen, kYellow, kPurple};
    // Variants 1 to 5 pick colours 0 to 4; adding 5 first makes variant 0 wrap to the last colour
    // instead of giving -1.
    const int i = (look.variant - 1 + 5) % 5;
    // The thumbnails show the lid chunkier than it is, so that its colour and pattern read.
    const float aspect = pen.width() / pen.height();
    // A box more than six times as wide as high gets the lid's long shape, 800 / 70 or about 11.4
    // to 1; a squarer one gets 3.2 to 1.
    const Pen p = pen.fitted(aspect > 6 ? 800.0f / 70.0f : 3.2f);
    p.draw(p.rect(0.42f, 0.04f, 0.58f, 0.36f, 0.1f), colours[i].scaled(0.8f));
    p.draw(p.rect(0.005f, 0.3f, 0.995f, 0.95f, 0.2f), colours[i]);
    for (int k = 0; k < 9; ++k) {
        const float u = 0.1f + 0.1f * static_cast<float>(k);
        // The pattern goes by the colour's index: red and yellow get dots, green and purple bars,
        // and blue stays plain. A new colour would need its own case here.
        if (i == 1 || i == 3) p.fill(p.circle(u, 0.62f, 0.14f), kWhite.withAlpha(0.7f));
        if (i == 2 || i == 4)
            p.fill(p.rect(u - 0.01f, 0.34f, u + 0.01f, 0.9f), kWhite.withAlpha(0.6f));
    }
}

void shelf(const Pen& p, const Look&) {
    const Color wood{1, 0.78f, 0.5f, 1};
    p.draw(p.rect(0.005f, 0.35f, 0.995f, 0.98f, 0.05f), wood);
    p.fill(p.rect(0.02f, 0.38f, 0.98f, 0.48f, 0.03f), wood.mixed(kWhite, 0.35f));
}

// The round fish bowl; its fish swim inside, under the front rim.
void fishBowl(const Pen& p, const Look&) {
    p.fill(p.oval(0.5f, 0.55f, 0.48f, 0.44f), Color{0.8f, 0.95f, 1, 0.55f});
    // Water and sand are the same oval, a little smaller than the glass, cut off at 0.35 and at
    // 0.84. That gives both a level top while their sides follow the round of the bowl.
    p.fill(clipped(p.oval(0.5f, 0.55f, 0.44f, 0.4f), p.rect(0, 0.35f, 1, 1)),
           Color{0.3f, 0.62f, 1, 0.55f});
    p.fill(clipped(p.oval(0.5f, 0.55f, 0.44f, 0.4f), p.rect(0, 0.84f, 1, 1)),
           Color{1, 0.85f, 0.55f, 1});
}

void bowlRim(const Pen& p, const Look&) {
    // Apart from this curve and the highlight on the left the picture stays clear, so the fish can
    // be seen through it.
    p.fill(p.path({{0.18f, 0.2f}, {0.5f, 0.12f}, {0.82f, 0.2f}}, 0.06f),
           Color{0.85f, 0.96f, 1, 0.9f});
    p.fill(p.oval(0.24f, 0.55f, 0.05f, 0.22f), kWhite.withAlpha(0.5f));
}

void popupPanel(const Pen& p, const Look&) {
    p.draw(p.rect(0.02f, 0.01f, 0.98f, 0.99f, 0.12f), Color{0.95f, 0.98f, 1, 0.95f});
    // The blue tint is half opaque and inset more at the sides than at the top and bottom, which
    // leaves a pale border down both sides.
    p.fill(p.rect(0.06f, 0.015f, 0.94f, 0.985f, 0.1f), Color{0.6f, 0.85f, 1, 0.5f});
}

}  // namespace placeholder
