#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/scene/render.h"
#include "engine/sdl/sdl_renderer.h"

namespace engine {

// Whether a GL renderer string names a rasteriser that runs on the processor (Mesa's llvmpipe,
// softpipe and swrast, SwiftShader, Windows' basic render driver...).
bool isSoftwareRasteriser(const std::string& glRenderer);

// The renderer for a window: SDL's choice of accelerated renderer when the machine has a real
// one; SDL's software renderer straight into the window when it has none, or when the
// accelerated one would rasterise on the processor anyway (then the game's own drawing into
// the frame is faster, and the window shows exactly the pictures of headless runs).
// SDL_RENDER_DRIVER, when set, names the driver instead. Null (logged) when none can be made.
std::unique_ptr<SdlRenderer> createWindowRenderer(SDL_Window* window);

// Draws the window's frames only when they can differ from the one on screen: when the
// director says something moved (Director::frameMoved), or the window asks (a new size, an
// exposed window, input). Counts the frames it shows.
class StillFrameSkipper : public Renderer {
  public:
    explicit StillFrameSkipper(SdlRenderer& window) : window_(window) {}
    void drawFrame(const FrameLayout& frame) override;
    bool drawInto(Node* root, Image& out) override { return window_.drawInto(root, out); }
    bool readFrame(Image& out) override { return window_.readFrame(out); }
    void settle() override { window_.settle(); }
    // The next frame is drawn whatever moved, and shown whole (the window's picture may be
    // lost: exposed, resized, restored).
    void redrawNext() {
        owed_ = true;
        window_.showWholeNext();
    }
    // Shows the frame drawn since the last present, if any.
    void present();
    uint64_t shown() const { return shown_; }

  private:
    SdlRenderer& window_;
    bool owed_ = true;  // the first frame is always drawn
    bool drawn_ = false;
    uint64_t shown_ = 0;
};

}  // namespace engine
