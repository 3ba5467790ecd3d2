// Buttons with their symbols, the hint's hand and arrow, and the title screen's pictures.
#include <array>
#include <cmath>
#include <numbers>

#include "tools/placeholder_art/drawings.h"

namespace placeholder {

using namespace palette;

namespace {

// Paints the round buttons, the pointers and the title screen's figures as layered shapes on a Pen
// whose box runs from 0 to 1 both ways, v growing downwards. Most buttons begin with badge(),
// which paints the disc and returns a smaller inner pen; the symbol is then placed in that pen's
// own 0 to 1 box. What is painted later covers what came before, so the order of calls is part of
// each picture. The Look chooses between pictures by its variant, twin, tint or off state.
// decoButton borrows its symbols from sandDecor and seaAnimal.
constexpr float kPi = std::numbers::pi_v<float>;

// A round, shiny button in its colour; the symbol goes on top in white.
Pen badge(const Pen& pen, Color c) {
    const Pen p = pen.fitted(1);
    // The darker disc ends at 0.97, the brighter one above it at 0.47 + 0.43 = 0.90. That leaves a
    // shaded lip of 0.07 at the bottom but just 0.01 at the top, which makes the button look
    // raised.
    p.draw(p.circle(0.5f, 0.5f, 0.47f), c.scaled(0.8f));
    p.fill(p.circle(0.5f, 0.47f, 0.43f), c);
    p.fill(p.oval(0.5f, 0.25f, 0.3f, 0.13f), kWhite.withAlpha(0.3f));
    // Callers get the middle 60 %, not the whole badge: u in the symbol lands at 0.2 + 0.6 * u.
    // The corners lie about 0.42 from the centre, inside the disc's 0.47, so a symbol may use its
    // full box.
    return p.part(0.2f, 0.2f, 0.8f, 0.8f);
}

// Yields 2 * points corners, even ones on the outer radius and odd ones on the inner. The first
// points straight up because the angle starts at -90 degrees; with five points each step is 36
// degrees. Radii are fractions of the box, so a pen that is not square stretches the star.
std::vector<Point> starPoints(float cu, float cv, float outer, float inner, int points = 5) {
    std::vector<Point> star;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 ? inner : outer;
        star.push_back({cu + std::cos(a) * r, cv + std::sin(a) * r});
    }
    return star;
}

void note(const Pen& p, Color c) {
    p.draw(p.oval(0.28f, 0.78f, 0.17f, 0.13f), c);
    p.draw(p.oval(0.74f, 0.68f, 0.17f, 0.13f), c);
    p.draw(p.line(0.43f, 0.78f, 0.43f, 0.16f, 0.08f), c);
    p.draw(p.line(0.89f, 0.68f, 0.89f, 0.06f, 0.08f), c);
    // The beam goes on last to cover the stems' upper ends. It reaches half a stem's width past
    // each of them: 0.43 - 0.04 = 0.39 and 0.89 + 0.04 = 0.93.
    p.draw(p.poly({{0.39f, 0.12f}, {0.93f, 0.0f}, {0.93f, 0.16f}, {0.39f, 0.28f}}), c);
}

// A red bar across a symbol: switched off.
void struckThrough(const Pen& p) {
    p.draw(p.line(0.05f, 0.05f, 0.95f, 0.95f, 0.12f), kRed);
}

void houseSymbol(const Pen& p, Color c, Color door) {
    p.draw(p.poly({{0.5f, 0.04f}, {0.98f, 0.48f}, {0.02f, 0.48f}}), c);
    // The walls begin at 0.44, above the roof's lower edge at 0.48, so the two overlap and leave
    // no gap.
    p.draw(p.rect(0.16f, 0.44f, 0.84f, 0.96f), c);
    p.fill(p.rect(0.4f, 0.62f, 0.6f, 0.96f, 0.04f), door);
}

}  // namespace

void playButton(const Pen& pen, const Look&) {
    const Pen p = badge(pen, kGreen);
    // The box of this triangle leans to the right on purpose of balance: its centre of mass is at
    // (0.2 + 0.2 + 0.98) / 3 = 0.46, close to the middle.
    p.draw(p.poly({{0.2f, 0.04f}, {0.98f, 0.5f}, {0.2f, 0.96f}}), kWhite);
}

