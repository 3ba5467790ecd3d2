#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene/node.h"
#include "engine/sdl/texels.h"

namespace engine {

// Pictures as textures of one SDL renderer, loaded once by name. A picture that cannot be
// found or read is remembered as missing and logged once; it is simply not drawn.
class TextureCache {
  public:
    // A loaded picture: its texture (null when missing), its size in texels, and whether
    // every texel is fully opaque (such a picture at full opacity is copied, not blended).
    // `texels`: a copy in memory, for drawing straight into a software target; kept only for
    // pictures asked for with `keepTexels` (null otherwise, or when it could not be made).
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;
        const Texels* texels = nullptr;
        bool texelsTried = false;
    };

    // `smooth`: filtered scaling. SDL's software renderer scales a blended picture smoothly only
    // through large temporary copies, so it draws with plain sampling instead.
    TextureCache(SDL_Renderer* renderer, bool smooth);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture found through the asset folders (texture null when there is none).
    const Picture& picture(const std::string& name);
    // The same for a node, through the handle the node keeps: found by name only the first
    // time (or after the node's picture changed). `name` is asked for only then.
    template <typename Name>
    const Picture& pictureFor(const Node& node, Name&& name, bool keepTexels = false) {
        Node::DrawMemo& memo = node.drawMemo();
        if (memo.cache != id_ || memo.texture >= pictures_.size()) {
            memo.texture = indexOf(name(), keepTexels);
            memo.cache = id_;
        }
        Picture& p = pictures_[memo.texture];
        if (keepTexels && p.texture && !p.texelsTried) attachTexels(p, findAndLoad(name()));
        return p;
    }
    // A picture held in memory (such as one embedded in a particle file), cached under `key`.
    const Picture& fromBytes(const std::string& key, const std::vector<uint8_t>& bytes,
                             bool keepTexels = false);
    // A picture file by its full path (a skeleton's atlas page). Premultiplied pixels are turned
    // back to straight alpha so every renderer blends them with its standard modes.
    SDL_Texture* file(const std::string& path, bool premultiplied);
    // The same page as a picture, with its texels in memory when asked for (`keepTexels`).
    const Picture& page(const std::string& path, bool premultiplied, bool keepTexels = false);
    void clear();
    const std::string& lastFailure() const { return lastFailure_; }

    // While one is alive, a picture that cannot be read is not logged by the cache: the caller
    // says in its own line what becomes of it (a particle file falls back to another picture),
    // with the reason the cache keeps in `lastFailure`.
    class QuietFailures {
      public:
        explicit QuietFailures(TextureCache& cache) : cache_(cache), was_(cache.quiet_) {
            cache.quiet_ = true;
        }
        ~QuietFailures() { cache_.quiet_ = was_; }
        QuietFailures(const QuietFailures&) = delete;
        QuietFailures& operator=(const QuietFailures&) = delete;

      private:
        TextureCache& cache_;
        bool was_;
    };

  private:
    uint32_t indexOf(const std::string& name, bool keepTexels = false);
    uint32_t fromSurface(const std::string& key, SDL_Surface* surface, const char* what,
                         bool keepTexels = false);
    // The named picture's file decoded again (null when it cannot be), for `attachTexels`.
    static SDL_Surface* findAndLoad(const std::string& name);
    // An atlas page decoded, turned back to straight alpha when it is premultiplied.
    static SDL_Surface* decodePage(const std::string& path, bool premultiplied);
    // Gives `p` its copy in memory from `surface` (which it frees), once.
    void attachTexels(Picture& p, SDL_Surface* surface);
    void copyTexelsInto(Picture& p, SDL_Surface* surface);

    SDL_Renderer* renderer_;
    bool smooth_;
    bool quiet_ = false;
    std::string lastFailure_;  // SDL's reason for the last picture that could not be read
    uint32_t id_;              // changes with every clear, so handles kept by nodes go stale
    std::vector<Picture> pictures_;
    std::vector<std::unique_ptr<Texels>> texels_;
    std::unordered_map<std::string, uint32_t> index_;
};

}  // namespace engine
