#pragma once

#include <SDL.h>

#include <memory>

#include "engine/core/scene/render.h"
#include "engine/sdl/name_labels.h"
#include "engine/sdl/quad_filler.h"
#include "engine/sdl/shown_rects.h"
#include "engine/sdl/texture_cache.h"
#include "engine/sdl/tile_marks.h"
#include "engine/sdl/x11_show.h"

namespace engine {

// Draws the director's frames with SDL: into a window, or into a picture in memory through
// SDL's software renderer (no display needed). A window's frames are drawn straight into the
// window (on an X display, into the pictures an X11Show sends it). A picture in memory can be
// drawn on demand only: then a frame is drawn when it is read (screenshots) or when something
// outside the frame loop is about to change the scene.
class SdlRenderer : public Renderer {
  public:
    // SDL's software renderer into the window, or the driver SDL_RENDER_DRIVER names.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    // Draws into a width x height picture in memory.
    static std::unique_ptr<SdlRenderer> createSoftware(int width, int height);
    ~SdlRenderer() override;

    void drawFrame(const FrameLayout& frame) override;
    void settle() override;
    // Frames in memory are drawn only when looked at (see above).
    void setDrawOnDemand(bool onDemand) { onDemand_ = onDemand && surface_; }
    // Draws `root` over `out` (width x height design points, one pixel each) and reads back.
    bool drawInto(Node* root, Image& out) override;
    bool readFrame(Image& out) override;

    // Shows the frame drawn since the last present (window renderers; nothing to do in memory):
    // only the parts of the window that changed since it last showed a frame, when they are
    // known and cheaper to show than the whole window, else the whole window.
    void present();
    // The next frame is drawn and shown whole (the window's picture on screen, or its frame,
    // may be lost: exposed, resized, restored).
    void showWholeNext() {
        wholeNext_ = true;
        for (DrawnFrame& d : drawn_) d.drawnOn.markAll();
    }
    // Whether the last present showed the whole window, else the rectangles it showed (none
    // when nothing had changed).
    bool shownWhole() const { return shownWhole_; }
    const std::vector<SDL_Rect>& shownRects() const {
        static const std::vector<SDL_Rect> kNone;
        return shownWhole_ ? kNone : shown_.rects();
    }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Whether the window's frames are drawn into pictures the X server shares (see X11Show).
    bool drawsForX11() const { return x11_ != nullptr; }
    // The pixel size frames are drawn at (follows the window's size).
    void outputSize(int& width, int& height) const;
    // The names the overlay drew on the last frame (none while it is off).
    const std::vector<DrawnLabel>& drawnLabels() const;

  private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    // Draws with `renderer` from now on: pictures are loaded again for it, and nothing drawn
    // before is known.
    void replaceRenderer(SDL_Renderer* renderer);
    // On an X display: readies the picture the next frame is drawn into (a renderer of its
    // own when the pictures were made again), or goes over to drawing into the window through
    // SDL when the display failed.
    void readyX11Frame();
    // Leaves the X11Show for SDL's own window renderer (logged).
    void drawThroughSdl();
    // Draws the frame into the renderer's own output (the window, or the picture in memory).
    void drawNow(const FrameLayout& frame);
    // `ownTarget`: drawing on the renderer's own output (not an off-screen texture).
    void drawLayout(const FrameLayout& frame, int width, int height, bool ownTarget);
    // The software renderer's own frame in memory (null for other renderers).
    SDL_Surface* ownFrame() const;
    bool readTarget(SDL_Texture* target, int width, int height, Image& out);
    // Clears the frame filled straight into `pixels` to black: only where the last frame drew,
    // when the frame still holds it, else all of it. Then follows what this frame draws.
    void beginFilledFrame(const PixelTarget& pixels);
    // `unfollowed`: something else drew on the frame too (anywhere, as far as is known).
    void endFilledFrame(const PixelTarget& pixels, bool unfollowed);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the software renderer's picture, owned
    bool software_ = false;           // software drawing (no smooth scaling), or unknown
    bool sdlSoftware_ = false;        // SDL says it is its software renderer
    bool onDemand_ = false;
    bool owed_ = false;      // on demand: a frame has ended that is not drawn yet
    bool hasFrame_ = false;  // a frame has been drawn (or is owed)
    bool unshown_ = false;   // window: drawn since the last present
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<NameLabels> labels_;  // made when the overlay is first shown
    bool labelled_ = false;               // the last frame drawn has the overlay on it
    // What a frame in the renderer's own output shows (see beginFilledFrame): black but where
    // `drawnOn` marks, in the pixels at `pixels` (pitch and size as there). One for each of the
    // pictures an X11Show draws into in turn.
    struct DrawnFrame {
        PixelTarget pixels;
        TileMarks drawnOn;
        uint64_t drawnAt = 0;  // in frames drawn
    };
    DrawnFrame drawn_[X11Show::kPictures];
    uint64_t framesDrawn_ = 0;
    DrawnFrame* lastDrawn_ = nullptr;  // the frame drawn last
    DrawnFrame* drawingOn_ = nullptr;  // the one a filled frame is being drawn into
    TileMarks drawing_;
    TileMarks changed_;  // window: tiles changed since the last present
    bool wholeNext_ = true;
    bool shownWhole_ = false;
    ShownRects shown_;                 // the rectangles the last present showed, when not whole
    SDL_Window* window_ = nullptr;     // the window frames go to (null in memory)
    std::unique_ptr<X11Show> x11_;     // draws and shows the window on an X display, when it can
    SDL_Surface* x11Frame_ = nullptr;  // the picture the frame is drawn into then
};

}  // namespace engine
