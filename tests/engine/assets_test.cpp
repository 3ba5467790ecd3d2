/*
 * Checks where a picture's size comes from: the header of its file, else its manifest entry, else
 * a fixed fallback size with a warning. The tests write tiny files built by pngHeader into two
 * temporary folders, register those folders as search paths and then ask for sizes by name. Log
 * lines land in a captured trace, so the tests also check how often and in what words a problem is
 * reported. Assets is one instance shared by the whole process, so the fixture resets it around a
 * test, and paths and manifest entries must be added again after a reset.
 */
#include "engine/core/platform/assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/platform/trace.h"
#include "tests/engine/support/lines.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Shifts by 24, 16, 8 and 0, and the cast keeps the low eight bits, so the highest byte goes out
// first, as PNG needs. For example 8193 (0x2001) becomes 00 00 20 01.
void appendBigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The PNG signature and IHDR chunk, then the start of an image-data chunk: all the header
// reader looks at (`withData` false: a header-only file, which cannot be decoded).
std::string pngHeader(uint32_t width, uint32_t height, bool withData = true) {
    // The lengths passed to std::string matter for literals with zero bytes, which would otherwise
    // end early. The layout is fixed and tests cut into it by offset: signature at 0, chunk length
    // at 8, chunk type at 12, width at 16, height at 20, 33 bytes up to the end of the CRC.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    appendBigEndian32(bytes, 13);
    bytes += "IHDR";
    appendBigEndian32(bytes, width);
    appendBigEndian32(bytes, height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5);  // depth, colour type, methods
    appendBigEndian32(bytes, 0);                      // CRC, not checked
    if (withData) {
        // A chunk that declares one data byte; the five zeros after its type are that byte and a
        // four-byte CRC.
        appendBigEndian32(bytes, 1);
        bytes += "IDAT";
        bytes += std::string(5, '\0');
    }
    return bytes;
}

using testing_support::linesContaining;

// Two asset folders in a fresh temporary directory, a clean Assets and the trace captured.
class AssetsTest : public testing::Test {
  protected:
    // The process id and test name keep test runs in parallel processes out of each other's
    // folders, and remove_all clears what an aborted run may have left. The sink is set after the
    // reset, so the trace starts with the test's own calls.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(testing::TempDir()) /
                ("gw_assets_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "real");
        fs::create_directories(root_ / "placeholder");
        assets().reset();
        trace::setSink(&trace_);
    }
    void TearDown() override {
        // The sink points at trace_, a member of this fixture, so it must be detached before the
        // fixture is destroyed.
        trace::setSink(nullptr);
        assets().reset();
        fs::remove_all(root_);
    }

    static Assets& assets() { return Assets::instance(); }
    std::string folder(const char* name) const { return (root_ / name).string(); }
    std::vector<std::string> logLines() const { return linesContaining(trace_.str(), " log "); }

    fs::path root_;
    std::ostringstream trace_;
};

// One manifest line and its expected effect; size is compared only when name is set.
struct ManifestLineCase {
    const char* label;
    std::string line;
    std::optional<std::string> name;  // the entry the line adds, if any
    Size size;
    bool logged;
};

TEST_F(AssetsTest, ManifestLines) {
    const std::vector<ManifestLineCase> cases = {
        {"name with spaces", "120 80 big oak tree.png", "big oak tree.png", {120, 80}, false},
        {"trailing text kept", "10 20 trailing space.png ", "trailing space.png ", {10, 20}, false},
        {"windows line end", "10 20 crlf.png\r", "crlf.png", {10, 20}, false},
        {"extra space joins the name", "10 20  lead.png", " lead.png", {10, 20}, false},
        {"comment", "# 10 20 commented.png", std::nullopt, {}, false},
        {"blank", "", std::nullopt, {}, false},
        {"word for a number", "10 twenty bad.png", std::nullopt, {}, true},
        {"negative size", "-10 20 bad.png", std::nullopt, {}, true},
        {"no name", "10 20", std::nullopt, {}, true},
        {"empty name", "10 20 ", std::nullopt, {}, true},
        {"name only", "bad.png", std::nullopt, {}, true},
        {"control bytes and a long line",
         "1\x1b[2J 2 " + std::string(100, 'n'),
         std::nullopt,
         {},
         true},
    };
    const fs::path manifest = root_ / "manifest.txt";
    for (const ManifestLineCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Without a fresh instance and an empty trace, entries and log lines of earlier cases
        // would spoil the exact counts below.
        assets().reset();
        trace_.str("");
        writeFile(manifest, "# pictures\n" + c.line + "\n5 5 after.png\n");

        ASSERT_TRUE(assets().loadManifest(manifest.string()));
        EXPECT_EQ(assets().manifestSize("after.png"), Size(5, 5)) << "a bad line stops nothing";
        // after.png is always there, so a good line makes two entries and a skipped one leaves
        // one.
        EXPECT_EQ(assets().manifest().size(), c.name ? 2u : 1u);
        if (c.name) {
            EXPECT_EQ(assets().manifestSize(*c.name), c.size);
        }

        const auto logged = logLines();
        ASSERT_EQ(logged.size(), c.logged ? 1u : 0u) << trace_.str();
        if (c.logged) {
            EXPECT_NE(logged[0].find("line 2"), std::string::npos) << logged[0];
            // What the line is quoted as: short, and nothing a terminal would act on.
            EXPECT_EQ(logged[0].find('\x1b'), std::string::npos) << logged[0];
            // Only the last case is this long. The quote keeps 40 bytes of the line, counted
            // before escaping: "1", the escape byte, "[2J 2 " make 8, and 32 of the 100 n's fill
            // the rest. The escape byte is then written out as \x1B and dots mark the cut.
            if (c.line.size() > 40) {
                EXPECT_NE(logged[0].find("skipped: '1\\x1B[2J 2 " + std::string(32, 'n') + "...'"),
                          std::string::npos)
                    << logged[0];
            }
        }
    }
}