void soundButton(const Pen& pen, const Look& look) {
    const Pen p = badge(pen, kPurple);
    note(p.part(0.08f, 0.08f, 0.92f, 0.92f), kWhite);
    // The bar must come after the note to lie over it. It uses the whole symbol pen, not the
    // note's inset one, so its ends stick out past the note.
    if (look.off()) struckThrough(p);
}

void rateButton(const Pen& pen, const Look&) {
    const Pen p = badge(pen, kOrange);
    // A five-pointed star reaches less far down than up. Centred at 0.54, it spans about 0.02 to
    // 0.96 and so sits evenly in the box.
    p.draw(p.poly(starPoints(0.5f, 0.54f, 0.52f, 0.22f)), kYellow);
}

void moreAppsButton(const Pen& pen, const Look&) {
    const Pen p = badge(pen, kPink);
    const Color tiles[] = {kYellow, kBlue, kGreen, kWhite, kRed, kYellow, kTeal, kOrange, kWhite};
    // The column is i % 3 and the row i / 3: tile 5 lands in column 2, row 1, at (0.70, 0.38). A
    // step of 0.32 and a size of 0.25 leave gaps of 0.07. The colour list needs an entry for each
    // of the nine.
    for (int i = 0; i < 9; ++i) {
        const float u = 0.06f + 0.32f * static_cast<float>(i % 3);
        const float v = 0.06f + 0.32f * static_cast<float>(i / 3);
        p.draw(p.rect(u, v, u + 0.25f, v + 0.25f, 0.05f), tiles[i]);
    }
}

void homeButton(const Pen& pen, const Look&) {
    houseSymbol(badge(pen, kTeal), kWhite, kRed);
}

void gearButton(const Pen& pen, const Look&) {
    const Pen p = badge(pen, kOrange.mixed(kRed, 0.3f));
    std::vector<Point> teeth;
    for (int i = 0; i < 32; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 32;
        // Halving i first gives corners in pairs, two out and two in, so the teeth get flat tops.
        // Four corners make one tooth, hence 32 / 4 = 8 teeth.
        const float r = (i / 2) % 2 ? 0.36f : 0.5f;
        teeth.push_back({0.5f + std::cos(a) * r, 0.5f + std::sin(a) * r});
    }
    p.draw(p.poly(teeth), kWhite);
    // This must be the badge's own colour, as it is meant to look like a hole through the gear.
    p.draw(p.circle(0.5f, 0.5f, 0.15f), kOrange.mixed(kRed, 0.3f));
}

void mapButton(const Pen& pen, const Look&) {
    const Pen p = badge(pen, kGreen.scaled(0.85f));
    const Color panels[] = {kYellow.mixed(kWhite, 0.5f), kWhite, kYellow.mixed(kWhite, 0.5f)};
    for (int i = 0; i < 3; ++i) {
        const float u = 0.04f + 0.31f * static_cast<float>(i);
        // The shift flips the slope of the middle panel. Panel 0 falls from 0.12 to 0.20 and panel
        // 1 climbs back from 0.20 to 0.12, so neighbouring edges meet and the sheet looks folded.
        const float up = i % 2 ? 0.08f : 0.0f;
        p.draw(p.poly({{u, 0.12f + up},
                       {u + 0.31f, 0.2f - up},
                       {u + 0.31f, 0.96f - up},
                       {u, 0.88f + up}}),
               panels[i]);
    }
    p.fill(p.path({{0.14f, 0.7f}, {0.4f, 0.5f}, {0.6f, 0.62f}, {0.82f, 0.36f}}, 0.05f),
           kBlue.withAlpha(0.9f));
    // The pin follows the route and hides its end at (0.82, 0.36); its round head then hides the
    // flat top of the triangle.
    p.draw(p.poly({{0.68f, 0.3f}, {0.82f, 0.52f}, {0.96f, 0.3f}}), kRed);
    p.draw(p.circle(0.82f, 0.26f, 0.12f), kRed);
    p.fill(p.circle(0.82f, 0.26f, 0.05f), kWhite);
}

