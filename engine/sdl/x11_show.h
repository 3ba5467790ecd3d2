#pragma once

#include <SDL.h>

#include <memory>

namespace engine {

// Draws and shows a window's frames on an X display without waiting for the X server to take
// each one. SDL shows its window surface by sending the server the changed pieces and then
// waiting for the server's answer, which at a few hundred sprites is most of the frame. Here
// frames are drawn in turn into kPictures pictures in memory the server shares, on a connection
// of our own: a frame's changed pieces are sent with a note asked for when the server is done
// with them, and the next frames are drawn into the other pictures meanwhile. A picture is
// drawn into again only once its note has come, so frames never queue up by more than that.
class X11Show {
  public:
    static constexpr int kPictures = 3;

    // For a window on an X display with shared memory and the frame's 32-bit pixel layout; null
    // otherwise (another video driver, a remote display, another layout): SDL then draws into
    // the window and shows it.
    static std::unique_ptr<X11Show> open(SDL_Window* window);
    ~X11Show();
    X11Show(const X11Show&) = delete;
    X11Show& operator=(const X11Show&) = delete;

    // The picture to draw the next frame into, at the window's pixel size, once the server is
    // done with it. It holds the frame drawn kPictures frames ago at the same size, or anything
    // when the size changed; when `remade`, the pictures were made again (the window outgrew
    // them) and the surface is a new one too. Null when the display failed.
    SDL_Surface* frame(bool& remade);
    // Sends `rects` of the frame drawn into frame() (all of it when null), and turns to the
    // next picture. False when the display failed: this show is not used again.
    bool show(const SDL_Rect* rects, int count);

  private:
    struct Display;
    explicit X11Show(std::unique_ptr<Display> display);
    std::unique_ptr<Display> display_;
};

}  // namespace engine
