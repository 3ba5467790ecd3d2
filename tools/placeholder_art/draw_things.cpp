// Tools, dirt, toys, waste and dishes: the things a child picks up, rubs at or puts away.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/placeholder_art/drawings.h"

namespace placeholder {

using namespace palette;

namespace {

// Paints tools, dirt, toys, rubbish, crockery and tank decorations as layered shapes on a Pen
// whose box runs from 0 to 1, v growing downwards. Small helpers make the irregular parts, and
// most of them roll the Dice handed over in the Look. Those rolls come from one shared sequence,
// so adding, removing or reordering a roll changes whatever is rolled after it in the same
// picture. The pickers toy, waste, tableware, sandDecor and seaAnimal turn a variant counted from
// 1 into one drawing. Dirt and sparkles go on last, over the finished object.
constexpr float kPi = std::numbers::pi_v<float>;

// An irregular round blob around (cu, cv): a smudge, a lump, a crumpled thing.
Shape blob(const Pen& p, Dice& dice, float cu, float cv, float ru, float rv, int corners = 11) {
    std::vector<Point> points;
    for (int i = 0; i < corners; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(corners);
        // One factor serves both axes and is at most 1, so a corner moves inwards along its ray
        // and the blob stays within the oval ru by rv. With cu = 0.5 and ru = 0.2, corner 0 lies
        // between u = 0.64 and 0.70. Callers count on this when they place blobs near the border.
        // Each corner costs one roll.
        const float k = dice.between(0.7f, 1.0f);
        points.push_back({cu + std::cos(a) * ru * k, cv + std::sin(a) * rv * k});
    }
    return p.poly(points);
}

// An oval outline `width` thick, as strokes.
std::vector<Shape> ring(const Pen& p, float cu, float cv, float ru, float rv, float width,
                        float from = 0, float to = 2 * kPi) {
    std::vector<Point> points;
    // Twenty steps need 21 points, the last of them at `to`, so a full turn ends where it began
    // and closes. As v grows downwards, 0 to pi is the lower half, used by netFront, and -pi/2 to
    // pi/2 is the right half, used for handles.
    for (int i = 0; i <= 20; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / 20;
        points.push_back({cu + std::cos(a) * ru, cv + std::sin(a) * rv});
    }
    return p.path(points, width);
}

void shine(const Pen& p, float u0, float v0, float u1, float v1) {
    p.fill(p.line(u0, v0, u1, v1, 0.07f), kWhite.withAlpha(0.55f));
}

// A cluster of blobs in a dirt colour, lighter and darker, filling the box loosely.
void blotches(const Pen& p, Dice& dice, Color c, int count) {
    for (int i = 0; i < count; ++i) {
        const float ru = dice.between(0.16f, 0.3f), rv = dice.between(0.16f, 0.3f);
        // The centre keeps its own radius away from the border, and a blob does not exceed its
        // radii, so the blotch stays in the box: ru = 0.3 allows cu from 0.3 to 0.7. Radii must be
        // rolled before centres for this.
        const float cu = dice.between(ru, 1 - ru), cv = dice.between(rv, 1 - rv);
        const Color shade = c.scaled(dice.between(0.8f, 1.1f));
        // The random factor multiplies the alpha of the colour passed in, so a thin film stays
        // thin: the 0.75 of glassAlgae becomes roughly 0.45 to 0.71.
        p.fill(blob(p, dice, cu, cv, ru, rv), shade.withAlpha(c.a * dice.between(0.6f, 0.95f)));
    }
}

// A speck's radii are 0.6 to 1.2 times `size`, so 0.05 gives 0.03 to 0.06. Centres stay 0.15 from
// the border, which leaves room for a `size` of up to 0.125. Six corners are enough at this scale.
void specks(const Pen& p, Dice& dice, Color c, int count, float size) {
    for (int i = 0; i < count; ++i)
        p.fill(blob(p, dice, dice.between(0.15f, 0.85f), dice.between(0.15f, 0.85f),
                    size * dice.between(0.6f, 1.2f), size * dice.between(0.6f, 1.2f), 6),
               c);
}

}  // namespace

// Sponge, toy, tableware and thing call this after their own shapes so that the mud lies on top.
// `count` is used twice, once for patches and once for drops: 3 gives six marks.
void muddy(const Pen& p, Dice& dice, int count) {
    for (int i = 0; i < count; ++i) {
        const float ru = dice.between(0.1f, 0.2f), rv = dice.between(0.1f, 0.2f);
        p.canvas().stain(blob(p, dice, dice.between(0.2f, 0.8f), dice.between(0.2f, 0.8f), ru, rv),
                         kMud.withAlpha(dice.between(0.7f, 0.9f)));
    }
    // A loop of its own, so that the dark drops lie over all the patches and none is buried by a
    // later one.
    for (int i = 0; i < count; ++i)
        p.canvas().stain(p.circle(dice.between(0.15f, 0.85f), dice.between(0.15f, 0.85f),
                                  dice.between(0.02f, 0.05f)),
                         kDarkMud);
}

void sparkles(const Pen& p, Dice& dice, int count) {
    for (int i = 0; i < count; ++i) {
        const float u = dice.between(0.12f, 0.88f), v = dice.between(0.12f, 0.88f);
        // The four corners between the arms are pulled in to a quarter of the arm's length, which
        // gives a thin four-pointed glint instead of a diamond.
        const float r = dice.between(0.06f, 0.11f), k = r * 0.25f;
        // Turns a length measured along v into one along u so that all four arms are equally long.
        // On a pen 200 wide and 100 high it is 0.5: an arm of 0.1 is 10 units down and 0.05 * 200
        // = 10 units across.
        const float ar = p.height() / p.width();
        p.fill(p.poly({{u, v - r},
                       {u + k * ar, v - k},
                       {u + r * ar, v},
                       {u + k * ar, v + k},
                       {u, v + r},
                       {u - k * ar, v + k},
                       {u - r * ar, v},
                       {u - k * ar, v - k}}),
               kWhite.withAlpha(0.95f));
    }
}

// ---- Tools -------------------------------------------------------------------------------

// A trigger spray bottle, its nozzle at the top right.
void sprayBottle(const Pen& pen, const Look& look) {
    const Pen p = pen.fitted(0.55f);
    p.draw(p.rect(0.16f, 0.42f, 0.84f, 0.98f, 0.16f), look.tint);
    p.fill(p.rect(0.16f, 0.6f, 0.84f, 0.78f), kWhite.withAlpha(0.75f));
    p.fill(p.circle(0.5f, 0.69f, 0.1f), look.tint.mixed(kWhite, 0.3f));
    p.draw(p.rect(0.36f, 0.3f, 0.64f, 0.44f, 0.04f), kWhite);
    p.draw(p.poly({{0.58f, 0.28f}, {0.72f, 0.3f}, {0.66f, 0.46f}, {0.58f, 0.4f}}), kSteel);
    // The head comes after the neck and the trigger and overlaps the upper ends of both, so they
    // seem to be fixed beneath it.
    p.draw(p.rect(0.2f, 0.1f, 0.74f, 0.31f, 0.08f), Color{0.3f, 0.35f, 0.45f, 1});
    p.draw(p.rect(0.7f, 0.15f, 0.96f, 0.24f, 0.02f), Color{0.3f, 0.35f, 0.45f, 1});
    shine(p, 0.26f, 0.5f, 0.26f, 0.9f);
}

// The same bottle with its nozzle at the top left.
void sprayBottleLeft(const Pen& pen, const Look& look) {
    // Mirroring the pen flips everything at once, trigger and shine included, so a change to the
    // bottle above shows in both pictures.
    sprayBottle(pen.mirrored(), look);
}

void sponge(const Pen& pen, const Look& look) {
    const Pen p = pen.fitted(1.45f);
    p.draw(p.rect(0.04f, 0.3f, 0.96f, 0.92f, 0.14f), kYellow);
    p.draw(p.rect(0.04f, 0.12f, 0.96f, 0.36f, 0.12f), kGreen);
    // The pores have dice of their own. The shared dice are touched only for a dirty sponge, so
    // the pores do not use up any of their rolls.
    Dice holes("sponge");
    for (int i = 0; i < 7; ++i)
        p.fill(p.oval(holes.between(0.14f, 0.86f), holes.between(0.48f, 0.82f), 0.04f, 0.05f),
               kOrange.withAlpha(0.8f));
    if (look.dirty()) muddy(p, *look.dice, 3);
}

void broom(const Pen& p, const Look&) {
    p.draw(p.line(0.5f, 0.03f, 0.5f, 0.7f, 0.12f), Color{0.85f, 0.55f, 0.25f, 1});
    p.draw(p.poly({{0.28f, 0.68f}, {0.72f, 0.68f}, {0.96f, 0.98f}, {0.04f, 0.98f}}),
           Color{1, 0.83f, 0.35f, 1});
    for (float u : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f})
        p.fill(p.line(0.5f + (u - 0.5f) * 0.55f, 0.74f, u, 0.96f, 0.025f),
               Color{0.8f, 0.58f, 0.15f, 1});
    // The band comes last because it hides the handle's lower end at 0.70 and the top of the
    // bristles at 0.68.
    p.draw(p.rect(0.26f, 0.64f, 0.74f, 0.71f, 0.02f), kRed);
}