void shareButton(const Pen& pen, const Look&) {
    const Pen p = badge(pen, kBlue);
    p.draw(p.line(0.24f, 0.5f, 0.76f, 0.18f, 0.08f), kWhite);
    p.draw(p.line(0.24f, 0.5f, 0.76f, 0.82f, 0.08f), kWhite);
    // The knobs come after the lines to cover their ends, so these centres must match the lines'
    // end points.
    for (auto [u, v] : {std::array<float, 2>{0.24f, 0.5f}, {0.76f, 0.18f}, {0.76f, 0.82f}})
        p.draw(p.circle(u, v, 0.17f), kWhite);
}

void plainButton(const Pen& pen, const Look& look) {
    const Pen p = badge(pen, look.tint);
    p.draw(p.circle(0.5f, 0.5f, 0.2f), kWhite);
}

// The tank's water switches: green lets the water out, red lets it in; the second picture
// of each shows it pressed and waiting for the next tap.
void waterButton(const Pen& pen, const Look& look) {
    const bool fill = look.variant == 2;
    const bool pressed = look.twin == Twin::On;
    const Color c = (fill ? kRed : kGreen).scaled(pressed ? 0.75f : 1);
    const Pen p = pen.part(0.06f, 0.04f, 0.94f, 0.96f);
    // The yellow glow is the same rounded box grown by one and a half edge widths. It has to be
    // painted first, so that the body leaves just its rim showing.
    if (pressed) p.fill(grown(p.rect(0, 0, 1, 1, 0.4f), p.edge() * 1.5f), kYellow);
    p.draw(p.rect(0, 0, 1, 1, 0.4f), c);
    p.fill(p.rect(0.14f, 0.05f, 0.86f, 0.22f, 0.3f), kWhite.withAlpha(0.3f));
    // A drop of water, and an arrow: down lets it out, up lets it in.
    const Pen s = p.part(0.14f, 0.16f, 0.86f, 0.9f);
    s.draw(s.poly({{0.5f, 0.02f},
                   {0.76f, 0.3f},
                   {0.66f, 0.4f},
                   {0.5f, 0.44f},
                   {0.34f, 0.4f},
                   {0.24f, 0.3f}}),
           Color{0.6f, 0.85f, 1, 1});
    const std::vector<Point> down = {{0.34f, 0.5f}, {0.66f, 0.5f},  {0.66f, 0.72f}, {0.92f, 0.72f},
                                     {0.5f, 0.98f}, {0.08f, 0.72f}, {0.34f, 0.72f}};
    std::vector<Point> arrow = down;
    // Mirrors the arrow about v = 0.74: the tip moves from 0.98 to 0.50 and the tail from 0.50 to
    // 0.98. Since 1.48 is the sum of both ends, the arrow keeps its place below the drop.
    if (fill)
        for (Point& q : arrow) q.y = 1.48f - q.y;
    s.draw(s.poly(arrow), kWhite);
}

// The aquarium's three decoration buttons: lids, things for the sand, sea animals.
void decoButton(const Pen& pen, const Look& look) {
    const Pen p = badge(pen, Color{0.35f, 0.7f, 0.95f, 1});
    Look inner = look;
    // Variants count from 1, and adding 3 keeps 0 from going negative: 1 gives the lid, 2 the sand
    // item, 3 the animal, 4 the lid again and 0 the animal.
    switch ((look.variant - 1 + 3) % 3) {
        case 0:
            p.draw(p.rect(0.02f, 0.42f, 0.98f, 0.7f, 0.1f), kRed);
            p.draw(p.rect(0.38f, 0.22f, 0.62f, 0.44f, 0.06f), kYellow);
            break;
        case 1:
            // Here the variant has already chosen the button. It is reset on the copy because
            // sandDecor would read it as the number of an item; 1 is the castle, and for seaAnimal
            // below it is the fish.
            inner.variant = 1;
            sandDecor(p, inner);
            break;
        default:
            inner.variant = 1;
            seaAnimal(p, inner);
    }
}

