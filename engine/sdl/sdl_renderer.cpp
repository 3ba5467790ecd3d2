#include "engine/sdl/sdl_renderer.h"

#include <algorithm>

#include "engine/core/platform/log.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/name_overlay.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/quad_filler.h"

namespace engine {
namespace {

// Byte order R, G, B, A on every machine, as engine::Image holds it.
constexpr Uint32 kImageFormat = SDL_PIXELFORMAT_RGBA32;

SDL_Texture* createTarget(SDL_Renderer* renderer, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       width, height);
    if (!t) log("renderer: no off-screen target of %dx%d (%s)", width, height, SDL_GetError());
    return t;
}

// Whether SDL names the renderer its software one; `whenUnknown` if SDL cannot say.
bool isSoftware(SDL_Renderer* renderer, bool whenUnknown) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return whenUnknown;
    return info.flags & SDL_RENDERER_SOFTWARE;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer),
      surface_(surface),
      software_(surface || isSoftware(renderer, /*whenUnknown=*/true)),
      sdlSoftware_(isSoftware(renderer, /*whenUnknown=*/false)),
      textures_(std::make_unique<TextureCache>(renderer, !software_)) {}

SdlRenderer::~SdlRenderer() {
    if (Director::instance().getRenderer() == this) Director::instance().setRenderer(nullptr);
    labels_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    // SDL's software renderer straight into the window's own surface, unless SDL_RENDER_DRIVER
    // names another driver: the game draws mostly plain copies, which it does fast; the
    // window then shows exactly the pictures of headless runs; and it starts at once, where a
    // GL context (or SDL's GL-backed window surface) takes a tenth of a second or more.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = !driver || !*driver || SDL_strcasecmp(driver, "software") == 0;
    // On an X display, the software renderer draws into the pictures the X11Show sends.
    if (std::unique_ptr<X11Show> x11 = software ? X11Show::open(window) : nullptr) {
        bool remade = false;
        SDL_Surface* frame = x11->frame(remade);
        if (SDL_Renderer* r = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr) {
            auto renderer = std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
            renderer->window_ = window;
            renderer->x11_ = std::move(x11);
            renderer->x11Frame_ = frame;
            return renderer;
        }
    }
    SDL_Renderer* r = nullptr;
    if (driver && *driver) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("renderer: cannot draw into the window (%s)", SDL_GetError());
        return nullptr;
    }
    auto renderer = std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
    renderer->window_ = window;
    return renderer;
}

void SdlRenderer::replaceRenderer(SDL_Renderer* renderer) {
    labels_.reset();
    textures_.reset();  // its textures are the old renderer's
    SDL_DestroyRenderer(renderer_);
    renderer_ = renderer;
    textures_ = std::make_unique<TextureCache>(renderer_, !software_);
    for (DrawnFrame& d : drawn_) d = {};
    lastDrawn_ = drawingOn_ = nullptr;
    forgetFilledFrames();
    wholeNext_ = true;
    changed_.markAll();
}

void SdlRenderer::drawThroughSdl() {
    log("renderer: drawing into the window through SDL from now on");
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (r)
        replaceRenderer(r);
    else
        log("renderer: cannot draw into the window (%s)", SDL_GetError());
    // The pictures go once no renderer draws into them.
    x11Frame_ = nullptr;
    if (r) x11_.reset();
}

void SdlRenderer::readyX11Frame() {
    if (!x11_) return;
    bool remade = false;
    SDL_Surface* frame = x11_->frame(remade);
    if (frame && remade) {
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
        if (!r)
            frame = nullptr;
        else
            replaceRenderer(r);
    }
    x11Frame_ = frame;
    if (!frame) return drawThroughSdl();
    // The picture's size follows the window's: so does what the renderer draws on.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (viewport.w != frame->w || viewport.h != frame->h) SDL_RenderSetViewport(renderer_, nullptr);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) {
        log("renderer: no software renderer of %dx%d (%s)", width, height, SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface));
}

void SdlRenderer::outputSize(int& width, int& height) const {
    width = height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 && surface_) {
        width = surface_->w;
        height = surface_->h;
    }
}

