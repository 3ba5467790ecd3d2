/*
 * Checks the pictures, sounds and particle files made by the placeholder art tool. Some tests run
 * the tool through the shell on inputs written into the test folder and read its output from
 * out(); others read the pictures already in the build folder, and one compares the two byte for
 * byte. The picture checks mostly count pixels by opacity and colour, through census or directly,
 * and compare the counts with shares of the picture's size. Tests that read out() have to run the
 * tool first.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/particles/internal/particle_config.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Runs the build's placeholder tool on a small manifest and a small game source tree, and looks
// at the pictures the build drew for the game's own manifests.
class PlaceholderArtTest : public SdlTest {
  protected:
    // The base SetUp runs first, as the folders below are made under its dir(). Each manifest line
    // is a width, a height and a name that runs to the end of the line, so "BC_Web 1.png" keeps
    // its space.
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
        // The source holds two plain sound names, one with a %d to be filled in, and a string in a
        // comment that is no sound. SoundsAreWavDataUnderTheGamesNames checks what becomes of
        // each.
        std::ofstream(dir() + "/game/scenes/scene.cpp")
            << "play(\"Shower.mp3\"); music(\"LEVEL SCREEN.mp3\");\n"
               "auto n = format(\"Step%d.mp3\", i); // \"not a sound\"\n";
    }
    void writeManifest(const std::string& text) {
        // Opening the stream empties the file, so a second call replaces the manifest instead of
        // adding to it. The rerun test relies on this.
        std::ofstream(dir() + "/manifest/pictures.txt") << text;
    }
    int runTool() {
        // The setting before the command reaches the tool's environment alone and turns off leak
        // checking there. Single quotes keep test paths with spaces in one piece. The result is
        // the shell's status, 0 for success.
        const std::string command =
            "ASAN_OPTIONS=detect_leaks=0 " GW_BINARY_DIR "/tools/placeholder_art --out '" + out() +
            "' --manifests '" + dir() + "/manifest' --sources '" + dir() + "/game'";
        return std::system(command.c_str());
    }
    std::string out() const { return dir() + "/art"; }
    Picture picture(const std::string& name) const { return Picture::load(out() + "/" + name); }
};

// Every picture the game's manifests name, as the build drew it.
struct ManifestPicture {
    std::string name;
    int width = 0, height = 0;
};

std::vector<ManifestPicture> manifestPictures() {
    std::vector<ManifestPicture> out;
    for (const auto& entry : fs::directory_iterator(GW_SOURCE_DIR "/assets/manifest")) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            ManifestPicture p;
            // Blank lines, comments and lines that do not start with two numbers are skipped.
            if (line.empty() || line[0] == '#' || !(words >> p.width >> p.height)) continue;
            // std::ws drops the gap after the height; getline then takes the rest, inner spaces
            // included.
            std::getline(words >> std::ws, p.name);
            out.push_back(p);
        }
    }
    return out;
}

const std::string kBuiltArt = GW_BINARY_DIR "/placeholder-assets/";

std::string bytesOf(const std::string& path) {
    // A missing file reads as an empty string, so two missing files would compare equal; the
    // caller checks first that the built picture loads.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bright and saturated: the colours of toys and waste, never of dirt.
bool vivid(Rgba p) {
    // Saturation is the gap between the strongest and weakest channel. (255, 200, 0) passes with a
    // gap of 255 over 127; white fails with a gap of 0, and a brown of (120, 80, 40) is not bright
    // enough.
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return p.a > 128 && hi > 190 && hi - lo > hi / 2;
}

struct Census {
    int touched = 0, painted = 0, vivid = 0;  // pixels not clear, mostly opaque, vivid
};

// Each comparison adds 0 or 1. The counts are nested: vivid asks for alpha above 128, as painted
// does, so vivid <= painted <= touched.
Census census(const Picture& p) {
    Census c;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgba px = p.pixel(x, y);
            c.touched += px.a > 0;
            c.painted += px.a > 128;
            c.vivid += vivid(px);
        }
    return c;
}

bool startsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

TEST_F(PlaceholderArtTest, EveryManifestPictureIsDrawnAtItsSizeTheSameEveryRun) {
    const auto pictures = manifestPictures();
    // Guards the loop below, which would pass without checking anything if no manifest entries
    // were read.
    ASSERT_GT(pictures.size(), 300u);
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " GW_BINARY_DIR
                                "/tools/placeholder_art --out '" +
                                out() + "' --manifests '" GW_SOURCE_DIR "/assets/manifest'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const ManifestPicture& m : pictures) {
        SCOPED_TRACE(m.name);
        Picture p = Picture::load(kBuiltArt + m.name);
        ASSERT_TRUE(p.loaded());
        EXPECT_EQ(p.width, m.width);
        EXPECT_EQ(p.height, m.height);
        EXPECT_GT(census(p).touched, 0);
        // The build's run and this one are separate, so equal bytes show that the drawing depends
        // on neither time nor chance.
        EXPECT_EQ(bytesOf(out() + "/" + m.name), bytesOf(kBuiltArt + m.name));
    }
}

// Dirt is brown, grey or murky; toys and waste are bright. A child tells them apart by colour.
TEST_F(PlaceholderArtTest, DirtIsNeverBrightAndToysAndWasteAre) {
    // Some names contain a dirt word without being dirt, so HD_DurtPlate and the water cleaners
    // are taken out again. Matching is case-sensitive: BD_DirtToy_1.png matches no word here,
    // counts as a toy and has to be bright.
    auto isDirt = [](const std::string& n) {
        for (const char* word :
             {"Durt", "Web", "Pencil", "BD_Water_", "KC_Water_", "AC_dirt", "HD_dirt", "MS_Dirt_"})
            if (n.find(word) != std::string::npos && !startsWith(n, "HD_DurtPlate") &&
                n.find("Water_cleaner") == std::string::npos)
                return true;
        return false;
    };
    auto isToyOrWaste = [](const std::string& n) {
        for (const char* word : {"Toy_", "WestObj_", "DustbeenObj_"})
            if (n.find(word) != std::string::npos) return true;
        return false;
    };
    int dirt = 0, things = 0;
    for (const ManifestPicture& m : manifestPictures()) {
        SCOPED_TRACE(m.name);
        const Census c = census(Picture::load(kBuiltArt + m.name));
        if (isDirt(m.name)) {
            ++dirt;
            // About 2 % may be vivid: with 5000 painted pixels at most 100 pass. The + 1 lets a
            // picture with fewer than 50 painted pixels pass when none is vivid.
            EXPECT_LT(c.vivid, c.painted / 50 + 1);
        } else if (isToyOrWaste(m.name)) {
            ++things;
            EXPECT_GT(c.vivid, c.painted / 5);
        }
    }
    // These minimums make the test fail if renamed pictures stop matching the words above.
    EXPECT_GT(dirt, 80);
    EXPECT_GT(things, 60);
}

// Twins that tell the child something (dirty or clean, off or on, crooked or straight) differ
// at a glance; a dirty toy keeps the outline of its clean self, so its place fits it.
TEST_F(PlaceholderArtTest, TwinsDifferAtAGlance) {
    struct Twins {
        const char *a, *b;
        bool sameOutline;
    };
    for (const Twins& t : {Twins{"LS_Icon_Dirt_1.png", "LS_Icon_Clean_1.png", true},
                           Twins{"LS_Icon_Dirt_4.png", "LS_Icon_Clean_4.png", true},
                           Twins{"BD_DirtToy_1.png", "BD_CleanToy_1.png", true},
                           Twins{"MD_MachineDirt_Items_2.png", "MD_MachineClean_Items_2.png", true},
                           Twins{"BD_lamp_2.png", "BD_lamp_1.png", false},
                           Twins{"BD_frame_2.png", "BD_frame_1.png", false},
                           Twins{"Btn_sound_on.png", "Btn_sound_off.png", true}}) {
        SCOPED_TRACE(std::string(t.a) + " / " + t.b);
        const Picture a = Picture::load(kBuiltArt + t.a), b = Picture::load(kBuiltArt + t.b);
        // Both pictures are read at the same coordinates below, so their sizes have to agree
        // before the loop.
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int sameOutline = 0, different = 0;
        const int total = a.width * a.height;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const Rgba p = a.pixel(x, y), q = b.pixel(x, y);
                // Counts pixels where both are mostly opaque or both are not, so shared clear
                // areas count as agreement too.
                sameOutline += (p.a > 128) == (q.a > 128);
                // The sum over four channels is compared with 90 before it is added, so a pixel
                // counts once: differences of 30, 30 and 30 do not count, 31, 30 and 30 do.
                different += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) +
                                 std::abs(p.a - q.a) >
                             90;
            }
        // For a 76 x 76 picture, 5776 pixels, more than 288 must differ, and twins with the same
        // outline must agree on more than 5198.
        EXPECT_GT(different, total / 20);
        if (t.sameOutline) {
            EXPECT_GT(sameOutline, total * 9 / 10);
        }
    }
    // The off lamp has no yellow light; the lit one glows.
    EXPECT_LT(census(Picture::load(kBuiltArt + "BD_lamp_2.png")).vivid,
              census(Picture::load(kBuiltArt + "BD_lamp_1.png")).vivid / 4);
}

// Where the game puts a picture's anchor, the drawing has its point: the hint hand's fingertip
// at 30 % across the top, the arrow's tip at the bottom centre. The aquarium's tap keeps its
// left quarter empty, because the settings button covers it there, and has its mouth where
// the hint's finger lands (64 % across, 84 % down).
TEST_F(PlaceholderArtTest, PointsAreWhereTheGameAnchorsThem) {
    // u and v are fractions of the width and height from the top left. They stay below 1, so the
    // pixel worked out from them lies inside the picture.
    struct Spot {
        const char* picture;
        float u, v;
        bool painted;
    };
    // Clear spots on either side of a painted one show that the tip is narrow and in its place; a
    // wide shape would cover them too.
    for (const Spot& s :
         {Spot{"Hand_Indication.png", 0.3f, 0.01f, true},
          Spot{"Hand_Indication.png", 0.12f, 0.01f, false},
          Spot{"Hand_Indication.png", 0.5f, 0.01f, false}, Spot{"arrow.png", 0.5f, 0.985f, true},
          Spot{"arrow.png", 0.3f, 0.985f, false}, Spot{"arrow.png", 0.7f, 0.985f, false},
          Spot{"AC_taps1.png", 0.64f, 0.84f, true}, Spot{"AC_taps1.png", 0.57f, 0.77f, true}}) {
        SCOPED_TRACE(std::string(s.picture) + " at " + std::to_string(s.u) + ", " +
                     std::to_string(s.v));
        const Picture p = Picture::load(kBuiltArt + s.picture);
        const Rgba px = p.pixel(static_cast<int>(s.u * p.width), static_cast<int>(s.v * p.height));
        EXPECT_EQ(px.a > 128, s.painted);
    }
    const Picture tap = Picture::load(kBuiltArt + "AC_taps1.png");
    // The test here is alpha exactly 0, stricter than the 128 used above, and ASSERT stops at the
    // first stray pixel.
    for (int y = 0; y < tap.height; ++y)
        for (int x = 0; x < tap.width / 4; ++x) ASSERT_EQ(tap.pixel(x, y).a, 0) << x << ", " << y;
}

TEST_F(PlaceholderArtTest, SoundsAreWavDataUnderTheGamesNames) {
    ASSERT_EQ(runTool(), 0);
    // Step0 and Step12 are not written out in the source; they come from filling in "Step%d.mp3".
    for (const char* name : {"Shower.mp3", "LEVEL SCREEN.mp3", "Step0.mp3", "Step12.mp3"}) {
        SCOPED_TRACE(name);
        SDL_AudioSpec spec;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        // SDL_LoadWAV goes by the content, so the .mp3 name does not matter. It returns null on
        // failure, and on success the buffer belongs to the caller, who frees it below.
        ASSERT_NE(SDL_LoadWAV((out() + "/" + name).c_str(), &spec, &samples, &length), nullptr)
            << SDL_GetError();
        EXPECT_GT(length, 1000u);
        SDL_FreeWAV(samples);
    }
    // Neither the string without a sound's extension nor the unfilled pattern may become a file.
    EXPECT_FALSE(fs::exists(out() + "/not a sound"));
    EXPECT_FALSE(fs::exists(out() + "/Step%d.mp3"));
}

TEST_F(PlaceholderArtTest, ParticleFilesLoadAndTheirPictureIsThere) {
    ASSERT_EQ(runTool(), 0);
    // Neither the test's manifest nor its source names these files, so the tool writes them
    // without being asked.
    for (const char* name :
         {"toolComplete.plist", "fallingstar.plist", "fountain.plist", "HD_fountain.plist"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto config = loadParticleConfig(out() + "/" + name, &error);
        ASSERT_NE(config, nullptr) << error;
        EXPECT_GT(config->maxParticles, 0);
        // The plist has to name a picture that lies in the same output folder and can be decoded.
        EXPECT_TRUE(picture(config->textureFileName).loaded());
    }
}

TEST_F(PlaceholderArtTest, RerunKeepsFinishedPicturesAndRedrawsResizedOnes) {
    ASSERT_EQ(runTool(), 0);
    // Taken before the second run, so an unchanged time shows that the file was not written again.
    const auto bgTime = fs::last_write_time(out() + "/XX_BG.png");
    // The background keeps its size, while the button shrinks from 120 x 120 to 60 x 60, so an
    // existing file is kept only when its size still fits the manifest.
    writeManifest("1024 768 XX_BG.png\n60 60 Btn_play.png\n");
    ASSERT_EQ(runTool(), 0);
    EXPECT_EQ(fs::last_write_time(out() + "/XX_BG.png"), bgTime);
    EXPECT_EQ(picture("Btn_play.png").width, 60);
}

}  // namespace
}  // namespace engine::testing