void mop(const Pen& p, const Look&) {
    p.draw(p.line(0.5f, 0.03f, 0.5f, 0.64f, 0.12f), kBlue.mixed(kWhite, 0.2f));
    p.draw(p.rect(0.12f, 0.6f, 0.88f, 0.68f, 0.03f), kSteel);
    for (int i = 0; i < 6; ++i) {
        const float u = 0.18f + 0.128f * static_cast<float>(i);
        // The strands' feet swing left and right in turn by 0.04, so neighbouring strands spread
        // apart or close up instead of hanging in parallel.
        p.draw(p.line(u, 0.68f, u + (i % 2 ? 0.04f : -0.04f), 0.95f, 0.12f),
               Color{0.55f, 0.85f, 1, 1});
    }
}

void duster(const Pen& p, const Look&) {
    // Held at the bottom left; the feathers fan out at the top right.
    p.draw(p.line(0.2f, 0.97f, 0.55f, 0.55f, 0.09f), Color{0.85f, 0.55f, 0.25f, 1});
    const Color feathers[] = {kPink, kPurple, kOrange, kYellow, kTeal, kPink};
    // From here on the points are in the canvas's units, not fractions of the box. The feathers
    // are rotated, and turning them in fractions would skew them on a pen that is not square.
    const Point hub = p.at(0.6f, 0.5f);
    const float reach = p.len(0.3f), half = p.len(0.14f), length = p.len(0.24f);
    for (int i = 0; i < 6; ++i) {
        // Six directions 27 degrees apart, from about -14 to -149 degrees. Negative angles point
        // upwards because y grows downwards.
        const float a = -kPi * (0.08f + 0.15f * static_cast<float>(i));
        const Point c{hub.x + std::cos(a) * reach, hub.y + std::sin(a) * reach};
        // Each feather is a kite with its long tip upwards, turned about its own centre. Adding 90
        // makes the tip point away from the hub: a feather at -90 degrees, straight above it, is
        // turned by 0.
        const Shape f = polygon(turned(
            {{c.x - half, c.y}, {c.x, c.y - length}, {c.x + half, c.y}, {c.x, c.y + length * 0.6f}},
            c, a * 180 / kPi + 90));
        p.draw(f, feathers[i]);
    }
    // Covers the inner ends of the feathers and the top of the handle, so it has to follow both.
    p.draw(p.circle(0.6f, 0.52f, 0.1f), kRed);
}

// A fishing net held at its top right; its bag hangs at the bottom left.
void net(const Pen& p, const Look&) {
    p.draw(p.line(0.58f, 0.48f, 0.98f, 0.04f, 0.06f), Color{0.9f, 0.55f, 0.2f, 1});
    // Opening and bag are joined into one shape. Both fills below are translucent, and two
    // separate ovals would show a darker patch where they overlap.
    const Shape bag = united(p.oval(0.34f, 0.48f, 0.26f, 0.16f), p.oval(0.34f, 0.7f, 0.2f, 0.28f));
    // A slightly grown copy beneath the bag serves as its soft blue border.
    p.fill(grown(bag, p.edge()), kBlue.withAlpha(0.5f));
    p.fill(bag, Color{0.85f, 0.93f, 1, 0.45f});
    for (int i = 0; i < 7; ++i) {
        const float u = 0.12f + 0.073f * static_cast<float>(i);
        // The strings run straight past the bag's curved sides and are cut to its shape. The
        // crossing pair in each step makes the mesh.
        p.fill(clipped(p.line(u, 0.4f, u + 0.1f, 1, 0.02f), bag), kWhite.withAlpha(0.9f));
        p.fill(clipped(p.line(u + 0.1f, 0.4f, u, 1, 0.02f), bag), kWhite.withAlpha(0.9f));
    }
    // The rim repeats the oval of the opening used in `bag` and comes last, over the strings and
    // the end of the handle.
    p.draw(ring(p, 0.34f, 0.48f, 0.26f, 0.16f, 0.05f), kBlue);
}

// The front of the net's bag, seen over the fish in it.
void netFront(const Pen& p, const Look&) {
    // The numbers repeat those in net() so that this picture fits exactly over that one; change
    // them together. Cutting at v = 0.55 keeps the lower part of the bag, leaving the opening free
    // for the fish.
    const Shape bag = clipped(p.oval(0.34f, 0.7f, 0.2f, 0.28f), p.rect(0, 0.55f, 1, 1));
    for (int i = 0; i < 7; ++i) {
        const float u = 0.12f + 0.073f * static_cast<float>(i);
        p.fill(clipped(p.line(u, 0.5f, u + 0.1f, 1, 0.015f), bag), kWhite.withAlpha(0.7f));
    }
    // Half a turn, from 0 to pi, draws just the near, lower side of the rim; the far side belongs
    // to net().
    p.draw(ring(p, 0.34f, 0.48f, 0.26f, 0.16f, 0.05f, 0, kPi), kBlue);
}

