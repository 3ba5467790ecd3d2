/*
 * Turns picture files, atlas pages and bytes into textures held in pictures_, with index_ mapping
 * a name, path or key to a position there. A lookup that misses decodes a surface and hands it to
 * fromSurface, which converts and uploads it, notes its size and opacity and records the handle.
 * Handle 0 stands for a failure, so a bad picture is not tried again until clear. When texels are
 * wanted for a picture loaded without them, its source is decoded a second time and attachTexels
 * adds the copy.
 */
#include "engine/sdl/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/log.h"
#include "engine/sdl/clear_blocks.h"
#include "engine/sdl/picture_decode.h"
#include "engine/sdl/quad_filler.h"

namespace engine {
namespace {

// Shared by all caches: each one, and each clear, takes a fresh number, so a handle a node keeps
// from another cache or from before a clear no longer matches id_.
uint32_t nextCacheId = 1;

// Whether every pixel of the surface is fully opaque: no alpha channel and no colour key, or
// an alpha channel that is full everywhere.
bool fullyOpaque(SDL_Surface* s) {
    if (SDL_HasColorKey(s)) return false;
    const SDL_PixelFormat* f = s->format;
    // Every palette entry counts, used by a pixel or not, so an unused translucent one is enough
    // to have the picture blended instead of copied.
    if (f->palette) {
        for (int i = 0; i < f->palette->ncolors; ++i)
            if (f->palette->colors[i].a != SDL_ALPHA_OPAQUE) return false;
        return true;
    }
    if (!f->Amask) return true;
    if (f->BytesPerPixel != 4) return false;  // not worth scanning: blend it
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

// The surface in the pixel format the renderer draws its frames in (32-bit ARGB, which every
// SDL renderer takes), so that no copy converts pixels; colour keys become alpha. Frees the
// surface it replaces.
SDL_Surface* inFrameFormat(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return surface;
    const Uint32* formats = info.texture_formats;
    if (std::find(formats, formats + info.num_texture_formats, SDL_PIXELFORMAT_ARGB8888) ==
        formats + info.num_texture_formats)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // On failure the caller keeps the surface it passed in, so either way exactly one surface is
    // left to free.
    if (!converted) return surface;
    SDL_FreeSurface(surface);
    return converted;
}

// The surface's texels as 0xAARRGGBB words (null when it cannot be converted).
std::unique_ptr<Texels> copyTexels(SDL_Surface* surface) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    auto out = std::make_unique<Texels>();
    out->width = argb->w;
    out->height = argb->h;
    out->argb.resize(static_cast<size_t>(argb->w) * argb->h);
    if (SDL_LockSurface(argb) == 0) {
        for (int y = 0; y < argb->h; ++y) {
            // Rows of a surface lie pitch bytes apart, which may be more than 4 * w, while the
            // copy is packed, with row y starting at y * w.
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
            std::copy(row, row + argb->w, out->argb.begin() + static_cast<ptrdiff_t>(y) * argb->w);
        }
        SDL_UnlockSurface(argb);
        premultiply(*out);
        findClearBlocks(*out);
    } else {
        out.reset();
    }
    SDL_FreeSurface(argb);
    return out;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, bool smooth)
    : renderer_(renderer), smooth_(smooth), id_(nextCacheId++) {
    pictures_.emplace_back();  // handle 0: no picture
}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    forgetFilledFrames();
    for (auto& p : pictures_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    // Position 0 must stay the empty picture, since failed lookups return it as their handle.
    pictures_.assign(1, Picture{});
    texels_.clear();
    index_.clear();
    id_ = nextCacheId++;
}

const TextureCache::Picture& TextureCache::picture(const std::string& name) {
    return pictures_[indexOf(name)];
}

uint32_t TextureCache::indexOf(const std::string& name, bool keepTexels) {
    // A name recorded as missing is found here too, as 0, so it is searched for and logged once.
    // keepTexels counts only on the first load; for a picture already indexed, pictureFor attaches
    // the texels.
    if (auto it = index_.find(name); it != index_.end()) return it->second;
    auto path = Assets::instance().findFile(name);
    if (!path) {
        log("picture \"%s\": not found in the asset folders; not drawn", name.c_str());
        return index_[name] = 0;
    }
    return fromSurface(name, decodePictureFile(*path), path->c_str(), keepTexels);
}

const TextureCache::Picture& TextureCache::fromBytes(const std::string& key,
                                                     const std::vector<uint8_t>& bytes,
                                                     bool keepTexels) {
    // A lambda, so that a hit costs no decoding unless texels are still to be made.
    auto decode = [&] { return decodePictureBytes(bytes.data(), bytes.size(), key); };
    if (auto it = index_.find(key); it != index_.end()) {
        Picture& p = pictures_[it->second];
        if (keepTexels && p.texture && !p.texelsTried) attachTexels(p, decode());
        return p;
    }
    return pictures_[fromSurface(key, decode(), key.c_str(), keepTexels)];
}

SDL_Surface* TextureCache::findAndLoad(const std::string& name) {
    auto path = Assets::instance().findFile(name);
    return path ? decodePictureFile(*path) : nullptr;
}

void TextureCache::attachTexels(Picture& p, SDL_Surface* surface) {
    if (!surface) {
        // Marked as tried even without a surface; otherwise each later request for texels would
        // decode the source again.
        p.texelsTried = true;
        return;
    }
    copyTexelsInto(p, surface);
    SDL_FreeSurface(surface);
}

void TextureCache::copyTexelsInto(Picture& p, SDL_Surface* surface) {
    p.texelsTried = true;
    if (auto copy = copyTexels(surface)) {
        // The Texels live on the heap, so this pointer stays good while texels_ and pictures_
        // grow; clear drops both.
        p.texels = copy.get();
        texels_.push_back(std::move(copy));
    }
}

SDL_Surface* TextureCache::decodePage(const std::string& path, bool premultiplied) {
    SDL_Surface* surface = decodePictureFile(path);
    if (surface && premultiplied) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = rgba;
        if (surface && SDL_LockSurface(surface) == 0) {
            for (int y = 0; y < surface->h; ++y) {
                auto* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
                for (int x = 0; x < surface->w; ++x, p += 4) {
                    const int a = p[3];
                    // A clear texel would divide by zero, and an opaque one is the same in both
                    // forms.
                    if (a == 0 || a == 255) continue;
                    // Undoes the weighting by alpha: a stored 64 at alpha 128 becomes 64 * 255 /
                    // 128 = 127. The min catches a colour above its alpha, such as 200 at 128,
                    // which would give 398 and wrap in a byte.
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<Uint8>(std::min(255, p[c] * 255 / a));
                }
            }
            SDL_UnlockSurface(surface);
        }
    }
    return surface;
}

const TextureCache::Picture& TextureCache::page(const std::string& path, bool premultiplied,
                                                bool keepTexels) {
    // Keyed by the full path, which no picture name looks like; looking up builds no string.
    if (auto it = index_.find(path); it != index_.end()) {
        Picture& p = pictures_[it->second];
        if (keepTexels && p.texture && !p.texelsTried)
            attachTexels(p, decodePage(path, premultiplied));
        return p;
    }
    return pictures_[fromSurface(path, decodePage(path, premultiplied), path.c_str(), keepTexels)];
}

SDL_Texture* TextureCache::file(const std::string& path, bool premultiplied) {
    return page(path, premultiplied).texture;
}

uint32_t TextureCache::fromSurface(const std::string& key, SDL_Surface* surface, const char* what,
                                   bool keepTexels) {
    Picture p;
    // The surface belongs to this function, and a null one falls through to the failure branch
    // below, so callers pass a decoder's result unchecked.
    surface = inFrameFormat(renderer_, surface);
    if (surface) {
        p.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        p.width = surface->w;
        p.height = surface->h;
        p.opaque = fullyOpaque(surface);
        if (keepTexels && p.texture) copyTexelsInto(p, surface);
        SDL_FreeSurface(surface);
    }
    if (!p.texture) {
        lastFailure_ = SDL_GetError();
        if (!quiet_) log("picture \"%s\": unreadable (%s); not drawn", what, lastFailure_.c_str());
        return index_[key] = 0;
    }
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Growing may move the whole vector, so a Picture reference handed out earlier lasts only
    // until the next load; a handle lasts until clear.
    pictures_.push_back(p);
    return index_[key] = static_cast<uint32_t>(pictures_.size() - 1);
}

}  // namespace engine
