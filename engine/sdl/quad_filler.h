#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sdl/texels.h"

namespace engine {

class TileMarks;

// Pixels of a 32-bit target whose words read 0xAARRGGBB (or 0xXXRRGGBB), such as a software
// renderer's frame.
struct PixelTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next
    int width = 0, height = 0;
    bool operator==(const PixelTarget&) const = default;
};

// A picture (or the part of it from `partLeft`, `partTop` to `partRight`, `partBottom`, in
// fractions of its width and height) drawn as a parallelogram: the part's top left corner
// lands at `origin`; `across` and `down` are where its top and left edges run, in target
// pixels.
struct TexturedQuad {
    float originX, originY;
    float acrossX, acrossY;
    float downX, downY;
    uint8_t r, g, b, a;  // colour and alpha the picture is modulated by
    float partLeft = 0, partTop = 0, partRight = 1, partBottom = 1;
};

// The blend modes of SDL's software renderer, with its arithmetic: colour and alpha modulate
// the texel, which then replaces (`copy`), alpha-blends over, adds to, modulates or
// multiplies what is there.
enum class QuadBlend : uint8_t { copy, blend, add, modulate, multiply };

// A quad that is neither turned nor scaled (each texel one pixel, mirrored or not) covers an
// exact rectangle of whole pixels: as many columns and rows as its part has texels, from the
// first pixel whose centre lies inside; its texels are copied one for one.
//
// Fills the quads in order with plain (nearest) sampling. A pixel belongs to a quad when its
// centre lies inside it or on its left or top edge as the frame shows it, whichever way the
// picture is turned or mirrored. Large jobs are shared out over the drawing threads in
// slices of rows; no heap work once the scratch buffers have grown to the largest job. Only
// the drawing thread calls it, never after `main` has returned.
void fillQuads(const PixelTarget& target, const Texels& picture, QuadBlend blend,
               const TexturedQuad* quads, size_t count);

// A triangle of a picture: its corners in target pixels, each with its place in the picture
// (fractions of its width and height), all in one colour and alpha.
struct TexturedTriangle {
    float x[3], y[3];
    float u[3], v[3];
    uint8_t r, g, b, a;
};

// Fills the triangles in order with plain sampling, as `fillQuads` fills quads (and held with
// them): a pixel belongs to a triangle when its centre lies inside it or on its left edge, so
// triangles that share an edge fill each pixel along it once.
void fillTriangles(const PixelTarget& target, const Texels& picture, QuadBlend blend,
                   const TexturedTriangle* triangles, size_t count);

// Gives `picture` its premultiplied texels (none when it is opaque throughout).
void premultiply(Texels& picture);

// The whole target in one colour, filled as a quad would be: replacing what is there
// (`copy`), blended over it, and so on.
void fillColour(const PixelTarget& target, QuadBlend blend, uint8_t r, uint8_t g, uint8_t b,
                uint8_t a);

// From `holdQuads(target)` until `releaseQuads()`, quads for that target are collected rather
// than filled at once, and then filled together, slice by slice of rows in drawing order:
// a frame's pixels then pass through the processor's cache once, not once per picture, and
// many small pictures share the drawing threads. The pictures' texels must stay put until
// then. Whoever draws on the target any other way calls `fillHeldQuads()` first.
// With `clearFirst` (marks on a frame of the target's size, kept until the first fill), its
// tiles are cleared black before anything held is filled, except those the exact copies held
// by then replace whole anyway.
//
// A hold given `clearFirst` is a frame whose target still holds what the last hold filled
// there: its slices of rows that hold the same shapes, in the same order, as that one did are
// left as they are (neither cleared nor filled again), so only the rows where something moved
// cost anything. A hold filled whole at its release is what the next may keep (the last four
// targets' are known); any other fill of a target forgets what it held.
void holdQuads(const PixelTarget& target, const TileMarks* clearFirst = nullptr);
void fillHeldQuads();
void releaseQuads();

// Pictures' texels were freed: a later picture may have the same address, so no slice of
// frames filled so far is kept.
void forgetFilledFrames();

// While set, every shape filled or held for the held target marks the tiles it may touch on
// `marks`, and fillHeldQuads() (the target about to be drawn on some other way) marks them
// all. Null stops it.
void markFills(TileMarks* marks);

}  // namespace engine