void towel(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(1.25f);
    p.draw(p.poly({{0.06f, 0.2f}, {0.94f, 0.12f}, {0.94f, 0.8f}, {0.06f, 0.9f}}), kPink);
    p.fill(p.poly({{0.06f, 0.62f}, {0.94f, 0.54f}, {0.94f, 0.64f}, {0.06f, 0.72f}}), kWhite);
    p.fill(p.poly({{0.06f, 0.3f}, {0.94f, 0.22f}, {0.94f, 0.28f}, {0.06f, 0.36f}}), kWhite);
    // The lighter flap follows the stripes and covers their left ends, so the towel looks folded
    // over.
    p.draw(p.poly({{0.06f, 0.2f}, {0.3f, 0.18f}, {0.3f, 0.86f}, {0.06f, 0.9f}}),
           kPink.mixed(kWhite, 0.3f));
    for (int i = 0; i < 7; ++i) {
        const float v = 0.24f + 0.09f * static_cast<float>(i);
        p.fill(p.line(0.94f, v - 0.04f, 0.99f, v - 0.04f, 0.03f), kPink);
    }
}

void soapBottle(const Pen& pen, const Look&) {
    const Pen p = pen.fitted(0.57f);
    p.draw(p.rect(0.1f, 0.32f, 0.9f, 0.98f, 0.22f), Color{0.35f, 0.85f, 0.45f, 1});
    p.draw(p.rect(0.34f, 0.16f, 0.66f, 0.34f, 0.04f), kWhite);
    p.draw(p.rect(0.42f, 0.02f, 0.58f, 0.18f, 0.04f), kRed);
    for (auto [u, v, r] :
         {std::array<float, 3>{0.38f, 0.6f, 0.12f}, {0.62f, 0.72f, 0.09f}, {0.45f, 0.84f, 0.07f}})
        p.draw(p.circle(u, v, r), kWhite.withAlpha(0.85f));
    shine(p, 0.22f, 0.42f, 0.22f, 0.85f);
}

void soapDrop(const Pen& p, const Look&) {
    p.draw(p.poly({{0.5f, 0.04f},
                   {0.82f, 0.55f},
                   {0.72f, 0.86f},
                   {0.5f, 0.96f},
                   {0.28f, 0.86f},
                   {0.18f, 0.55f}}),
           Color{0.4f, 0.9f, 0.5f, 0.9f});
}

void soapPuddle(const Pen& p, const Look& look) {
    p.fill(blob(p, *look.dice, 0.5f, 0.5f, 0.46f, 0.42f, 14), Color{0.45f, 0.9f, 0.55f, 0.6f});
    for (int i = 0; i < 6; ++i)
        p.fill(p.circle(look.dice->between(0.25f, 0.75f), look.dice->between(0.3f, 0.7f),
                        look.dice->between(0.05f, 0.1f)),
               kWhite.withAlpha(0.7f));
}

void spongeRack(const Pen& p, const Look& look) {
    p.draw(p.rect(0.04f, 0.7f, 0.96f, 0.82f, 0.03f), kSteel);
    p.draw(p.line(0.12f, 0.76f, 0.12f, 0.98f, 0.06f), kSteel);
    p.draw(p.line(0.88f, 0.76f, 0.88f, 0.98f, 0.06f), kSteel);
    // The sponge comes last and its box ends at 0.78, within the board's 0.70 to 0.82, so it
    // stands in front of the rack. Passing `look` on lets a dirty sponge show its mud here too.
    sponge(p.part(0.15f, 0.05f, 0.85f, 0.78f), look);
}

// ---- Dirt --------------------------------------------------------------------------------

void smudge(const Pen& p, const Look& look) {
    // Blotches first, then specks: the other way round the large patches would bury the small dark
    // grains.
    blotches(p, *look.dice, kMud, 6);
    specks(p, *look.dice, kDarkMud, 5, 0.05f);
}

// Green dirt: a murky, mouldy film.
void slime(const Pen& p, const Look& look) {
    blotches(p, *look.dice, kSlime, 7);
    specks(p, *look.dice, kDarkMud.withAlpha(0.7f), 6, 0.05f);
}

// A splash on the wall with drips running down.
void wallStain(const Pen& p, const Look& look) {
    Dice& d = *look.dice;
    p.fill(blob(p, d, 0.5f, 0.38f, 0.36f, 0.3f, 13), kMud);
    for (int i = 0; i < 4; ++i) {
        // Each drip is rolled one position used for both ends, so it runs straight down. It starts
        // at the height of the splash and has the same colour, so the two flow into each other.
        const float u = d.between(0.25f, 0.75f);
        p.fill(p.line(u, 0.45f, u, d.between(0.7f, 0.95f), 0.08f), kMud);
    }
    specks(p, d, kDarkMud, 4, 0.06f);
}

void cobweb(const Pen& p, const Look&) {
    const float w = 0.025f;
    std::vector<Point> ends;
    for (int i = 0; i < 8; ++i) {
        // The extra 0.2 radians turn the web by about 11 degrees, so that no thread lies exactly
        // level or upright. The ends are kept because the rings are strung between them.
        const float a = 2 * kPi * static_cast<float>(i) / 8 + 0.2f;
        ends.push_back({0.5f + std::cos(a) * 0.48f, 0.5f + std::sin(a) * 0.48f});
        p.fill(p.line(0.5f, 0.5f, ends.back().x, ends.back().y, w), kThread);
    }
    for (float k : {0.25f, 0.5f, 0.75f, 0.95f})
        for (size_t i = 0; i < ends.size(); ++i) {
            // The remainder joins the last thread back to the first: 7 is paired with 0. All
            // points are scaled about the hub at (0.5, 0.5), and the midpoint gets another 0.85:
            // on the ring at k = 0.5 it sits at 0.425 of its full distance.
            const Point a = ends[i], b = ends[(i + 1) % ends.size()];
            // Each ring sags a little towards the hub between two threads.
            const Point m{0.5f + ((a.x + b.x) / 2 - 0.5f) * k * 0.85f,
                          0.5f + ((a.y + b.y) / 2 - 0.5f) * k * 0.85f};
            p.fill(p.path({{0.5f + (a.x - 0.5f) * k, 0.5f + (a.y - 0.5f) * k},
                           m,
                           {0.5f + (b.x - 0.5f) * k, 0.5f + (b.y - 0.5f) * k}},
                          w),
                   kThread);
        }
    // The spider that lives in it.
    p.fill(p.line(0.62f, 0.1f, 0.62f, 0.3f, 0.015f), kThread);
    p.fill(p.circle(0.62f, 0.34f, 0.06f), Color{0.15f, 0.13f, 0.13f, 1});
}

// A dirty wet patch on the floor.
void puddle(const Pen& p, const Look& look) {
    Dice& d = *look.dice;
    const Color water{0.48f, 0.5f, 0.46f, 0.6f};
    p.fill(blob(p, d, 0.5f, 0.52f, 0.48f, 0.44f, 15), water);
    p.fill(blob(p, d, 0.32f, 0.5f, 0.25f, 0.3f, 9), water.scaled(0.85f));
    p.fill(p.oval(0.38f, 0.38f, 0.16f, 0.08f), kWhite.withAlpha(0.45f));
    specks(p, d, kDarkMud.withAlpha(0.6f), 4, 0.05f);
}

