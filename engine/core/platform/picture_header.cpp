/*
 * Recognises a picture by its signature and takes its size from header fields, without decoding
 * pixels. readPictureHeader offers the same bytes to one parser per format until one accepts them;
 * pictureRefusal holds the result against the limits, and checkPictureFile feeds both from a
 * growing prefix of a file. The parsers see only that prefix, so some also take the whole file's
 * size to judge whether data follows the header. The byte readers check no bounds: each parser
 * must test the length before it calls them.
 */
#include "engine/core/platform/picture_header.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/core/platform/art_budget.h"
#include "engine/core/platform/log.h"

namespace engine {
namespace {

using Bytes = std::string_view;

// The cast keeps bytes from 0x80 up positive; a signed char would sign-extend and spoil the values
// built from it.
uint32_t byteAt(Bytes b, size_t i) {
    return static_cast<unsigned char>(b[i]);
}
uint32_t be16(Bytes b, size_t i) {
    return byteAt(b, i) << 8 | byteAt(b, i + 1);
}
uint32_t le16(Bytes b, size_t i) {
    return byteAt(b, i) | byteAt(b, i + 1) << 8;
}
uint32_t be32(Bytes b, size_t i) {
    return be16(b, i) << 16 | be16(b, i + 2);
}
uint32_t le32(Bytes b, size_t i) {
    return le16(b, i) | le16(b, i + 2) << 16;
}
bool startsWith(Bytes b, size_t at, Bytes magic) {
    return b.size() >= at + magic.size() && b.substr(at, magic.size()) == magic;
}

std::optional<PictureHeader> png(Bytes b, uint64_t fileSize) {
    // 33 bytes are the signature (8), the IHDR length and type (8), its data (13) and its checksum
    // (4).
    if (!startsWith(b, 0, "\x89PNG\r\n\x1A\n") || b.size() < 33) return std::nullopt;
    if (be32(b, 8) != 13 || !startsWith(b, 12, "IHDR")) return std::nullopt;
    PictureHeader h{"PNG", be32(b, 16), be32(b, 20), false};
    // Chunks after the header, up to the first image data; a file cut before it has none.
    uint64_t at = 33;
    while (at + 8 <= b.size()) {
        if (startsWith(b, static_cast<size_t>(at) + 4, "IDAT")) {
            h.hasData = be32(b, static_cast<size_t>(at)) > 0;
            return h;
        }
        // A chunk's length leaves out its own length, type and checksum fields, 12 bytes together:
        // 100 data bytes at 33 put the next chunk at 145. The 64-bit sum keeps a huge length from
        // wrapping back into the prefix.
        at += uint64_t{be32(b, static_cast<size_t>(at))} + 12;
    }
    h.hasData = at + 8 <= fileSize;  // the chunks run past what was read
    return h;
}

std::optional<PictureHeader> jpeg(Bytes b) {
    if (!startsWith(b, 0, "\xFF\xD8\xFF")) return std::nullopt;
    std::optional<PictureHeader> h;
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (byteAt(b, at) != 0xFF) return std::nullopt;
        const uint32_t marker = byteAt(b, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA) {  // start of scan: the picture data follows
            if (h) h->hasData = true;
            // A scan with no frame header before it gives no picture, since the size is unknown.
            return h;
        }
        const uint32_t length = be16(b, at + 2);
        if (length < 2) return std::nullopt;
        // C0 to CF are frame headers, which carry the size, except C4 (Huffman tables), C8
        // (reserved) and CC (arithmetic coding conditioning).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            // Height comes before width here, after the marker, the length and one byte of
            // precision.
            h = PictureHeader{"JPEG", be16(b, at + 7), be16(b, at + 5), false};
        }
        // The length counts its own two bytes but not the marker's two.
        at += 2 + length;
    }
    // The prefix ended before the scan. hasData is still false, which makes checkPictureFile try a
    // longer prefix.
    return h;
}

