// Whole-file checks for pictures and sounds: a file that starts well but is cut or damaged
// later is refused, a sound in any form the players take is accepted.
#include "engine/core/platform/file_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/scene/render.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives a test its own folder, named after the test, and removes it with all its files afterwards.
class FileChecksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("gw-file-checks-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the path is returned. Writing to a name again replaces the old contents,
        // which lets the sound cases share one file name.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

// MPEG-1 layer III at 128 kbit/s, 44.1 kHz: 417 bytes a frame; MPEG-2 layer III at 64 kbit/s,
// 22.05 kHz: 208 bytes.
std::string frames(int count, bool mpeg2 = false) {
    std::string header =
        mpeg2 ? std::string("\xFF\xF3\x80\x00", 4) : std::string("\xFF\xFB\x90\x00", 4);
    // The frame length includes the 4 header bytes. It follows from bit rate and sample rate,
    // rounded down: 144 x 128000 / 44100 gives 417, and 72 x 64000 / 22050 gives 208. The 0x55
    // filling cannot look like the start of a frame, which needs 0xFF.
    std::string frame = header + std::string((mpeg2 ? 208 : 417) - 4, '\x55');
    std::string out;
    for (int i = 0; i < count; ++i) out += frame;
    return out;
}

TEST_F(FileChecksTest, SoundsAreWalkedFrameByFrame) {
    // The last header byte, 0x14, is the tag's size without its 10-byte header, so it must match
    // the 20 bytes added here.
    const std::string id3 =
        std::string("ID3\x03\x00\x00\x00\x00\x00\x14", 10) + std::string(20, 'x');
    // This trailing tag has a fixed length of 128 bytes, 3 + 125.
    const std::string id3v1 = "TAG" + std::string(125, ' ');
    std::string wav = "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string(40, '\0');
    // The cut case keeps 934 bytes, two whole frames and 100 bytes of the third, so the report
    // counts 2. The wav data is written under an .mp3 name and still accepted, so the contents
    // decide the kind.
    struct Case {
        const char* name;
        std::string bytes;
        bool readable;
        const char* what;  // the kind, or a part of the problem
    } cases[] = {
        {"three frames", frames(3), true, "mp3"},
        {"tags before and after", id3 + frames(5) + id3v1, true, "mp3"},
        {"MPEG-2 frames", frames(4, true), true, "mp3"},
        {"cut in its last frame", frames(3).substr(0, 417 * 2 + 100), false, "cut short after 2"},
        {"noise after the frames", frames(3) + std::string(300, '\x01'), false, "after 3 frames"},
        {"text", "this is not a sound at all", false, "no MPEG audio frame"},
        {"wav data", wav, true, "wav data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileCheck check = checkSoundFile(write("sound.mp3", c.bytes));
        EXPECT_EQ(check.readable, c.readable) << check.problem;
        // The text to look for is in what when the file is accepted and in problem when it is
        // refused.
        EXPECT_NE((c.readable ? check.what : check.problem).find(c.what), std::string::npos)
            << check.what << " / " << check.problem;
    }
    EXPECT_FALSE(checkSoundFile((dir_ / "none.mp3").string()).readable);
}

TEST_F(FileChecksTest, PicturesAreDecodedWhole) {
    Image image;
    image.width = 30, image.height = 20;
    image.rgba.assign(30 * 20 * 4, 0);
    // The value wraps at 256, which gives the pixels varied contents instead of one flat colour.
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 7);
    const std::string good = (dir_ / "good.png").string();
    ASSERT_TRUE(savePng(image, good));
    const std::string bytes = read(good);

    const FileCheck whole = checkPngFile(good);
    EXPECT_TRUE(whole.readable) << whole.problem;
    // Asserted, because the lines below read through the optional.
    ASSERT_TRUE(whole.size);
    EXPECT_EQ(whole.size->width, 30);
    EXPECT_EQ(whole.size->height, 20);

    std::string damaged = bytes;
    // XOR with a value other than zero always changes the byte, and the file keeps its length, so
    // only a check of the contents can notice.
    damaged[bytes.size() / 2] ^= 0x5A;  // inside the picture data: its checksum fails
    // The cut and damaged files both still begin with a valid header, so reading the size alone
    // would accept them.
    for (const auto& [name, broken] :
         {std::pair<const char*, std::string>{"cut.png", bytes.substr(0, bytes.size() / 2)},
          {"damaged.png", damaged},
          {"text.png", "not a picture"}}) {
        SCOPED_TRACE(name);
        const FileCheck check = checkPngFile(write(name, broken));
        EXPECT_FALSE(check.readable);
        EXPECT_FALSE(check.problem.empty());
    }
}

}  // namespace
}  // namespace engine