SDL_Surface* SdlRenderer::ownFrame() const {
    if (surface_) return surface_;
    if (x11_) return x11Frame_;
    // Only a renderer SDL names as its software one draws into the window's surface.
    if (!sdlSoftware_) return nullptr;
    // SDL's software renderer draws into the window's surface, which SDL remakes at the
    // window's size when that has changed.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

void SdlRenderer::drawLayout(const FrameLayout& frame, int width, int height, bool ownTarget) {
    DrawTarget target{renderer_,
                      textures_.get(),
                      stretchDesignOver(Director::instance().getWinSize(), width, height),
                      1.0f,
                      width,
                      height,
                      software_};
    PixelTarget pixels;
    if (ownTarget) {
        target.surface = ownFrame();
        // Drawn straight into only when it is what the renderer draws on, at the same size.
        if (target.surface && (target.surface->w != width || target.surface->h != height))
            target.surface = nullptr;
    } else {
        target.readBack = sdlSoftware_;
    }
    // A frame filled straight: everything the filler draws, the clear and the black cover
    // included, is filled together at the end (or before the renderer draws anything).
    const bool filled = fillerPixels(target.surface, pixels);
    const Uint8 cover = static_cast<Uint8>(std::min(1.0f, frame.blackCover) * 255 + 0.5f);
    if (filled) {
        SDL_RenderFlush(renderer_);
        beginFilledFrame(pixels);
    } else {
        if (ownTarget) {
            for (DrawnFrame& d : drawn_) d.drawnOn.markAll();
            changed_.markAll();
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (const auto& part : frame.parts) {
        target.opacity = part.opacity;
        drawTree(part.root, target);
    }
    if (filled) {
        if (frame.blackCover > 0) fillColour(pixels, QuadBlend::blend, 0, 0, 0, cover);
        releaseQuads();
    } else if (frame.blackCover > 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, cover);
        SDL_RenderFillRect(renderer_, nullptr);
    }
    labelled_ = nameOverlayShown();
    if (labelled_) {
        if (!labels_) labels_ = std::make_unique<NameLabels>(renderer_);
        labels_->draw(frame, target.designToPixels, width, height);
    }
    if (filled) endFilledFrame(pixels, labelled_);
}

void SdlRenderer::beginFilledFrame(const PixelTarget& pixels) {
    // The record of these pixels, else the one drawn longest ago.
    drawingOn_ = &drawn_[0];
    for (DrawnFrame& d : drawn_)
        if (d.drawnAt < drawingOn_->drawnAt) drawingOn_ = &d;
    for (DrawnFrame& d : drawn_)
        if (d.pixels == pixels) drawingOn_ = &d;
    // A record's marks are made at its pixels' size, so the pixels tell the size too.
    const TileMarks& drawnOn = drawingOn_->drawnOn;
    const bool known = !drawnOn.all() && drawingOn_->pixels == pixels;
    if (known) {
        // Black everywhere else already: only what the last frame in these pixels drew is
        // cleared, by the filler, which leaves out what this frame's copies replace anyway.
        // The window shows the frame drawn last, which differs where that one drew.
        changed_.add(lastDrawn_->drawnOn);
        holdQuads(pixels, &drawnOn);
    } else {
        holdQuads(pixels);
        fillColour(pixels, QuadBlend::copy, 0, 0, 0, 255);
        changed_.markAll();
    }
    drawing_.reset(pixels.width, pixels.height);
    markFills(&drawing_);
}

void SdlRenderer::endFilledFrame(const PixelTarget& pixels, bool unfollowed) {
    markFills(nullptr);
    if (unfollowed) drawing_.markAll();
    changed_.add(drawing_);
    std::swap(drawingOn_->drawnOn, drawing_);
    drawingOn_->pixels = pixels;
    drawingOn_->drawnAt = ++framesDrawn_;
    lastDrawn_ = drawingOn_;
}

const std::vector<DrawnLabel>& SdlRenderer::drawnLabels() const {
    static const std::vector<DrawnLabel> kNone;
    return labels_ && labelled_ ? labels_->drawn() : kNone;
}

void SdlRenderer::drawNow(const FrameLayout& frame) {
    readyX11Frame();
    if (x11_ && !x11Frame_) return;  // no picture, and no other way into the window
    int width, height;
    outputSize(width, height);
    if (width <= 0 || height <= 0) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    drawLayout(frame, width, height, /*ownTarget=*/true);
    hasFrame_ = true;
    unshown_ = true;
}

void SdlRenderer::drawFrame(const FrameLayout& frame) {
    if (onDemand_) {
        owed_ = hasFrame_ = true;
        return;
    }
    drawNow(frame);
}

void SdlRenderer::settle() {
    if (!owed_) return;
    owed_ = false;
    drawNow(Director::instance().currentFrame());
}

void SdlRenderer::present() {
    if (surface_ || !unshown_) return;
    unshown_ = false;
    SDL_Window* window = sdlSoftware_ ? window_ : nullptr;
    bool partial =
        window && !wholeNext_ && !changed_.all() && shown_.plan(changed_, kWindowShowCost);
    const std::vector<SDL_Rect>& rects = shown_.rects();
    if (x11_) {
        SDL_RenderFlush(renderer_);
        if (!(partial && rects.empty()) &&
            !x11_->show(partial ? rects.data() : nullptr, static_cast<int>(rects.size()))) {
            // This frame is lost with the pictures: the window gets it drawn again, whole.
            drawThroughSdl();
            drawNow(Director::instance().currentFrame());
            unshown_ = false;
            partial = false;
            SDL_RenderPresent(renderer_);
        }
    } else {
        if (partial) {
            SDL_RenderFlush(renderer_);
            partial =
                rects.empty() || SDL_UpdateWindowSurfaceRects(window, rects.data(),
                                                              static_cast<int>(rects.size())) == 0;
        }
        if (!partial) SDL_RenderPresent(renderer_);
    }
    shownWhole_ = !partial;
    wholeNext_ = false;
    const PixelTarget& last = lastDrawn_ ? lastDrawn_->pixels : PixelTarget{};
    changed_.reset(last.width, last.height);
}

bool SdlRenderer::readTarget(SDL_Texture* target, int width, int height, Image& out) {
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    SDL_SetRenderTarget(renderer_, target);
    const bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, kImageFormat, out.rgba.data(), width * 4) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!ok) log("renderer: cannot read the picture back (%s)", SDL_GetError());
    return ok;
}