std::optional<PictureHeader> bmp(Bytes b, uint64_t fileSize) {
    if (!startsWith(b, 0, "BM") || b.size() < 26) return std::nullopt;
    // The info header's size tells its layout: 12 means 16-bit sides, 40 or more means signed
    // 32-bit ones.
    const uint32_t info = le32(b, 14);
    PictureHeader h{"BMP", 0, 0, le32(b, 10) < fileSize};
    if (info == 12) {
        h.width = le16(b, 18), h.height = le16(b, 20);
    } else if (info >= 40) {
        const auto width = static_cast<int32_t>(le32(b, 18));
        const auto height = static_cast<int32_t>(le32(b, 22));  // below zero: rows top down
        h.width = width < 0 ? 0 : static_cast<uint32_t>(width);
        // A height of -600 becomes 600. INT32_MIN cannot be negated in 32 bits, so it becomes 0,
        // which readPictureHeader refuses, as it does the 0 of a negative width.
        h.height = height == INT32_MIN ? 0 : static_cast<uint32_t>(height < 0 ? -height : height);
    } else {
        return std::nullopt;
    }
    return h;
}

std::optional<PictureHeader> gif(Bytes b) {
    if (!(startsWith(b, 0, "GIF87a") || startsWith(b, 0, "GIF89a")) || b.size() < 10)
        return std::nullopt;
    // A comma opens an image descriptor; the search starts past the 6-byte signature and the
    // 7-byte screen descriptor.
    return PictureHeader{"GIF", le16(b, 6), le16(b, 8), b.find(',', 13) != Bytes::npos};
}