// Pencil scribbles on the wall.
void scribble(const Pen& p, const Look& look) {
    Dice& d = *look.dice;
    std::vector<Point> points;
    // Even points lie low and odd ones high, which gives the zigzag. The jitter of 0.03 is less
    // than half the step of 0.1, so each point is at least 0.04 to the right of the last and the
    // line never doubles back.
    for (int i = 0; i < 9; ++i)
        points.push_back({0.1f + 0.1f * static_cast<float>(i) + d.between(-0.03f, 0.03f),
                          i % 2 ? d.between(0.1f, 0.35f) : d.between(0.65f, 0.9f)});
    p.fill(p.path(points, 0.06f), kGraphite);
    std::vector<Point> loop;
    for (int i = 0; i <= 12; ++i) {
        // Dividing by 6 while i runs to 12 makes two full turns. The centre moves 0.6 to the right
        // meanwhile, which stretches the circles into a coil.
        const float a = 2 * kPi * static_cast<float>(i) / 6;
        loop.push_back({0.3f + 0.05f * static_cast<float>(i) + std::cos(a) * 0.12f,
                        0.5f + std::sin(a) * 0.25f});
    }
    p.fill(p.path(loop, 0.045f), kGraphite.withAlpha(0.75f));
}

// Mud and crumbs on the floor.
void floorDirt(const Pen& p, const Look& look) {
    blotches(p, *look.dice, kMud, 5);
    specks(p, *look.dice, Color{0.62f, 0.5f, 0.32f, 0.95f}, 7, 0.06f);
    specks(p, *look.dice, kDarkMud, 5, 0.04f);
}

// A lump of muck out of the tank.
void muckLump(const Pen& p, const Look& look) {
    Dice& d = *look.dice;
    // A lump is solid, so its alpha is set to 1 whatever the palette colour carries; the stains
    // use the same colours as they come.
    p.draw(blob(p, d, 0.5f, 0.55f, 0.46f, 0.4f, 12), kDarkMud.withAlpha(1));
    p.fill(blob(p, d, 0.4f, 0.45f, 0.2f, 0.16f), kSlime.withAlpha(0.9f));
    p.fill(blob(p, d, 0.65f, 0.65f, 0.14f, 0.12f), kMud.withAlpha(1));
}

// Murky green-brown film on the glass.
void glassAlgae(const Pen& p, const Look& look) {
    blotches(p, *look.dice, kSlime.mixed(kMud, 0.4f).withAlpha(0.75f), 7);
}

void foodLeftovers(const Pen& p, const Look& look) {
    Dice& d = *look.dice;
    // The same inset box is used for all three layers and leaves a tenth free on each side, so the
    // scraps stay together in the middle.
    blotches(p.part(0.1f, 0.1f, 0.9f, 0.9f), d, kMud, 6);
    specks(p.part(0.1f, 0.1f, 0.9f, 0.9f), d, Color{0.55f, 0.45f, 0.3f, 0.95f}, 8, 0.05f);
    specks(p.part(0.1f, 0.1f, 0.9f, 0.9f), d, kDarkMud, 6, 0.035f);
}

// A spilt drink: a brown splat with drops around it.
void tableStain(const Pen& p, const Look& look) {
    Dice& d = *look.dice;
    p.fill(blob(p, d, 0.45f, 0.5f, 0.36f, 0.36f, 13), kMud);
    p.fill(blob(p, d, 0.42f, 0.48f, 0.2f, 0.2f, 9), kDarkMud);
    // The drops land to the right of the splat, which reaches no further than 0.45 + 0.36 = 0.81.
    // The largest at the outermost place ends at 0.92 + 0.08 = 1, just within the box.
    for (int i = 0; i < 4; ++i)
        p.fill(p.circle(d.between(0.75f, 0.92f), d.between(0.15f, 0.85f), d.between(0.04f, 0.08f)),
               kMud);
}

// ---- Toys, waste and dishes --------------------------------------------------------------

namespace {

void teddy(const Pen& p) {
    const Color fur = kOrange.mixed(kYellow, 0.3f);
    for (float u : {0.28f, 0.72f}) p.draw(p.circle(u, 0.14f, 0.11f), fur);
    p.draw(p.oval(0.5f, 0.72f, 0.3f, 0.26f), fur);
    // The head follows the ears and the body and covers the lower part of the ears and the top of
    // the body, which joins them without a neck.
    p.draw(p.circle(0.5f, 0.34f, 0.25f), fur);
    p.fill(p.oval(0.5f, 0.42f, 0.12f, 0.08f), kWhite.mixed(fur, 0.3f));
    p.fill(p.circle(0.5f, 0.39f, 0.035f), Color{0.15f, 0.1f, 0.1f, 1});
    for (float u : {0.4f, 0.6f}) p.fill(p.circle(u, 0.3f, 0.035f), Color{0.15f, 0.1f, 0.1f, 1});
    p.draw(p.poly({{0.36f, 0.56f},
                   {0.5f, 0.62f},
                   {0.64f, 0.56f},
                   {0.64f, 0.66f},
                   {0.5f, 0.6f},
                   {0.36f, 0.66f}}),
           kBlue);
}

void ball(const Pen& p) {
    // Kept as a shape because it is both the white ground and the mask: the coloured wedges run
    // out beyond the ball and are cut back to its edge. White shows where no wedge lies.
    const Shape whole = p.circle(0.5f, 0.5f, 0.44f);
    p.draw(whole, kWhite);
    p.fill(clipped(p.poly({{0.5f, 0.5f}, {0, 0}, {0.55f, 0}}), whole), kRed);
    p.fill(clipped(p.poly({{0.5f, 0.5f}, {1, 0.1f}, {1, 0.7f}}), whole), kBlue);
    p.fill(clipped(p.poly({{0.5f, 0.5f}, {0.8f, 1}, {0.2f, 1}}), whole), kYellow);
    p.fill(clipped(p.poly({{0.5f, 0.5f}, {0, 0.4f}, {0, 0.95f}}), whole), kGreen);
    p.fill(p.oval(0.36f, 0.3f, 0.1f, 0.06f), kWhite.withAlpha(0.7f));
}

void car(const Pen& p) {
    p.draw(p.poly({{0.26f, 0.52f}, {0.36f, 0.28f}, {0.68f, 0.28f}, {0.8f, 0.52f}}), kRed);
    p.fill(p.poly({{0.33f, 0.5f}, {0.4f, 0.34f}, {0.5f, 0.34f}, {0.5f, 0.5f}}),
           Color{0.7f, 0.9f, 1, 1});
    p.fill(p.poly({{0.54f, 0.5f}, {0.54f, 0.34f}, {0.65f, 0.34f}, {0.73f, 0.5f}}),
           Color{0.7f, 0.9f, 1, 1});
    // The body follows the cabin and hides its lower edge, 0.50 against 0.52; the wheels come
    // last, over the body.
    p.draw(p.rect(0.06f, 0.5f, 0.94f, 0.74f, 0.08f), kRed);
    p.fill(p.rect(0.86f, 0.55f, 0.94f, 0.62f, 0.02f), kYellow);
    for (float u : {0.27f, 0.73f}) {
        p.draw(p.circle(u, 0.76f, 0.14f), Color{0.2f, 0.2f, 0.24f, 1});
        p.fill(p.circle(u, 0.76f, 0.06f), kSteel);
    }
}

void duck(const Pen& p) {
    p.draw(p.oval(0.48f, 0.68f, 0.42f, 0.26f), kYellow);
    p.draw(p.poly({{0.72f, 0.34f}, {0.98f, 0.4f}, {0.72f, 0.48f}}), kOrange);
    // Comes after the beak so that the beak's broad base disappears under the head.
    p.draw(p.circle(0.58f, 0.36f, 0.2f), kYellow);
    p.fill(p.circle(0.62f, 0.3f, 0.045f), Color{0.1f, 0.1f, 0.1f, 1});
    p.fill(p.oval(0.38f, 0.66f, 0.2f, 0.1f), kOrange.mixed(kYellow, 0.5f));
}

void block(const Pen& p) {
    p.draw(p.poly({{0.1f, 0.3f}, {0.3f, 0.1f}, {0.92f, 0.1f}, {0.72f, 0.3f}}),
           kBlue.mixed(kWhite, 0.3f));
    p.draw(p.poly({{0.72f, 0.3f}, {0.92f, 0.1f}, {0.92f, 0.72f}, {0.72f, 0.92f}}),
           kBlue.scaled(0.75f));
    p.draw(p.rect(0.1f, 0.3f, 0.72f, 0.92f), kBlue);
    // The middle of the front face: (0.1 + 0.72) / 2 = 0.41 and (0.3 + 0.92) / 2 = 0.61. It has to
    // move with that face.
    const float cu = 0.41f, cv = 0.61f;
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5, r = i % 2 ? 0.1f : 0.24f;
        star.push_back({cu + std::cos(a) * r, cv + std::sin(a) * r});
    }
    p.draw(p.poly(star), kYellow);
}