// The tray's round button; the tool's own picture sits on it.
void trayButton(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(1);
    p.draw(p.circle(0.5f, 0.5f, 0.47f), Color{0.3f, 0.6f, 0.95f, 1});
    p.fill(p.circle(0.5f, 0.5f, 0.4f), Color{0.9f, 0.96f, 1, 1});
}

// A hand pointing up: its fingertip is the picture's anchor, 30 % from the left at the top.
void pointingHand(const Pen& p, const Look&) {
    const float r = 0.1f;  // the finger's half width, in units of the shorter side
    // Turns the finger's half width into a fraction of the height. On a pen 100 wide and 200 high
    // it is 10 units, or 0.05, so the finger's line starts that far below the top edge and its end
    // reaches up to the anchor.
    const float tipV = p.len(r) / p.height();
    p.draw(p.rect(0.16f, 0.84f, 0.84f, 0.99f, 0.04f), kBlue);
    p.draw(p.rect(0.12f, 0.42f, 0.9f, 0.9f, 0.22f), kSkin);
    for (float u : {0.5f, 0.66f, 0.8f}) p.draw(p.oval(u, 0.47f, 0.1f, 0.08f), kSkin);
    p.draw(p.line(0.3f, tipV, 0.3f, 0.55f, 2 * r), kSkin);
    p.draw(p.oval(0.17f, 0.62f, 0.1f, 0.16f), kSkin);
    p.fill(p.oval(0.3f, tipV + 0.03f, 0.05f, 0.025f), Color{1, 0.92f, 0.88f, 1});
}

// An arrow pointing down; its tip is the anchor at the bottom centre.
void arrowDown(const Pen& p, const Look&) {
    // One edge width as a fraction of the height, kept free at the top and below the tip.
    const float e = p.edge() / p.height();
    p.draw(p.poly({{0.32f, e},
                   {0.68f, e},
                   {0.68f, 0.5f},
                   {0.94f, 0.5f},
                   {0.5f, 1 - e},
                   {0.06f, 0.5f},
                   {0.32f, 0.5f}}),
           kOrange);
}

// The invisible probe at a tool's working end.
void probe(const Pen& p, const Look&) {
    p.fill(p.circle(0.5f, 0.5f, 0.45f), kWhite.withAlpha(0.5f));
}

void rays(const Pen& p, const Look&) {
    for (int i = 0; i < 12; ++i) {
        // The rays start 30 degrees apart and are 0.22 radians, about 12.6 degrees, wide. Their
        // length of 1 exceeds the 0.71 from the centre to a corner, so they run past the box on
        // every side.
        const float a0 = 2 * kPi * static_cast<float>(i) / 12, a1 = a0 + 0.22f;
        p.fill(p.poly({{0.5f, 0.5f},
                       {0.5f + std::cos(a0), 0.5f + std::sin(a0)},
                       {0.5f + std::cos(a1), 0.5f + std::sin(a1)}}),
               Color{1, 0.95f, 0.5f, 0.45f});
    }
}

// The game's title as a picture: a ribbon with a sparkling clean house and soap bubbles.
void titleBanner(const Pen& p, const Look&) {
    p.draw(p.poly({{0.02f, 0.45f}, {0.14f, 0.35f}, {0.12f, 0.55f}, {0.14f, 0.75f}, {0.02f, 0.7f}}),
           kRed.scaled(0.8f));
    p.draw(p.poly({{0.98f, 0.45f}, {0.86f, 0.35f}, {0.88f, 0.55f}, {0.86f, 0.75f}, {0.98f, 0.7f}}),
           kRed.scaled(0.8f));
    // The band covers the inner ends of both darker tails, which makes them seem to come from
    // behind it.
    p.draw(p.rect(0.1f, 0.32f, 0.9f, 0.72f, 0.08f), kRed);
    p.fill(p.rect(0.12f, 0.36f, 0.88f, 0.4f), kWhite.withAlpha(0.35f));
    for (float u : {0.18f, 0.28f, 0.72f, 0.82f})
        p.fill(p.poly(starPoints(u, 0.52f, 0.045f, 0.02f)), kYellow);
    // Fitted to a square so that the banner's wide shape does not stretch the house.
    const Pen h = p.part(0.38f, 0.02f, 0.62f, 0.66f).fitted(1);
    houseSymbol(h, kYellow, kBlue);
    p.fill(p.poly(starPoints(0.3f, 0.2f, 0.09f, 0.035f, 4)), kYellow);
    p.fill(p.poly(starPoints(0.72f, 0.16f, 0.07f, 0.03f, 4)), kYellow);
    Dice d("title bubbles");
    for (int i = 0; i < 8; ++i) {
        // Four bubbles go to the left and four to the right, leaving the middle free.
        const float u = i < 4 ? d.between(0.16f, 0.34f) : d.between(0.66f, 0.84f);
        const Shape s = p.circle(u, d.between(0.78f, 0.95f), d.between(0.03f, 0.06f));
        p.fill(s, Color{0.7f, 0.9f, 1, 0.85f});
    }
}

