#pragma once

#include <SDL.h>

#include <memory>

#include "engine/core/render.h"
#include "engine/sdl/texture_cache.h"

namespace engine {

// Draws the director's frames with SDL: into a window, or into a picture in memory through
// SDL's software renderer (no display needed). Every frame is drawn off screen first, so the
// last one can be read back (screenshots) and shown again while drawing is stopped.
class SdlRenderer : public Renderer {
  public:
    // An accelerated renderer for the window where there is one, else a software one.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    // Draws into a width x height picture in memory.
    static std::unique_ptr<SdlRenderer> createSoftware(int width, int height);
    ~SdlRenderer() override;

    void drawFrame(const FrameLayout& frame) override;
    // Draws `root` over `out` (width x height design points, one pixel each) and reads back.
    bool drawInto(Node* root, Image& out) override;
    bool readFrame(Image& out) override;

    // Shows the last frame drawn (window renderers; nothing to do in memory).
    void present();
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The pixel size frames are drawn at (follows the window's size).
    void outputSize(int& width, int& height) const;

  private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    bool ensureFrameTarget(int width, int height);
    bool readTarget(SDL_Texture* target, int width, int height, Image& out);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the software renderer's picture, owned
    bool software_ = false;
    std::unique_ptr<TextureCache> textures_;
    SDL_Texture* frame_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool hasFrame_ = false;
};

}  // namespace engine