void robot(const Pen& p) {
    p.draw(p.line(0.5f, 0.04f, 0.5f, 0.16f, 0.04f), kSteel);
    p.draw(p.circle(0.5f, 0.05f, 0.05f), kRed);
    p.draw(p.rect(0.26f, 0.14f, 0.74f, 0.42f, 0.06f), kTeal);
    for (float u : {0.4f, 0.6f}) p.draw(p.circle(u, 0.27f, 0.06f), kYellow);
    p.draw(p.rect(0.18f, 0.45f, 0.82f, 0.84f, 0.06f), kTeal.mixed(kBlue, 0.3f));
    p.fill(p.rect(0.36f, 0.55f, 0.64f, 0.7f, 0.03f), kRed);
    for (float u : {0.3f, 0.62f}) p.draw(p.rect(u, 0.84f, u + 0.1f, 0.98f), kSteel);
}

void rocket(const Pen& p) {
    p.draw(p.poly({{0.3f, 0.7f}, {0.12f, 0.95f}, {0.36f, 0.88f}}), kRed);
    p.draw(p.poly({{0.7f, 0.7f}, {0.88f, 0.95f}, {0.64f, 0.88f}}), kRed);
    p.draw(p.poly({{0.5f, 0.03f}, {0.7f, 0.3f}, {0.7f, 0.88f}, {0.3f, 0.88f}, {0.3f, 0.3f}}),
           kYellow);
    p.draw(p.circle(0.5f, 0.45f, 0.1f), kBlue);
    // The nose shares the hull's tip and follows its slope: at v = 0.24 the hull is about 0.156
    // wide to each side and the nose 0.16, so no yellow shows beside it.
    p.draw(p.poly({{0.5f, 0.03f}, {0.66f, 0.24f}, {0.34f, 0.24f}}), kRed);
}

void drum(const Pen& p) {
    p.draw(p.rect(0.1f, 0.32f, 0.9f, 0.86f, 0.04f), kRed);
    for (int i = 0; i < 4; ++i) {
        // Four panels of 0.2 span the drum from 0.1 to 0.9. Each gets a cross, and neighbouring
        // crosses meet at the panel borders to form the lacing.
        const float u = 0.1f + 0.2f * static_cast<float>(i);
        p.fill(p.line(u, 0.36f, u + 0.2f, 0.82f, 0.03f), kYellow);
        p.fill(p.line(u + 0.2f, 0.36f, u, 0.82f, 0.03f), kYellow);
    }
    p.draw(p.oval(0.5f, 0.32f, 0.4f, 0.13f), kWhite);
    p.draw(p.line(0.3f, 0.04f, 0.46f, 0.28f, 0.05f), Color{0.95f, 0.7f, 0.4f, 1});
    p.draw(p.line(0.72f, 0.04f, 0.56f, 0.28f, 0.05f), Color{0.95f, 0.7f, 0.4f, 1});
}

void spinningTop(const Pen& p) {
    p.draw(p.line(0.5f, 0.04f, 0.5f, 0.25f, 0.07f), kPurple);
    p.draw(p.poly({{0.08f, 0.42f}, {0.5f, 0.2f}, {0.92f, 0.42f}, {0.5f, 0.97f}}), kPink);
    p.fill(p.poly({{0.16f, 0.48f}, {0.84f, 0.48f}, {0.72f, 0.62f}, {0.28f, 0.62f}}), kYellow);
}

void bananaPeel(const Pen& p) {
    p.draw(p.poly({{0.48f, 0.5f}, {0.1f, 0.9f}, {0.22f, 0.95f}, {0.5f, 0.66f}}), kYellow);
    p.draw(p.poly({{0.52f, 0.5f}, {0.9f, 0.9f}, {0.78f, 0.95f}, {0.5f, 0.66f}}), kYellow);
    p.draw(p.poly({{0.44f, 0.55f}, {0.5f, 0.98f}, {0.58f, 0.55f}}), kYellow.scaled(0.92f));
    // Painted over the three flaps to hide the place where they meet.
    p.draw(p.oval(0.5f, 0.5f, 0.12f, 0.18f), kYellow);
    p.draw(p.rect(0.46f, 0.12f, 0.54f, 0.36f, 0.03f), Color{0.55f, 0.75f, 0.2f, 1});
}

void appleCore(const Pen& p) {
    p.draw(p.poly({{0.3f, 0.18f},
                   {0.7f, 0.18f},
                   {0.58f, 0.5f},
                   {0.7f, 0.84f},
                   {0.3f, 0.84f},
                   {0.42f, 0.5f}}),
           Color{1, 0.95f, 0.75f, 1});
    // Both red caps follow the flesh and cover its flat ends, leaving just the narrow waist in
    // view.
    p.draw(p.oval(0.5f, 0.16f, 0.24f, 0.1f), kRed);
    p.draw(p.oval(0.5f, 0.86f, 0.24f, 0.1f), kRed);
    p.draw(p.line(0.5f, 0.02f, 0.52f, 0.1f, 0.04f), Color{0.5f, 0.75f, 0.2f, 1});
    for (float v : {0.44f, 0.56f})
        p.fill(p.oval(0.5f, v, 0.03f, 0.05f), Color{0.3f, 0.2f, 0.1f, 1});
}

void crushedCan(const Pen& p) {
    p.draw(p.poly({{0.25f, 0.12f},
                   {0.75f, 0.1f},
                   {0.66f, 0.42f},
                   {0.8f, 0.6f},
                   {0.74f, 0.92f},
                   {0.28f, 0.9f},
                   {0.34f, 0.58f},
                   {0.2f, 0.4f}}),
           kRed);
    p.fill(p.poly({{0.27f, 0.44f}, {0.68f, 0.4f}, {0.76f, 0.56f}, {0.33f, 0.6f}}), kWhite);
    p.draw(p.oval(0.5f, 0.11f, 0.25f, 0.06f), kSteel);
}