std::optional<PictureHeader> webp(Bytes b) {
    if (!startsWith(b, 0, "RIFF") || !startsWith(b, 8, "WEBP") || b.size() < 25)
        return std::nullopt;
    if (startsWith(b, 12, "VP8L")) {
        // Two 14-bit fields hold the sides less one: 639 in the low bits is a width of 640.
        const uint32_t bits = le32(b, 21);
        return PictureHeader{"WebP", (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1, true};
    }
    if (b.size() < 30) return std::nullopt;
    // The low 14 bits are the side; the two above them are a scaling hint.
    if (startsWith(b, 12, "VP8 "))
        return PictureHeader{"WebP", le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF, true};
    if (startsWith(b, 12, "VP8X")) {
        const uint32_t w = byteAt(b, 24) | byteAt(b, 25) << 8 | byteAt(b, 26) << 16;
        const uint32_t h = byteAt(b, 27) | byteAt(b, 28) << 8 | byteAt(b, 29) << 16;
        return PictureHeader{"WebP", w + 1, h + 1, b.size() > 30};
    }
    return std::nullopt;
}

std::optional<PictureHeader> tiff(Bytes b) {
    // The explicit length keeps the null byte, at which a plain literal would end.
    const bool little = startsWith(b, 0, Bytes("II*\0", 4));
    if (!little && !startsWith(b, 0, Bytes("MM\0*", 4))) return std::nullopt;
    auto u16 = [&](size_t i) { return little ? le16(b, i) : be16(b, i); };
    auto u32 = [&](size_t i) { return little ? le32(b, i) : be32(b, i); };
    if (b.size() < 8) return std::nullopt;
    const uint32_t ifd = u32(4);
    if (ifd < 8 || uint64_t{ifd} + 2 > b.size()) return std::nullopt;
    const uint32_t entries = u16(ifd);
    PictureHeader h{"TIFF", 0, 0, true};
    for (uint32_t e = 0; e < entries; ++e) {
        // An entry is 12 bytes: tag, type, count and, at offset 8, the value. 64-bit sums keep an
        // offset near 4 GiB from wrapping past the bounds check.
        const uint64_t at = uint64_t{ifd} + 2 + uint64_t{e} * 12;
        if (at + 12 > b.size()) break;
        const auto i = static_cast<size_t>(at);
        const uint32_t tag = u16(i), type = u16(i + 2);
        // A 16-bit value sits in the first two bytes of its field in either byte order, so a
        // big-endian one read as 32 bits would come out wrong.
        const uint32_t value = type == 3 ? u16(i + 8) : type == 4 ? u32(i + 8) : 0;
        if (tag == 256) h.width = value;
        if (tag == 257) h.height = value;
    }
    if (h.width == 0 || h.height == 0) return std::nullopt;
    return h;
}

std::optional<PictureHeader> qoi(Bytes b, uint64_t fileSize) {
    if (!startsWith(b, 0, "qoif") || b.size() < 14) return std::nullopt;
    return PictureHeader{"QOI", be32(b, 4), be32(b, 8), fileSize > 14};
}

// P1 to P6: the magic, then width and height in decimal between blanks and comments.
std::optional<PictureHeader> pnm(Bytes b) {
    if (b.size() < 3 || b[0] != 'P' || b[1] < '1' || b[1] > '6') return std::nullopt;
    size_t at = 2;
    uint32_t values[2] = {0, 0};
    for (uint32_t& v : values) {
        while (at < b.size() &&
               (b[at] == ' ' || b[at] == '\t' || b[at] == '\r' || b[at] == '\n' || b[at] == '#')) {
            if (b[at] == '#')
                while (at < b.size() && b[at] != '\n') ++at;
            else
                ++at;
        }
        if (at >= b.size() || b[at] < '0' || b[at] > '9') return std::nullopt;
        uint64_t n = 0;
        // Stopping once n passes 32 bits keeps any run of digits from overflowing it: 99999999999
        // stops after ten digits and is held at 0xFFFFFFFF.
        while (at < b.size() && b[at] >= '0' && b[at] <= '9' && n <= 0xFFFFFFFFu)
            n = n * 10 + static_cast<uint32_t>(b[at++] - '0');
        v = n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
    }
    // A separator and at least one more byte must follow the height, so a height cut off by the
    // prefix's end counts as having no data.
    return PictureHeader{"PNM", values[0], values[1], at + 1 < b.size()};
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::string_view bytes, uint64_t fileSize) {
    if (fileSize < bytes.size()) fileSize = bytes.size();
    std::optional<PictureHeader> h = png(bytes, fileSize);
    if (!h) h = jpeg(bytes);
    if (!h) h = bmp(bytes, fileSize);
    if (!h) h = gif(bytes);
    if (!h) h = webp(bytes);
    if (!h) h = tiff(bytes);
    if (!h) h = qoi(bytes, fileSize);
    if (!h) h = pnm(bytes);
    if (h && (h->width == 0 || h->height == 0)) return std::nullopt;
    return h;
}

std::string pictureRefusal(std::string_view bytes, uint64_t fileSize) {
    using namespace art_budget;
    if (fileSize > kPictureFileBytes)
        return format("%llu bytes is over the limit of %zu MiB",
                      static_cast<unsigned long long>(fileSize), kPictureFileBytes >> 20);
    const auto h = readPictureHeader(bytes, fileSize);
    if (!h) return "not a picture format the engine reads, or its header is damaged";
    if (h->width > static_cast<uint32_t>(kPictureSide) ||
        h->height > static_cast<uint32_t>(kPictureSide))
        return format("%s of %u x %u is over the limit of %d x %d", h->format, h->width, h->height,
                      kPictureSide, kPictureSide);
    if (!h->hasData)
        return format("%s of %u x %u is only a header", h->format, h->width, h->height);
    return {};
}

PictureFileCheck checkPictureFile(const std::string& path) {
    PictureFileCheck out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.refusal = "cannot be opened";
        return out;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size < 0) {
        out.refusal = "cannot be read";
        return out;
    }
    // A few kilobytes hold the header of nearly every file; more only when they do not.
    std::string prefix;
    for (const uint64_t want : {uint64_t{4096}, uint64_t{kPictureHeaderBytes}}) {
        const auto length = static_cast<size_t>(std::min(static_cast<uint64_t>(size), want));
        // A 3000-byte file is complete after the first round, so the second adds nothing. A
        // 100000-byte file gets 4096 bytes, then 61440 more.
        if (length <= prefix.size()) break;
        const size_t had = prefix.size();
        prefix.resize(length);
        in.read(prefix.data() + had, static_cast<std::streamsize>(length - had));
        // A short read must be trimmed, or the zeros resize put in would be parsed as file
        // content.
        prefix.resize(had + static_cast<size_t>(in.gcount()));
        const auto header = readPictureHeader(prefix, static_cast<uint64_t>(size));
        if (header && header->hasData) break;
    }
    // The header is kept even when the picture is refused, so a caller can still report the size
    // of one over the limit.
    out.header = readPictureHeader(prefix, static_cast<uint64_t>(size));
    out.refusal = pictureRefusal(prefix, static_cast<uint64_t>(size));
    return out;
}

}  // namespace engine
