#pragma once

#include <SDL.h>

#include <memory>

namespace engine {

class TileMarks;

// Shows a window's frames on an X display without waiting for the X server to take each one.
// SDL shows its window surface by sending the server the changed pieces and then waiting for
// the server to answer, which at a few hundred sprites is most of the frame. Here the frame
// (drawn in SDL's window surface, which SDL then never shows) is copied where it changed into
// a shared-memory picture of our own, on a connection of our own, and that picture's pieces
// are sent with a note asked for when the server is done with them: the next frame is drawn
// meanwhile, and only the copy into the picture waits for the note. One frame is with the
// server at most, so frames never queue up.
class X11Show {
  public:
    // For a window on an X display with shared memory whose pixels match SDL's 32-bit frames;
    // null otherwise (another video driver, a remote display, another pixel layout), and then
    // SDL shows the window as before.
    static std::unique_ptr<X11Show> open(SDL_Window* window);
    ~X11Show();
    X11Show(const X11Show&) = delete;
    X11Show& operator=(const X11Show&) = delete;

    // Shows `frame` (the window's pixels): only `rects`, when not null, whose changed pixels
    // `changed` marks; else the whole frame. False when this frame cannot be shown so
    // (`frame` is not of the window's pixel layout, or the display failed): the caller shows it
    // another way, and this show is not used again. `shownWhole` tells whether the whole frame
    // went (a new size starts with a whole frame).
    bool show(const SDL_Surface& frame, const SDL_Rect* rects, int count, const TileMarks* changed,
              bool& shownWhole);

  private:
    struct Display;
    explicit X11Show(std::unique_ptr<Display> display);
    std::unique_ptr<Display> display_;
};

}  // namespace engine