TEST_F(AssetsTest, MissingManifestFailsWithOneLogLine) {
    EXPECT_FALSE(assets().loadManifest((root_ / "absent.txt").string()));
    EXPECT_EQ(logLines().size(), 1u) << trace_.str();
}

// The same name lies in both folders with different sizes, so the size shows which file was used:
// 300x200 comes from "real", which was added first. A file held only by the second folder is still
// found.
TEST_F(AssetsTest, FirstFolderHoldingTheFileWins) {
    writeFile(root_ / "placeholder" / "sun flower.png", pngHeader(10, 10));
    writeFile(root_ / "real" / "sun flower.png", pngHeader(300, 200));
    writeFile(root_ / "placeholder" / "only here.png", pngHeader(7, 9));
    // A folder that bears a picture's name must not count as a file. Asking for "sun" below
    // likewise checks that a name matches whole, not as a prefix.
    fs::create_directories(root_ / "real" / "a folder.png");
    assets().addSearchPath(folder("real"));
    assets().addSearchPath(folder("placeholder"));

    EXPECT_EQ(assets().findFile("sun flower.png"), folder("real") + "/sun flower.png");
    EXPECT_EQ(assets().findFile("only here.png"), folder("placeholder") + "/only here.png");
    EXPECT_EQ(assets().findFile("a folder.png"), std::nullopt);
    EXPECT_EQ(assets().findFile("sun"), std::nullopt);
    EXPECT_EQ(assets().pictureSize("sun flower.png"), Size(300, 200));
    EXPECT_EQ(assets().pictureSize("only here.png"), Size(7, 9));
}

// The two sources disagree on purpose, 640x480 in the file against 32x32 in the manifest.
TEST_F(AssetsTest, FileHeaderWinsOverManifest) {
    writeFile(root_ / "real" / "cloud.png", pngHeader(640, 480));
    assets().addSearchPath(folder("real"));
    assets().setManifestSize("cloud.png", {32, 32});
    EXPECT_EQ(assets().pictureSize("cloud.png"), Size(640, 480));
}

TEST_F(AssetsTest, BrokenPictureFilesFallBackToTheManifest) {
    const std::string good = pngHeader(100, 50);
    std::string wrongChunk = good;
    // Offset 12 is the type of the first chunk, so the sizes stay intact and only the chunk's name
    // is wrong.
    wrongChunk.replace(12, 4, "IDAT");
    std::string badSignature = good;
    badSignature[1] = 'Q';
    // Each entry breaks one thing the header reader depends on. The cut at 20 bytes, for instance,
    // falls after the width (16 to 19) and before the height.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"truncated", good.substr(0, 20)},
        {"signature only", good.substr(0, 8)},
        {"empty", ""},
        {"text", "this is not a picture at all, just words"},
        {"bad signature", badSignature},
        {"first chunk not IHDR", wrongChunk},
        {"zero width", pngHeader(0, 50)},
    };
    assets().addSearchPath(folder("real"));
    for (const auto& [label, bytes] : files) {
        SCOPED_TRACE(label);
        const std::string name = std::string(label) + ".png";
        writeFile(root_ / "real" / name, bytes);
        EXPECT_EQ(readPngSize(folder("real") + "/" + name), std::nullopt);
        assets().setManifestSize(name, {12, 34});
        EXPECT_EQ(assets().pictureSize(name), Size(12, 34));
        // The trace is not cleared between cases, so lines are picked by the quoted file name. One
        // line per file also means that the direct readPngSize call above logs nothing itself.
        EXPECT_EQ(linesContaining(trace_.str(), "\"" + name + "\"").size(), 1u) << trace_.str();
    }
    EXPECT_EQ(readPngSize((root_ / "real" / "absent.png").string()), std::nullopt);
    // The total equals the number of broken files, so reading the size of an absent file added no
    // line either.
    EXPECT_EQ(logLines().size(), files.size()) << trace_.str();
}

