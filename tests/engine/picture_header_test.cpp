// Picture headers read without decoding, and the budget check every decode waits for.
#include "engine/core/platform/picture_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/particles/internal/particle_config.h"
#include "engine/core/platform/assets.h"

namespace engine {
namespace {

// The high byte goes first and each cast keeps only the low eight bits, so be32(300) gives 00 00
// 01 2C.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
// Only the low 16 bits survive, low byte first: le16(300) gives 2C 01.
std::string le16(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
std::string le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
// The size is passed by hand because the literals hold zero bytes, where a string built from the
// pointer alone would end.
std::string bytes(const char* text, size_t size) {
    return std::string(text, size);
}

// A signature, an IHDR chunk and, with data set, a two-byte IDAT chunk. The checksums are plain
// zeros, so the tests that expect a header need a reader that does not verify them.
std::string png(uint32_t w, uint32_t h, bool data) {
    std::string out = bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + be32(w) + be32(h) +
                      bytes("\x08\x06\0\0\0\0\0\0\0", 9);
    if (data) out += be32(2) + "IDAT" + bytes("\0\0\0\0\0\0", 6);
    return out;
}
// JPEG keeps height before width, both in 16 bits, so h << 16 | w writes 300 x 200 as 00 C8 01 2C.
// A width above 65535 would spill into the height.
std::string jpeg(uint32_t w, uint32_t h, bool scan) {
    std::string out = bytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
    out += bytes("\xFF\xC0\0\x11\x08", 5) + be32(h << 16 | w).substr(0, 4) +
           bytes("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10);
    if (scan) out += bytes("\xFF\xDA\0\x08\x01\x01\0\0\x3F\0\x12\x34", 12);
    return out;
}
// The fields and 28 zeros make up the 54 bytes that the offset field announces; 16 filler bytes
// follow as pixels. A negative height, meaning rows stored top down, keeps its two's complement
// bits through the cast.
std::string bmp(int32_t w, int32_t h) {
    return "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(static_cast<uint32_t>(w)) +
           le32(static_cast<uint32_t>(h)) + std::string(28, '\0') + std::string(16, '\x7f');
}

TEST(PictureHeader, ReadsEveryFormatTheEngineDecodes) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* format;
        uint32_t width, height;
        bool hasData;
    };
    // Width and height differ, so a reader that swaps them fails, and 300 needs two bytes, which
    // exposes a wrong byte order. Lossless WebP stores each size less one in 14 bits, hence 299
    // and 199. The TIFF gives its width as a 16-bit value and its height as a 32-bit one.
    const Case cases[] = {
        {"PNG", png(300, 200, true), "PNG", 300, 200, true},
        {"PNG header only", png(300, 200, false), "PNG", 300, 200, false},
        {"JPEG", jpeg(300, 200, true), "JPEG", 300, 200, true},
        {"JPEG without its scan", jpeg(300, 200, false), "JPEG", 300, 200, false},
        {"BMP bottom up", bmp(300, 200), "BMP", 300, 200, true},
        {"BMP top down", bmp(300, -200), "BMP", 300, 200, true},
        {"GIF", "GIF89a" + le16(300) + le16(200) + bytes("\0\0\0,\0\0\0\0", 8), "GIF", 300, 200,
         true},
        {"WebP lossy",
         "RIFF" + le32(30) + "WEBPVP8 " + le32(10) + bytes("\0\0\0\x9d\x01\x2a", 6) + le16(300) +
             le16(200),
         "WebP", 300, 200, true},
        {"WebP lossless",
         "RIFF" + le32(30) + "WEBPVP8L" + le32(10) + "\x2f" + le32(299 | 199u << 14) + "\0\0\0\0",
         "WebP", 300, 200, true},
        {"TIFF",
         bytes("II*\0\x08\0\0\0\x02\0", 10) + le16(256) + le16(3) + le32(1) + le32(300) +
             le16(257) + le16(4) + le32(1) + le32(200),
         "TIFF", 300, 200, true},
        {"QOI", "qoif" + be32(300) + be32(200) + bytes("\x04\0\xFE\0\0", 5), "QOI", 300, 200, true},
        {"PNM", "P6\n# made by hand\n300 200\n255\n" + std::string(12, 'x'), "PNM", 300, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto header = readPictureHeader(c.bytes);
        ASSERT_TRUE(header);
        EXPECT_STREQ(header->format, c.format);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
        EXPECT_EQ(header->hasData, c.hasData);
    }
    // The PNG has its signature and data but a width of zero; the JPEG and BMP stop right after
    // their opening bytes.
    for (const std::string& not_a_picture :
         {std::string("just words, no picture"), std::string(), png(0, 5, true),
          bytes("\xFF\xD8\xFF", 3), std::string("BM")}) {
        EXPECT_FALSE(readPictureHeader(not_a_picture)) << not_a_picture;
    }
}

// The reason a picture is not decoded names the limit; real exports all pass.
TEST(PictureHeader, RefusesWhatTheBudgetDoesNotAllowAndPassesRealExports) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* refusal;
    };
    // The 100000000 x 1 PNG is both too large and without data, and the limit is the reason
    // expected, so size is judged first. 8193 and 8192 pin the edge: the limit itself is allowed.
    const Case cases[] = {
        {"BMP 60000 square", bmp(60000, 60000),
         "BMP of 60000 x 60000 is over the limit of 8192 x 8192"},
        {"PNG 100000000 x 1, header only", png(100000000, 1, false),
         "PNG of 100000000 x 1 is over the limit of 8192 x 8192"},
        {"PNG header only", png(640, 480, false), "PNG of 640 x 480 is only a header"},
        {"JPEG 8193 wide", jpeg(8193, 10, true), "over the limit of 8192 x 8192"},
        {"text", "a text file", "not a picture format the engine reads"},
        {"at the limit", png(8192, 8192, true), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refusal = pictureRefusal(c.bytes);
        // Searching for an empty text succeeds in any string, so a case that expects no refusal
        // needs an exact comparison.
        if (*c.refusal)
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        else
            EXPECT_EQ(refusal, "");
    }
    // 65 << 20 is 65 MiB, one over the limit. The size is given apart from the bytes and must be
    // the reason named although the bytes are empty.
    EXPECT_NE(pictureRefusal("", uint64_t{65} << 20).find("over the limit of 64 MiB"),
              std::string::npos);

    namespace fs = std::filesystem;
    // Counted so that folders without pictures cannot let the loop pass with nothing checked.
    int pictures = 0;
    for (const char* folder : {"skeleton-samples", "particle-samples"})
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(GW_SOURCE_DIR) / ".." / "shared" / folder)) {
            if (entry.path().extension() != ".png") continue;
            SCOPED_TRACE(entry.path().string());
            const PictureFileCheck check = checkPictureFile(entry.path().string());
            // No header is expected here, so this file leaves before the count and the assertions
            // that need one.
            if (entry.path().filename() == "waterFountain.png") {  // Apple's "CgBI" variant
                EXPECT_FALSE(check.header);
                continue;
            }
            ++pictures;
            ASSERT_TRUE(check.header);
            EXPECT_EQ(check.refusal, "");
            // A second reader checks the first on the same file. The local name hides the png
            // builder above.
            const auto png = readPngSize(entry.path().string());
            ASSERT_TRUE(png);
            EXPECT_EQ(check.header->width, static_cast<uint32_t>(png->width));
            EXPECT_EQ(check.header->height, static_cast<uint32_t>(png->height));
        }
    EXPECT_GE(pictures, 6);
    // The embedded pictures: PNGs and one TIFF.
    auto peppershot = loadParticleConfig(
        GW_SOURCE_DIR "/../shared/particle-samples/chemtd-peppershot/peppershot.plist", nullptr);
    ASSERT_TRUE(peppershot);
    const std::string tiff(peppershot->textureImageBytes.begin(),
                           peppershot->textureImageBytes.end());
    const auto header = readPictureHeader(tiff);
    ASSERT_TRUE(header);
    EXPECT_STREQ(header->format, "TIFF");
    EXPECT_EQ(header->width, 64u);
    EXPECT_EQ(header->height, 64u);
    EXPECT_EQ(pictureRefusal(tiff), "");
}

}  // namespace
}  // namespace engine