bool SdlRenderer::readFrame(Image& out) {
    if (!hasFrame_) return false;
    // A frame in memory is drawn again when the overlay was switched since it was drawn.
    if (onDemand_ && labelled_ != nameOverlayShown()) owed_ = true;
    settle();
    int width, height;
    outputSize(width, height);
    if (surface_) return readTarget(nullptr, width, height, out);
    // A window's picture is gone once shown: draw what is on screen again, off screen.
    SDL_Texture* target = createTarget(renderer_, width, height);
    if (!target) return false;
    SDL_SetRenderTarget(renderer_, target);
    drawLayout(Director::instance().currentFrame(), width, height, /*ownTarget=*/false);
    const bool ok = readTarget(target, width, height, out);
    SDL_DestroyTexture(target);
    return ok;
}

bool SdlRenderer::drawInto(Node* root, Image& out) {
    const int width = out.width, height = out.height;
    if (!root || width <= 0 || height <= 0) return false;
    if (out.rgba.size() != static_cast<size_t>(width) * height * 4)
        out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    SDL_Texture* target = createTarget(renderer_, width, height);
    SDL_Texture* below =
        SDL_CreateTexture(renderer_, kImageFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    bool ok = false;
    if (target && below && SDL_UpdateTexture(below, nullptr, out.rgba.data(), width * 4) == 0) {
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetTextureBlendMode(below, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, below, nullptr, nullptr);
        DrawTarget into{renderer_,
                        textures_.get(),
                        stretchDesignOver({static_cast<float>(width), static_cast<float>(height)},
                                          width, height),
                        1.0f,
                        width,
                        height,
                        software_};
        into.readBack = sdlSoftware_;
        drawTree(root, into);
        ok = readTarget(target, width, height, out);
    }
    if (below) SDL_DestroyTexture(below);
    if (target) SDL_DestroyTexture(target);
    return ok;
}

}  // namespace engine