// The one piece of rubbish that rolls dice itself, so its signature differs from the others and it
// would not fit a table of plain Pen functions such as the one in toy().
void paperBall(const Pen& p, Dice& dice) {
    p.draw(blob(p, dice, 0.5f, 0.5f, 0.44f, 0.42f, 12), kBlue.mixed(kWhite, 0.25f));
    for (int i = 0; i < 4; ++i)
        p.fill(p.line(dice.between(0.2f, 0.8f), dice.between(0.2f, 0.8f), dice.between(0.2f, 0.8f),
                      dice.between(0.2f, 0.8f), 0.03f),
               kBlue.scaled(0.7f));
}

void plasticBottle(const Pen& p) {
    p.draw(p.poly({{0.38f, 0.2f},
                   {0.62f, 0.2f},
                   {0.78f, 0.38f},
                   {0.78f, 0.95f},
                   {0.22f, 0.95f},
                   {0.22f, 0.38f}}),
           Color{0.45f, 0.9f, 0.65f, 1});
    p.draw(p.rect(0.38f, 0.05f, 0.62f, 0.2f, 0.03f), kBlue);
    p.fill(p.rect(0.22f, 0.52f, 0.78f, 0.7f), kYellow);
}

void juiceBox(const Pen& p) {
    // The straw comes before the box, which covers its lower end and makes it look pushed in.
    p.draw(p.line(0.6f, 0.28f, 0.74f, 0.04f, 0.05f), kPink);
    p.draw(p.rect(0.2f, 0.26f, 0.8f, 0.96f, 0.04f), kOrange);
    p.draw(p.circle(0.5f, 0.62f, 0.16f), kOrange.mixed(kYellow, 0.6f));
    p.fill(p.oval(0.45f, 0.58f, 0.04f, 0.02f), kGreen);
}

void candyWrapper(const Pen& p) {
    p.draw(p.poly({{0.05f, 0.25f}, {0.3f, 0.45f}, {0.3f, 0.55f}, {0.05f, 0.75f}}), kPink);
    p.draw(p.poly({{0.95f, 0.25f}, {0.7f, 0.45f}, {0.7f, 0.55f}, {0.95f, 0.75f}}), kPink);
    p.draw(p.oval(0.5f, 0.5f, 0.24f, 0.2f), kPurple);
    p.fill(p.line(0.36f, 0.44f, 0.64f, 0.56f, 0.05f), kYellow);
}

void chipsBag(const Pen& p) {
    p.draw(p.poly({{0.16f, 0.08f},
                   {0.84f, 0.08f},
                   {0.78f, 0.5f},
                   {0.86f, 0.94f},
                   {0.14f, 0.94f},
                   {0.22f, 0.5f}}),
           kYellow);
    p.fill(p.rect(0.16f, 0.08f, 0.84f, 0.18f), kRed);
    p.draw(p.circle(0.5f, 0.56f, 0.16f), kOrange);
}

void pizzaSlice(const Pen& p) {
    p.draw(p.poly({{0.08f, 0.2f}, {0.92f, 0.2f}, {0.5f, 0.96f}}), kYellow);
    p.draw(p.rect(0.04f, 0.1f, 0.96f, 0.24f, 0.06f), kOrange);
    for (auto [u, v] : {std::array<float, 2>{0.36f, 0.38f}, {0.62f, 0.4f}, {0.5f, 0.62f}})
        p.draw(p.circle(u, v, 0.07f), kRed);
}

void milkCarton(const Pen& p) {
    p.draw(p.poly({{0.25f, 0.3f}, {0.5f, 0.08f}, {0.75f, 0.3f}, {0.75f, 0.95f}, {0.25f, 0.95f}}),
           kWhite);
    p.fill(p.rect(0.25f, 0.5f, 0.75f, 0.95f), kBlue);
    p.draw(p.oval(0.5f, 0.7f, 0.12f, 0.1f), kWhite);
}

}  // namespace

void toy(const Pen& pen, const Look& look) {
    using Draw = void (*)(const Pen&);
    // The order is the numbering of the toys: variant 1 is the teddy and 9 the spinning top.
    // Moving an entry changes the picture that an existing variant gets.
    static const Draw kToys[] = {teddy, ball, car, duck, block, robot, rocket, drum, spinningTop};
    const Pen p = pen.fitted(1).part(0.04f, 0.04f, 0.96f, 0.96f);
    // Adding 9 lets 0 wrap to the last toy instead of going negative, and 10 starts again at the
    // teddy. Both nines must equal the length of the table.
    kToys[(look.variant - 1 + 9) % 9](p);
    if (look.dirty()) muddy(p, *look.dice, 4);
}

void waste(const Pen& pen, const Look& look) {
    // The tilt takes the first roll, before the piece itself is drawn, so the creases and outline
    // of a paper ball depend on the rolls after it.
    const Pen p =
        pen.fitted(1).part(0.05f, 0.05f, 0.95f, 0.95f).turnedBy(look.dice->between(-20, 20));
    // Variants 1 to 10 follow the cases in order and 11 starts again with the banana peel. The
    // default is the tenth piece, and it also takes 0, whose remainder is -1.
    switch ((look.variant - 1) % 10) {
        case 0:
            return bananaPeel(p);
        case 1:
            return appleCore(p);
        case 2:
            return crushedCan(p);
        case 3:
            return paperBall(p, *look.dice);
        case 4:
            return plasticBottle(p);
        case 5:
            return juiceBox(p);
        case 6:
            return candyWrapper(p);
        case 7:
            return chipsBag(p);
        case 8:
            return pizzaSlice(p);
        default:
            return milkCarton(p);
    }
}

