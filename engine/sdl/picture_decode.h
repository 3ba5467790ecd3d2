#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace engine {

// Decodes a picture only once its header has passed the art budget (a known format, width and
// height within the limit, more than a header): a hostile header never reaches the decoder's
// allocations. A refusal returns null with SDL's error saying why (the limit it is over), for
// the caller's one log line.
SDL_Surface* decodePictureFile(const std::string& path);
SDL_Surface* decodePictureBytes(const void* data, size_t size, const std::string& what);

}  // namespace engine
