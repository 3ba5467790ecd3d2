/*
 * Checks whether picture, sound and particle files can be read, and reports a kind, a verdict and
 * a problem text. PNG files are decoded in full through libpng and particle files go through the
 * engine's own loader. Sounds are loaded into memory and told apart by their first bytes: WAV and
 * Ogg by signature, anything else by walking it as MPEG audio frame by frame.
 */
#include "engine/core/platform/file_checks.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/particles/internal/particle_config.h"

namespace engine {
namespace {

// Pictures larger than this are refused rather than decoded (no real game picture comes close).
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;
// Sounds are read whole; no game sound comes close to this.
constexpr size_t kMaxSoundBytes = size_t{256} << 20;

bool readWhole(const std::string& path, std::string& out, size_t limit) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // The file was opened at its end, so the position is its size. A failed tellg gives -1, which
    // becomes the largest size_t and is refused by the limit before any memory is reserved.
    const auto size = static_cast<size_t>(in.tellg());
    if (size > limit) return false;
    out.resize(size);
    in.seekg(0);
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)));
}

// The byte length of the MPEG audio frame whose header starts at `h`, or 0 when it is none.
size_t mpegFrameLength(const unsigned char* h) {
    // A frame header opens with eleven set bits: the whole first byte and the top three bits of
    // the second. The caller must guarantee four readable bytes.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I; 0 reserved
    const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    // Reserved values, the free-format bitrate 0 and the invalid bitrate 15 give no computable
    // length. Refusing them also keeps the table lookups below in range.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static constexpr int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // 2, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // 2, II and III
    };
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    // The layer field counts backwards, so for MPEG 1 Layer I (3) picks row 0 and Layer III (1)
    // row 2. The other versions share rows 3 and 4.
    const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const long bitrate = kBitrates[table][bitrateIndex] * 1000L;
    // MPEG 2 halves the sample rates and 2.5 quarters them: 44100 becomes 22050 or 11025.
    const long rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 3) return static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    // A frame holds 1152 samples, or 576 for Layer III below MPEG 1; divided by 8 bits per byte
    // that is 144 or 72. MPEG 1 Layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 =
    // 417 bytes, 418 with padding.
    const long perFrame = (layer == 1 && !mpeg1) ? 72 : 144;
    return static_cast<size_t>(perFrame * bitrate / rate + padding);
}

// Skips a leading ID3v2 tag, looks for the first frame within the next 4096 bytes, then jumps from
// frame to frame by computed length. The file is readable if at least one frame was found and the
// frames reach the end, or are followed by an ID3v1 or APE tag.
FileCheck checkMp3(std::string_view text) {
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    FileCheck c;
    c.what = "mp3";
    size_t at = 0;
    if (size >= 10 && std::memcmp(b, "ID3", 3) == 0) {
        // Each size byte carries seven bits, so 0, 0, 2, 1 means 2 * 128 + 1 = 257. The size
        // leaves out the 10-byte header and the optional footer, which are added below.
        const size_t tag =
            (size_t{b[6]} << 21) | (size_t{b[7]} << 14) | (size_t{b[8]} << 7) | size_t{b[9]};
        at = 10 + tag + ((b[5] & 0x10) ? 10 : 0);
    }
    // Some encoders leave a little padding before the first frame.
    const size_t searchEnd = std::min(size, at + 4096);
    while (at + 4 <= searchEnd && mpegFrameLength(&b[at]) == 0) ++at;
    int frames = 0;
    while (at + 4 <= size) {
        const size_t length = mpegFrameLength(&b[at]);
        if (length == 0) break;
        if (at + length > size) {
            c.problem = "the last frame is cut short after " + std::to_string(frames) + " frames";
            return c;
        }
        at += length;
        ++frames;
    }
    // A tag size can place the position beyond the end; the min keeps this unsigned subtraction
    // from wrapping.
    const size_t rest = size - std::min(at, size);
    const bool tagAfter = rest == 128 && std::memcmp(&b[at], "TAG", 3) == 0;
    if (frames == 0) {
        c.problem = "no MPEG audio frame";
    } else if (rest != 0 && !tagAfter && !(rest >= 8 && std::memcmp(&b[at], "APETAGEX", 8) == 0)) {
        c.problem = "not an MPEG audio frame after " + std::to_string(frames) + " frames";
    } else {
        c.readable = true;
    }
    return c;
}

}  // namespace

FileCheck checkPngFile(const std::string& path) {
    FileCheck c;
    c.what = "png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        c.problem = std::string("not a PNG picture (") + image.message + ")";
        png_image_free(&image);
        return c;
    }
    // Set before the size limit and decoding, so a picture refused there still reports its
    // dimensions.
    c.size = Size{static_cast<float>(image.width), static_cast<float>(image.height)};
    // Multiplied in 64 bits because 65536 x 65536 would wrap to 0 in 32. The limit, 67108864
    // pixels, equals 8192 x 8192 and caps the buffer below at 256 MiB.
    if (uint64_t{image.width} * image.height > kMaxPixels) {
        c.problem = "larger than any picture the game can show";
        png_image_free(&image);
        return c;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer length from the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        c.problem = std::string("the picture cannot be decoded (") + image.message + ")";
        png_image_free(&image);
        return c;
    }
    // No png_image_free is needed here, as png_image_finish_read cleans up the image itself.
    c.readable = true;
    return c;
}

FileCheck checkSoundFile(const std::string& path) {
    std::string bytes;
    if (!readWhole(path, bytes, kMaxSoundBytes)) {
        FileCheck c;
        c.problem = "cannot be read";
        return c;
    }
    return checkSoundBytes(bytes);
}

FileCheck checkSoundBytes(std::string_view bytes) {
    // The four bytes skipped between "RIFF" and "WAVEfmt " hold the RIFF chunk size, which is not
    // compared with the real length.
    if (bytes.size() >= 44 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 8) == "WAVEfmt ")
        return {true, "wav data", {}, {}};
    if (bytes.size() >= 28 && bytes.substr(0, 4) == "OggS") return {true, "ogg data", {}, {}};
    return checkMp3(bytes);
}

ParticleFileCheck checkParticleFile(const std::string& path) {
    ParticleFileCheck c;
    c.what = "plist";
    const auto config = loadParticleConfig(path, &c.problem);
    if (!config) return c;
    c.readable = true;
    // Whatever the loader may have written there, a readable file reports no problem.
    c.problem.clear();
    c.picture = config->textureFileName;
    c.embeddedPicture = !config->textureImageBytes.empty();
    return c;
}

}  // namespace engine
