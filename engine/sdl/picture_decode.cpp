/*
 * Runs a header check before SDL_image sees a picture, from a path or from memory; an empty
 * refusal reason is what lets decoding go ahead.
 */
#include "engine/sdl/picture_decode.h"

#include <SDL_image.h>

#include <string_view>

#include "engine/core/platform/picture_header.h"

namespace engine {
namespace {

// The caller logs the failure with SDL's error, which then says why.
void refuse(const std::string& why) {
    // Passed as an argument, so a percent sign in the reason is not read as a format.
    SDL_SetError("%s", why.c_str());
}

}  // namespace

SDL_Surface* decodePictureFile(const std::string& path) {
    const PictureFileCheck check = checkPictureFile(path);
    if (!check.refusal.empty()) {
        refuse(check.refusal);
        return nullptr;
    }
    return IMG_Load(path.c_str());
}

SDL_Surface* decodePictureBytes(const void* data, size_t size, const std::string& what) {
    const std::string why =
        pictureRefusal(std::string_view(static_cast<const char*>(data), size), size);
    if (!why.empty()) {
        refuse(why);
        return nullptr;
    }
    SDL_RWops* in = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 has SDL_image close the stream even when decoding fails.
    return in ? IMG_Load_RW(in, 1) : nullptr;
}

}  // namespace engine
