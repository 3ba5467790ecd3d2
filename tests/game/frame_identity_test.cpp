// The pictures a headless run takes are the frames the game shows: every screenshot of a tour
// through the game (title, fades, level map, rooms, panel, a drag, the share picture) is
// compared pixel for pixel with the frame the engine drew before drawing became on-demand.
// The fingerprints below were taken from frames drawn every frame, the old way. Should a
// change of the drawing itself be intended, the failure prints the new fingerprints.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Relative picture names: the run works in its own folder, so paths are the same every time.
constexpr const char* kTour = R"(wait 0.5
screenshot title_early.png
wait 2
screenshot title.png
tap 695 367
screenshot after_tap.png
wait 0.3
screenshot fade_out.png
wait 0.5
screenshot fade_in.png
wait 1.7
screenshot level_map.png
tap 769 458
wait 0.5
screenshot crossfade.png
wait 2.5
screenshot bathroom.png
down 543 69
move 600 200
wait 0.2
screenshot dragging.png
move 700 300
screenshot moved_no_wait.png
up 700 300
wait 1
tap 60 710
wait 1.5
screenshot panel_open.png
tap 60 395
wait 0.2
back
wait 2.5
screenshot map_again.png
tap 256 459
wait 3
screenshot bedroom.png
pause
screenshot paused.png
resume
wait 0.1
back
wait 2.5
tap 810 219
wait 3
screenshot kitchen.png
)";

struct Picture {
    const char* file;
    uint64_t fingerprint;
};

// A picture taken after input but before the next frame shows the frame before the input
// (after_tap is the title, moved_no_wait is dragging): that is what was last drawn.
constexpr Picture kPictures[] = {
    {"title_early.png", 0xa43bd2069e975ebe}, {"title.png", 0x6b8cedb751fff890},
    {"after_tap.png", 0x6b8cedb751fff890},   {"fade_out.png", 0xc16292cadac3a031},
    {"fade_in.png", 0x12a2533099bbedc0},     {"level_map.png", 0x60e7d94c6bbe3c11},
    {"crossfade.png", 0xd5f1f9cafa3ab182},   {"bathroom.png", 0x60feb01448e47085},
    {"dragging.png", 0x948c01639615c353},    {"moved_no_wait.png", 0x948c01639615c353},
    {"panel_open.png", 0x99c4943056c7a326},  {"ScreenShot.png", 0x63d9fd6c4785e84b},
    {"map_again.png", 0x60e7d94c6bbe3c11},   {"bedroom.png", 0x135f8eacbd4cf126},
    {"paused.png", 0x135f8eacbd4cf126},      {"kitchen.png", 0x1e7b6b64e575d6f4},
};

// FNV-1a over the size and the RGBA pixels: independent of how the PNG was compressed.
bool fingerprint(const fs::path& file, uint64_t& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (uint32_t v : {image.width, image.height})
        for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(v >> (8 * i)));
    for (png_byte b : pixels) mix(b);
    out = h;
    return true;
}

TEST(FrameIdentity, ScreenshotsAreTheFramesDrawnEveryFrameBefore) {
    const fs::path dir =
        fs::temp_directory_path() / ("gw-frame-identity-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "tour.txt") << kTour;
    const std::string cmd = "cd '" + dir.string() +
                            "' && '" GW_BINARY_DIR "/glimmerwick' --headless --writable '" +
                            dir.string() + "/' --script tour.txt > out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string now;
    for (const Picture& p : kPictures) {
        uint64_t h = 0;
        ASSERT_TRUE(fingerprint(dir / p.file, h)) << p.file << " was not written";
        char line[96];
        std::snprintf(line, sizeof line, "    {\"%s\", 0x%016" PRIx64 "},\n", p.file, h);
        now += line;
        EXPECT_EQ(h, p.fingerprint) << p.file << " differs from the frame drawn before";
    }
    if (::testing::Test::HasFailure()) std::printf("fingerprints now:\n%s", now.c_str());
    fs::remove_all(dir);
}

}  // namespace