namespace {

const Color kChina{0.97f, 0.97f, 1, 1};

void plateFlat(const Pen& p, Color rim) {
    p.draw(p.oval(0.5f, 0.55f, 0.46f, 0.36f), kChina);
    // The tinted oval is larger than the white one after it, so what remains of it is a band
    // between 0.30 and 0.38 from the centre: the rim.
    p.fill(p.oval(0.5f, 0.55f, 0.38f, 0.28f), rim.mixed(kWhite, 0.55f));
    p.fill(p.oval(0.5f, 0.55f, 0.3f, 0.21f), kChina);
}

void cup(const Pen& p, Color c) {
    // The right half of a ring, painted before the body so that the body covers its open ends.
    // jug() makes its handle the same way.
    p.draw(ring(p, 0.76f, 0.54f, 0.12f, 0.16f, 0.07f, -kPi / 2, kPi / 2), c);
    p.draw(p.poly({{0.14f, 0.26f}, {0.76f, 0.26f}, {0.68f, 0.86f}, {0.22f, 0.86f}}), c);
    p.fill(p.oval(0.45f, 0.26f, 0.31f, 0.07f), c.mixed(kWhite, 0.5f));
}

// The colour is unnamed because it is not used: a glass looks the same in each set. The parameter
// stays so that the function fits the DishDraw table, as with fork() and spoon().
void glassOf(const Pen& p, Color) {
    p.draw(p.poly({{0.24f, 0.1f}, {0.76f, 0.1f}, {0.68f, 0.92f}, {0.32f, 0.92f}}),
           Color{0.8f, 0.93f, 1, 1});
    p.fill(p.poly({{0.28f, 0.45f}, {0.72f, 0.45f}, {0.68f, 0.9f}, {0.32f, 0.9f}}),
           kOrange.withAlpha(0.8f));
    shine(p, 0.34f, 0.18f, 0.38f, 0.8f);
}

void bowl(const Pen& p, Color c) {
    p.draw(p.poly({{0.06f, 0.4f}, {0.94f, 0.4f}, {0.76f, 0.82f}, {0.24f, 0.82f}}), c);
    p.draw(p.oval(0.5f, 0.4f, 0.44f, 0.1f), c.mixed(kWhite, 0.6f));
    p.draw(p.rect(0.36f, 0.8f, 0.64f, 0.9f, 0.02f), c);
}

void pot(const Pen& p, Color c) {
    p.draw(p.rect(0.16f, 0.34f, 0.84f, 0.86f, 0.06f), c);
    // The left handle ends at 0.04 + 0.12 = 0.16 and the right one begins at 0.84, exactly at the
    // pot's sides.
    for (float u : {0.04f, 0.84f}) p.draw(p.rect(u, 0.42f, u + 0.12f, 0.5f, 0.02f), c.scaled(0.8f));
    p.draw(p.oval(0.5f, 0.32f, 0.36f, 0.08f), kSteel);
    p.draw(p.circle(0.5f, 0.22f, 0.06f), kSteel);
}

void jug(const Pen& p, Color c) {
    p.draw(ring(p, 0.74f, 0.5f, 0.14f, 0.24f, 0.07f, -kPi / 2, kPi / 2), c);
    p.draw(p.poly({{0.24f, 0.12f},
                   {0.72f, 0.12f},
                   {0.78f, 0.9f},
                   {0.2f, 0.9f},
                   {0.26f, 0.3f},
                   {0.12f, 0.16f}}),
           c);
}

void pan(const Pen& p, Color c) {
    p.draw(p.line(0.6f, 0.5f, 0.98f, 0.36f, 0.1f), Color{0.25f, 0.25f, 0.3f, 1});
    // The dark disc follows the handle and covers its inner end.
    p.draw(p.oval(0.34f, 0.55f, 0.32f, 0.3f), Color{0.25f, 0.25f, 0.3f, 1});
    p.fill(p.oval(0.34f, 0.55f, 0.25f, 0.23f), c);
}

void fork(const Pen& p, Color) {
    p.draw(p.line(0.5f, 0.45f, 0.5f, 0.96f, 0.1f), kSteel);
    p.draw(p.rect(0.3f, 0.3f, 0.7f, 0.46f, 0.05f), kSteel);
    for (float u : {0.33f, 0.5f, 0.67f}) p.draw(p.line(u, 0.05f, u, 0.36f, 0.06f), kSteel);
}

void spoon(const Pen& p, Color) {
    p.draw(p.line(0.5f, 0.45f, 0.5f, 0.96f, 0.1f), kSteel);
    p.draw(p.oval(0.5f, 0.26f, 0.18f, 0.22f), kSteel);
    shine(p, 0.44f, 0.16f, 0.44f, 0.3f);
}

void saltShaker(const Pen& p, Color c) {
    p.draw(p.rect(0.3f, 0.3f, 0.7f, 0.95f, 0.12f), kWhite);
    p.draw(p.rect(0.3f, 0.12f, 0.7f, 0.32f, 0.1f), c);
    for (float u : {0.42f, 0.5f, 0.58f}) p.fill(p.circle(u, 0.2f, 0.025f), kWhite);
}

using DishDraw = void (*)(const Pen&, Color);
void flat(const Pen& p, Color c) {
    plateFlat(p, c);
}
// Runs in parallel with kDishColours: one index picks from both, so an entry added or moved here
// needs the same change there. The cup is listed twice and differs only in colour, red as variant
// 2 and purple as variant 6.
const DishDraw kDishes[] = {flat, cup, glassOf, bowl, pot, cup, jug, pan, fork, spoon, saltShaker};
const Color kDishColours[] = {kBlue, kRed, kBlue, kGreen, kOrange, kPurple,
                              kTeal, kRed, kBlue, kBlue,  kRed};

}  // namespace

void tableware(const Pen& pen, const Look& look) {
    // Variant 1 is the plate, 11 the salt shaker, and 12 comes round to the plate again. The 11
    // must equal the length of both tables.
    const int i = (look.variant - 1) % 11;
    const Pen p = pen.fitted(1.2f).part(0.04f, 0.04f, 0.96f, 0.96f);
    kDishes[i](p, kDishColours[i]);
    if (look.dirty()) muddy(p, *look.dice, 4);
    if (look.clean()) sparkles(p, *look.dice, 2);
}

// A plate from above, with a coloured rim; the food on it is a picture of its own.
void plateTop(const Pen& p, const Look& look) {
    const Color rims[] = {kBlue, kGreen, kOrange};
    // Variant 1 is blue, 2 green, 3 orange, and 4 is blue again; adding 3 makes 0 orange rather
    // than a negative index.
    const Color rim = rims[(look.variant - 1 + 3) % 3];
    p.draw(p.oval(0.5f, 0.5f, 0.48f, 0.47f), kChina);
    p.fill(p.oval(0.5f, 0.5f, 0.42f, 0.4f), rim.mixed(kWhite, 0.35f));
    p.fill(p.oval(0.5f, 0.5f, 0.33f, 0.31f), kChina);
    p.fill(p.oval(0.36f, 0.3f, 0.1f, 0.05f), kWhite.withAlpha(0.8f));
}

// A clean plate standing in the rack, seen from its edge.
void plateSide(const Pen& p, const Look& look) {
    // The same colours in the same order as in plateTop, so a plate keeps its rim colour when it
    // moves to the rack. Change both lists together.
    const Color rims[] = {kBlue, kGreen, kOrange};
    p.draw(p.oval(0.5f, 0.5f, 0.47f, 0.36f), rims[(look.variant - 1 + 3) % 3]);
    // The white oval sits higher than the coloured one: 0.08 of rim shows at the top but 0.24 at
    // the bottom, as if the plate were leaning.
    p.fill(p.oval(0.5f, 0.42f, 0.38f, 0.2f), kChina);
}

void bubble(const Pen& p, const Look&) {
    p.fill(p.circle(0.5f, 0.5f, 0.47f), Color{0.65f, 0.85f, 1, 0.55f});
    p.fill(p.circle(0.5f, 0.5f, 0.38f), Color{0.85f, 0.95f, 1, 0.35f});
    p.fill(p.oval(0.36f, 0.32f, 0.13f, 0.09f), kWhite.withAlpha(0.9f));
}

// A heap of foam bubbles.
void foam(const Pen& p, const Look& look) {
    Dice& d = *look.dice;
    for (int i = 0; i < 9; ++i) {
        const float r = d.between(0.14f, 0.26f);
        // The range narrows as the bubble grows, so big ones gather in the middle: r = 0.14 allows
        // u from 0.19 to 0.81, r = 0.26 from 0.25 to 0.75. The radius must therefore be rolled
        // first.
        const float u = d.between(0.12f + r * 0.5f, 0.88f - r * 0.5f);
        const float v = d.between(0.15f + r * 0.5f, 0.85f - r * 0.5f);
        p.fill(p.circle(u, v, r), Color{0.75f, 0.88f, 1, 0.95f});
        // The white disc leaves a blue ring a fifth of the radius wide. Each bubble is finished
        // before the next begins, so later ones overlap earlier ones with their whole ring, which
        // makes the heap.
        p.fill(p.circle(u, v, r * 0.8f), kWhite.withAlpha(0.95f));
        p.fill(p.circle(u - r * 0.3f, v - r * 0.3f, r * 0.25f), Color{0.8f, 0.92f, 1, 1});
    }
}

