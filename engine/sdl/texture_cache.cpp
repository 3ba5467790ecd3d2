#include "engine/sdl/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace engine {

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [name, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
    textures_.clear();
}

SDL_Texture* TextureCache::picture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    auto path = Assets::instance().findFile(name);
    if (!path) {
        log("picture \"%s\": not found in the asset folders; not drawn", name.c_str());
        textures_[name] = nullptr;
        return nullptr;
    }
    return fromSurface(name, IMG_Load(path->c_str()), path->c_str());
}

SDL_Texture* TextureCache::fromBytes(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return fromSurface(key, in ? IMG_Load_RW(in, 1) : nullptr, key.c_str());
}

SDL_Texture* TextureCache::file(const std::string& path, bool premultiplied) {
    // Keyed by the full path, which no picture name looks like; looking up builds no string.
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface && premultiplied) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = rgba;
        if (surface && SDL_LockSurface(surface) == 0) {
            for (int y = 0; y < surface->h; ++y) {
                auto* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
                for (int x = 0; x < surface->w; ++x, p += 4) {
                    const int a = p[3];
                    if (a == 0 || a == 255) continue;
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<Uint8>(std::min(255, p[c] * 255 / a));
                }
            }
            SDL_UnlockSurface(surface);
        }
    }
    return fromSurface(path, surface, path.c_str());
}

SDL_Texture* TextureCache::fromSurface(const std::string& key, SDL_Surface* surface,
                                       const char* what) {
    SDL_Texture* texture = nullptr;
    if (surface) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        log("picture \"%s\": unreadable (%s); not drawn", what, SDL_GetError());
    }
    textures_[key] = texture;
    return texture;
}

}  // namespace engine