// A picture whose header claims more than may be decoded, or that is only a header, has the
// size of its placeholder, never its claim; one line names the file and why.
TEST_F(AssetsTest, PicturesThatCannotBeDecodedTakeTheirPlaceholderSize) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    // A bare BMP header of 54 bytes (2 + 8 + 8 + 8 + 28), with its numbers stored low byte first,
    // unlike PNG: 60 EA 00 00 is 0xEA60, or 60000.
    std::string bmp = "BM" + std::string(8, '\0') + std::string("\x36\0\0\0\x28\0\0\0", 8);
    bmp += std::string("\x60\xEA\0\0\x60\xEA\0\0", 8) + std::string(28, '\0');  // 60000 x 60000
    // long.png is both too wide and only a header, and the size limit is the reason reported.
    // wide.png is over by a single pixel in one direction, so width and height are limited
    // separately rather than by area.
    const std::vector<Case> cases = {
        {"long.png", pngHeader(100000000, 1, false),
         "PNG of 100000000 x 1 is over the limit of 8192 x 8192"},
        {"wide.png", pngHeader(8193, 10), "over the limit of 8192 x 8192"},
        {"header only.png", pngHeader(640, 480, false), "PNG of 640 x 480 is only a header"},
        {"bitmap.png", bmp, "BMP of 60000 x 60000 is over the limit"},
    };
    assets().addSearchPath(folder("real"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(root_ / "real" / c.name, c.bytes);
        assets().setManifestSize(c.name, {120, 90});
        EXPECT_EQ(assets().pictureSize(c.name), Size(120, 90));
        const auto logged = linesContaining(trace_.str(), std::string("\"") + c.name + "\"");
        ASSERT_EQ(logged.size(), 1u) << trace_.str();
        EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("drawn at its placeholder size 120x90"), std::string::npos)
            << logged[0];
    }
    // The limit is inclusive: 8192 in both directions still takes the size from the header, and no
    // manifest entry is set that could stand in for it.
    writeFile(root_ / "real" / "edge.png", pngHeader(8192, 8192));
    EXPECT_EQ(assets().pictureSize("edge.png"), Size(8192, 8192));
}

// A picture that is listed but has no file is an expected state, so it gets its manifest size
// without a log line.
TEST_F(AssetsTest, ManifestWinsOverFallback) {
    assets().addSearchPath(folder("real"));
    assets().setManifestSize("not shipped.png", {20, 30});
    EXPECT_EQ(assets().pictureSize("not shipped.png"), Size(20, 30));
    EXPECT_TRUE(logLines().empty()) << trace_.str();
}

// Three requests for two names give two lines, because the repeated name stays silent. The
// fallback size is still returned on the repeat.
TEST_F(AssetsTest, MissingPictureWarnsOncePerName) {
    assets().addSearchPath(folder("real"));
    EXPECT_EQ(assets().pictureSize("ghost one.png"), Assets::kFallbackSize);
    EXPECT_EQ(assets().pictureSize("ghost one.png"), Assets::kFallbackSize);
    EXPECT_EQ(assets().pictureSize("ghost two.png"), Assets::kFallbackSize);

    const auto logged = logLines();
    ASSERT_EQ(logged.size(), 2u) << trace_.str();
    EXPECT_NE(logged[0].find("missing picture \"ghost one.png\", drawn at 64x64"),
              std::string::npos)
        << logged[0];
    EXPECT_NE(logged[1].find("ghost two.png"), std::string::npos) << logged[1];
}

// An earlier answer must not stick once better knowledge arrives. The same name goes from the
// fallback to 8x16 when a manifest entry is set, then to 80x160 when a new search path brings in
// the file.
TEST_F(AssetsTest, SizeLearnedLaterReplacesTheFallback) {
    assets().addSearchPath(folder("real"));
    ASSERT_EQ(assets().pictureSize("late.png"), Assets::kFallbackSize);
    assets().setManifestSize("late.png", {8, 16});
    EXPECT_EQ(assets().pictureSize("late.png"), Size(8, 16));

    writeFile(root_ / "placeholder" / "late.png", pngHeader(80, 160));
    assets().addSearchPath(folder("placeholder"));
    EXPECT_EQ(assets().pictureSize("late.png"), Size(80, 160));
}

TEST_F(AssetsTest, ResetForgetsEverything) {
    writeFile(root_ / "real" / "tree.png", pngHeader(40, 40));
    assets().addSearchPath(folder("real"));
    assets().setManifestSize("bush.png", {9, 9});
    ASSERT_EQ(assets().pictureSize("tree.png"), Size(40, 40));
    ASSERT_EQ(assets().pictureSize("ghost.png"), Assets::kFallbackSize);

    assets().reset();
    EXPECT_TRUE(assets().searchPaths().empty());
    EXPECT_TRUE(assets().manifest().empty());
    // tree.png is still on disk, but with no search path left it can't be found; 40x40 here would
    // mean that a remembered size outlived the reset.
    EXPECT_EQ(assets().pictureSize("tree.png"), Assets::kFallbackSize) << "cache kept";
    // The lookup of tree.png has just logged a warning of its own, so the trace is emptied to
    // count only the one for ghost.png, which was already warned about before the reset.
    trace_.str("");
    assets().pictureSize("ghost.png");
    EXPECT_EQ(logLines().size(), 1u) << "warnings kept:\n" << trace_.str();
}

}  // namespace
}  // namespace engine
