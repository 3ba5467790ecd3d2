/*
 * Writes centred text on a canvas in the largest font size that fits a given width. The
 * constructor settles once whether text can be drawn at all, and write() returns at once if not.
 * Otherwise write() takes its fonts from a cache keyed by size and blends the text twice, a white
 * outlined copy under a dark one.
 */
#include "tools/placeholder_art/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace placeholder {
namespace {
constexpr int kSmallestSize = 7;
}

Labeller::Labeller(const std::string& fontFile) : fontFile_(fontFile) {
    std::error_code ec;
    ready_ = !fontFile.empty() && std::filesystem::is_regular_file(fontFile, ec) &&
             TTF_Init() == 0 && font(12) != nullptr;
}

Labeller::~Labeller() {
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* Labeller::font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    // A failed open is stored too, as null, so that size is not tried again.
    return fonts_[size] = TTF_OpenFont(fontFile_.c_str(), size);
}

namespace {
void blendText(Canvas& canvas, TTF_Font* font, const std::string& text, SDL_Color color, int x,
               int y) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!rendered) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    canvas.blend(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, x, y);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}
}  // namespace

void Labeller::write(Canvas& canvas, const std::string& text, float cx, float cy, int maxSize,
                     float maxWidth) {
    if (!ready_ || text.empty()) return;
    int size = std::max(kSmallestSize, maxSize);
    int w = 0, h = 0;
    TTF_Font* f = nullptr;
    for (; size >= kSmallestSize; --size) {
        f = font(size);
        if (f && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 && w <= maxWidth) break;
    }
    // When no size fits, the loop ends at 6; this restores 7, and the text runs wider than
    // maxWidth.
    size = std::max(size, kSmallestSize);
    f = font(size);
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return;
    const int x = static_cast<int>(cx - w / 2.0f), y = static_cast<int>(cy - h / 2.0f);
    // The outline adds a pixel on each side, hence the -1 offsets. The font is cached, so its
    // outline must return to 0 or later measurements would include it.
    TTF_SetFontOutline(f, 1);
    blendText(canvas, f, text, {255, 255, 255, 255}, x - 1, y - 1);
    TTF_SetFontOutline(f, 0);
    blendText(canvas, f, text, {20, 20, 30, 255}, x, y);
}

}  // namespace placeholder