namespace {

void castle(const Pen& p) {
    const Color sandy{1, 0.7f, 0.45f, 1};
    for (float u : {0.1f, 0.7f}) p.draw(p.rect(u, 0.3f, u + 0.2f, 0.95f), sandy);
    // The wall overlaps both towers by 0.05 and is painted over them, so there is no gap between
    // the parts.
    p.draw(p.rect(0.25f, 0.45f, 0.75f, 0.95f), sandy);
    p.fill(p.rect(0.42f, 0.65f, 0.58f, 0.95f, 0.08f), Color{0.35f, 0.2f, 0.4f, 1});
    // These are the towers' centres, 0.1 + 0.1 and 0.7 + 0.1; the roofs jut out 0.02 on either
    // side.
    for (float u : {0.2f, 0.8f})
        p.draw(p.poly({{u - 0.12f, 0.3f}, {u, 0.06f}, {u + 0.12f, 0.3f}}), kRed);
}

void shell(const Pen& p) {
    p.draw(p.poly({{0.5f, 0.9f},
                   {0.08f, 0.45f},
                   {0.2f, 0.15f},
                   {0.5f, 0.06f},
                   {0.8f, 0.15f},
                   {0.92f, 0.45f}}),
           kPink);
    // The ribs all start near the shell's lower point and fan out to the upper edge.
    for (float u : {0.22f, 0.36f, 0.5f, 0.64f, 0.78f})
        p.fill(p.line(0.5f, 0.86f, u, 0.14f, 0.03f), kPink.scaled(0.75f));
}

void seaweed(const Pen& p) {
    for (float u : {0.3f, 0.5f, 0.7f})
        p.draw(p.path({{u, 0.96f},
                       {u - 0.08f, 0.7f},
                       {u + 0.06f, 0.45f},
                       {u - 0.05f, 0.2f},
                       {u + 0.02f, 0.05f}},
                      0.1f),
               kGreen);
}

void chest(const Pen& p) {
    p.draw(p.rect(0.1f, 0.42f, 0.9f, 0.92f, 0.04f), Color{0.85f, 0.45f, 0.2f, 1});
    p.draw(p.poly({{0.1f, 0.42f}, {0.16f, 0.16f}, {0.84f, 0.16f}, {0.9f, 0.42f}}),
           Color{0.9f, 0.5f, 0.25f, 1});
    p.draw(p.rect(0.42f, 0.36f, 0.58f, 0.56f, 0.02f), kYellow);
    for (float u : {0.26f, 0.72f}) p.fill(p.circle(u, 0.3f, 0.06f), kYellow);
}

void coral(const Pen& p) {
    p.draw(p.path({{0.5f, 0.96f}, {0.5f, 0.5f}, {0.3f, 0.2f}}, 0.1f), kOrange.mixed(kRed, 0.4f));
    // Both side branches start on the trunk, which runs up u = 0.5 from 0.96 to 0.5, so they grow
    // out of it.
    p.draw(p.path({{0.5f, 0.6f}, {0.72f, 0.3f}, {0.8f, 0.08f}}, 0.1f), kOrange.mixed(kRed, 0.4f));
    p.draw(p.path({{0.5f, 0.72f}, {0.22f, 0.6f}}, 0.08f), kOrange.mixed(kRed, 0.4f));
}

}  // namespace

void sandDecor(const Pen& pen, const Look& look) {
    using Draw = void (*)(const Pen&);
    static const Draw kItems[] = {castle, shell, seaweed, chest, coral};
    // Variant 1 is the castle, 5 the coral, and 6 the castle again; 0 becomes the coral. Both
    // fives must equal the length of the table. decoButton asks for variant 1 as its symbol, so
    // the first entry also appears on that button.
    kItems[(look.variant - 1 + 5) % 5](pen.fitted(1.1f).part(0.05f, 0.05f, 0.95f, 0.95f));
}

void seaAnimal(const Pen& pen, const Look& look) {
    const Pen p = pen.fitted(1).part(0.06f, 0.06f, 0.94f, 0.94f);
    // Variants 1 to 4 are fish, octopus, starfish and turtle; 5 is the fish again and 0 the
    // turtle. decoButton shows variant 1.
    switch ((look.variant - 1 + 4) % 4) {
        case 0:  // a fish
            p.draw(p.poly({{0.7f, 0.5f}, {0.96f, 0.26f}, {0.96f, 0.74f}}), kPink.scaled(0.9f));
            p.draw(p.oval(0.44f, 0.5f, 0.34f, 0.24f), kPink);
            p.fill(p.circle(0.26f, 0.44f, 0.05f), Color{0.1f, 0.1f, 0.15f, 1});
            break;
        case 1:  // an octopus
            for (int i = 0; i < 5; ++i) {
                const float u = 0.18f + 0.16f * static_cast<float>(i);
                p.draw(p.path({{u, 0.5f}, {u - 0.05f, 0.75f}, {u + 0.04f, 0.95f}}, 0.1f), kPurple);
            }
            // Painted after the arms to cover their upper ends, which start at 0.5 inside the
            // head.
            p.draw(p.oval(0.5f, 0.38f, 0.34f, 0.32f), kPurple);
            for (float u : {0.38f, 0.62f}) p.fill(p.circle(u, 0.38f, 0.06f), kWhite);
            break;
        case 2: {  // a starfish
            std::vector<Point> star;
            for (int i = 0; i < 10; ++i) {
                const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5;
                // Odd corners are the notches between the arms, even ones the tips, beginning with
                // the one that points straight up.
                const float r = i % 2 ? 0.2f : 0.48f;
                star.push_back({0.5f + std::cos(a) * r, 0.52f + std::sin(a) * r});
            }
            p.draw(p.poly(star), kOrange);
            break;
        }
        default:  // a turtle
            for (auto [u, v] :
                 {std::array<float, 2>{0.26f, 0.3f}, {0.74f, 0.3f}, {0.26f, 0.78f}, {0.74f, 0.78f}})
                p.draw(p.oval(u, v, 0.1f, 0.08f), kGreen.mixed(kYellow, 0.4f));
            p.draw(p.circle(0.5f, 0.14f, 0.12f), kGreen.mixed(kYellow, 0.4f));
            // The shell follows the legs and the head and covers their inner parts, so they seem
            // to stick out from under it.
            p.draw(p.oval(0.5f, 0.55f, 0.32f, 0.3f), kGreen.scaled(0.8f));
            p.fill(p.circle(0.5f, 0.55f, 0.12f), kGreen.mixed(kYellow, 0.5f));
    }
}

// Anything the catalogue does not know: a bright rounded parcel.
void thing(const Pen& p, const Look& look) {
    // The pen is used as it comes, without fitting it to a shape, so the parcel fills whatever box
    // was asked for.
    p.draw(p.rect(0.08f, 0.08f, 0.92f, 0.92f, 0.2f), look.tint);
    p.fill(p.rect(0.08f, 0.42f, 0.92f, 0.56f), kWhite.withAlpha(0.6f));
    if (look.dirty()) muddy(p, *look.dice, 4);
}

}  // namespace placeholder