// A child with a broom; the second picture blinks and lifts the broom.
void character(const Pen& pen, const Look& look) {
    const Pen p = pen.fitted(0.69f);
    const bool blink = look.twin == Twin::On;
    const Color shirt = kBlue, hair{0.95f, 0.6f, 0.2f, 1};
    // Only the broom is drawn with the turned pen; the child stays upright in both pictures. The
    // broom comes first so that the hand, painted later at the same u of 0.84, lies over the
    // stick.
    const Pen b = blink ? p.turnedBy(-8) : p;
    b.draw(b.line(0.84f, 0.3f, 0.84f, 0.88f, 0.04f), Color{0.85f, 0.55f, 0.25f, 1});
    b.draw(b.poly({{0.76f, 0.86f}, {0.92f, 0.86f}, {0.98f, 0.99f}, {0.7f, 0.99f}}), kYellow);
    for (float u : {0.38f, 0.62f})
        p.draw(p.rect(u - 0.07f, 0.74f, u + 0.07f, 0.98f, 0.04f), kPurple);
    p.draw(p.rect(0.24f, 0.44f, 0.76f, 0.8f, 0.1f), shirt);
    p.draw(p.line(0.26f, 0.5f, 0.12f, 0.7f, 0.1f), kSkin);
    p.draw(p.line(0.74f, 0.5f, 0.84f, blink ? 0.52f : 0.6f, 0.1f), kSkin);
    p.draw(p.circle(0.5f, 0.28f, 0.36f), kSkin);
    p.draw(p.poly({{0.18f, 0.24f},
                   {0.3f, 0.08f},
                   {0.55f, 0.04f},
                   {0.8f, 0.12f},
                   {0.84f, 0.26f},
                   {0.6f, 0.16f},
                   {0.4f, 0.2f}}),
           hair);
    for (float u : {0.4f, 0.6f}) {
        if (blink)
            p.fill(p.line(u - 0.04f, 0.3f, u + 0.04f, 0.3f, 0.025f), Color{0.15f, 0.1f, 0.1f, 1});
        else
            p.fill(p.oval(u, 0.3f, 0.03f, 0.03f), Color{0.15f, 0.1f, 0.1f, 1});
    }
    p.fill(p.path({{0.42f, 0.38f}, {0.5f, 0.41f}, {0.58f, 0.38f}}, 0.025f), kRed);
    for (float u : {0.32f, 0.68f}) p.fill(p.oval(u, 0.36f, 0.05f, 0.025f), kPink.withAlpha(0.6f));
}

void jellyBean(const Pen& pen, const Look& look) {
    const Color colours[] = {kPink, kGreen, kYellow};
    const Pen p = pen.fitted(1.3f).turnedBy(-15);
    // The two ovals are joined before drawing, so the bean is a single shape without a seam where
    // they overlap.
    p.draw(united(p.oval(0.32f, 0.5f, 0.26f, 0.34f), p.oval(0.68f, 0.5f, 0.26f, 0.34f)),
           colours[(look.variant - 1 + 3) % 3]);
    p.fill(p.oval(0.32f, 0.34f, 0.12f, 0.07f), kWhite.withAlpha(0.6f));
}

}  // namespace placeholder
