#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Pictures as textures of one SDL renderer, loaded once by name. A picture that cannot be
// found or read is remembered as missing and logged once; it is simply not drawn.
class TextureCache {
  public:
    // `smooth`: filtered scaling. SDL's software renderer scales a blended picture smoothly only
    // through large temporary copies, so it draws with plain sampling instead.
    TextureCache(SDL_Renderer* renderer, bool smooth) : renderer_(renderer), smooth_(smooth) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture found through the asset folders, or nullptr.
    SDL_Texture* picture(const std::string& name);
    // A picture held in memory (such as one embedded in a particle file), cached under `key`.
    SDL_Texture* fromBytes(const std::string& key, const std::vector<uint8_t>& bytes);
    // A picture file by its full path (a skeleton's atlas page). Premultiplied pixels are turned
    // back to straight alpha so every renderer blends them with its standard modes.
    SDL_Texture* file(const std::string& path, bool premultiplied);
    void clear();

  private:
    SDL_Texture* fromSurface(const std::string& key, SDL_Surface* surface, const char* what);

    SDL_Renderer* renderer_;
    bool smooth_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
};

}  // namespace engine
