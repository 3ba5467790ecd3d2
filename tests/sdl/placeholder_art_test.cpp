#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/particles/internal/particle_config.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Runs the build's placeholder tool on a small manifest and a small game source tree.
class PlaceholderArtTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        fs::create_directories(dir() + "/manifest");
        fs::create_directories(dir() + "/game/scenes");
        writeManifest(
            "# a comment line\n"
            "1024 768 XX_BG.png\n"
            "120 120 Btn_play.png\n"
            "90 84 BC_GreenDurt_1.png\n"
            "76 76 BD_DirtToy_1.png\n"
            "76 76 BD_CleanToy_1.png\n"
            "140 130 BC_Web 1.png\n");
        std::ofstream(dir() + "/game/scenes/scene.cpp")
            << "play(\"Shower.mp3\"); music(\"LEVEL SCREEN.mp3\");\n"
               "auto n = format(\"Step%d.mp3\", i); // \"not a sound\"\n";
    }
    void writeManifest(const std::string& text) {
        std::ofstream(dir() + "/manifest/pictures.txt") << text;
    }
    int runTool() {
        const std::string command =
            "ASAN_OPTIONS=detect_leaks=0 " GW_BINARY_DIR "/tools/placeholder_art --out '" + out() +
            "' --manifests '" + dir() + "/manifest' --sources '" + dir() +
            "/game' --font "
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        return std::system(command.c_str());
    }
    std::string out() const { return dir() + "/art"; }
    Picture picture(const std::string& name) const { return Picture::load(out() + "/" + name); }
};

TEST_F(PlaceholderArtTest, EveryManifestPictureIsWrittenAtItsSize) {
    ASSERT_EQ(runTool(), 0);
    struct Expected {
        const char* name;
        int w, h;
    };
    for (const Expected& e :
         {Expected{"XX_BG.png", 1024, 768}, Expected{"Btn_play.png", 120, 120},
          Expected{"BC_GreenDurt_1.png", 90, 84}, Expected{"BC_Web 1.png", 140, 130}}) {
        SCOPED_TRACE(e.name);
        Picture p = picture(e.name);
        ASSERT_TRUE(p.loaded());
        EXPECT_EQ(p.width, e.w);
        EXPECT_EQ(p.height, e.h);
    }
}

TEST_F(PlaceholderArtTest, RolesLookDifferent) {
    ASSERT_EQ(runTool(), 0);
    // A background fills its whole picture.
    Picture background = picture("XX_BG.png");
    EXPECT_EQ(background.pixel(0, 0).a, 255);
    EXPECT_EQ(background.pixel(1023, 767).a, 255);
    // A button is a rounded tile: clear corners, solid middle.
    Picture button = picture("Btn_play.png");
    EXPECT_EQ(button.pixel(0, 0).a, 0);
    EXPECT_EQ(button.pixel(60, 90).a, 255);
    // Dirt is a see-through blotch: only its small label is solid.
    Picture dirt = picture("BC_GreenDurt_1.png");
    int seeThrough = 0, solid = 0;
    for (int y = 0; y < dirt.height; ++y)
        for (int x = 0; x < dirt.width; ++x) {
            const int a = dirt.pixel(x, y).a;
            seeThrough += a > 0 && a < 255;
            solid += a == 255;
        }
    EXPECT_GT(seeThrough, dirt.width * dirt.height / 10);
    EXPECT_GT(seeThrough, 3 * solid);
    // A dirty toy and its clean twin share their outline but not their look.
    Picture dirty = picture("BD_DirtToy_1.png"), clean = picture("BD_CleanToy_1.png");
    int sameOutline = 0, differentLook = 0, total = dirty.width * dirty.height;
    for (int y = 0; y < dirty.height; ++y)
        for (int x = 0; x < dirty.width; ++x) {
            const Rgba d = dirty.pixel(x, y), c = clean.pixel(x, y);
            sameOutline += (d.a == 0) == (c.a == 0);
            differentLook += d.r != c.r || d.g != c.g || d.b != c.b;
        }
    EXPECT_GT(sameOutline, total * 9 / 10);
    EXPECT_GT(differentLook, total / 20);
}

TEST_F(PlaceholderArtTest, SoundsAreWavDataUnderTheGamesNames) {
    ASSERT_EQ(runTool(), 0);
    for (const char* name : {"Shower.mp3", "LEVEL SCREEN.mp3", "Step0.mp3", "Step12.mp3"}) {
        SCOPED_TRACE(name);
        SDL_AudioSpec spec;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV((out() + "/" + name).c_str(), &spec, &samples, &length), nullptr)
            << SDL_GetError();
        EXPECT_GT(length, 1000u);
        SDL_FreeWAV(samples);
    }
    EXPECT_FALSE(fs::exists(out() + "/not a sound"));
    EXPECT_FALSE(fs::exists(out() + "/Step%d.mp3"));
}

TEST_F(PlaceholderArtTest, ParticleFilesLoadAndTheirPictureIsThere) {
    ASSERT_EQ(runTool(), 0);
    for (const char* name :
         {"toolComplete.plist", "fallingstar.plist", "fountain.plist", "HD_fountain.plist"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto config = loadParticleConfig(out() + "/" + name, &error);
        ASSERT_NE(config, nullptr) << error;
        EXPECT_GT(config->maxParticles, 0);
        EXPECT_TRUE(picture(config->textureFileName).loaded());
    }
}

TEST_F(PlaceholderArtTest, RerunKeepsFinishedPicturesAndRedrawsResizedOnes) {
    ASSERT_EQ(runTool(), 0);
    const auto bgTime = fs::last_write_time(out() + "/XX_BG.png");
    writeManifest("1024 768 XX_BG.png\n60 60 Btn_play.png\n");
    ASSERT_EQ(runTool(), 0);
    EXPECT_EQ(fs::last_write_time(out() + "/XX_BG.png"), bgTime);
    EXPECT_EQ(picture("Btn_play.png").width, 60);
}

}  // namespace
}  // namespace engine::testing
