#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What a picture file's first bytes say about it, read without decoding anything.
struct PictureHeader {
    const char* format = "";  // "PNG", "JPEG", "BMP", "GIF", "WebP", "TIFF", "QOI", "PNM"
    uint32_t width = 0, height = 0;
    // Whether the file goes on past its header (a header-only file cannot be decoded).
    bool hasData = false;
};

// The header of a picture in one of the formats the engine decodes, from its first bytes
// (`bytes`, a prefix of a file of `fileSize` bytes; the first 64 KiB are enough for every
// real file). Nothing when the bytes are no such picture or their header is damaged.
std::optional<PictureHeader> readPictureHeader(std::string_view bytes, uint64_t fileSize);
inline std::optional<PictureHeader> readPictureHeader(std::string_view bytes) {
    return readPictureHeader(bytes, bytes.size());
}

// Why a picture must not be decoded ("60000 x 60000 is over the limit of 8192 x 8192", "not
// a picture format the engine reads", "only a header"), or empty when it may be.
std::string pictureRefusal(std::string_view bytes, uint64_t fileSize);
inline std::string pictureRefusal(std::string_view bytes) {
    return pictureRefusal(bytes, bytes.size());
}

// How many of a file's first bytes readPictureHeader needs at most.
inline constexpr size_t kPictureHeaderBytes = 64 * 1024;

// The picture file at `path`: its header, and why it must not be decoded (empty: it may).
struct PictureFileCheck {
    std::optional<PictureHeader> header;
    std::string refusal;
};
PictureFileCheck checkPictureFile(const std::string& path);

}  // namespace engine
