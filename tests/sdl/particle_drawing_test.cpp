/*
 * Draws particle systems through the SDL host and checks the pixels and log lines that come out.
 * Most tests write a plist and its pictures into the test folder, hand the file name to
 * showSystem, which starts a scene and waits half a second, and then read a screenshot; the files
 * have to be on disk before that call. The cases cover where a system's picture comes from, how
 * blend factor pairs mix with the floor, sample exports, off-screen drawing, pictures over the
 * size budget and missing or broken files. One test bypasses the scene helper and draws a node
 * tree straight onto a 16-bit surface.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/particles/internal/particle_config.h"
#include "engine/core/particles/particle.h"
#include "engine/core/platform/assets.h"
#include "engine/core/scene/ref.h"
#include "engine/core/scene/render.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/texture_cache.h"
#include "tests/engine/support/case_name.h"
#include "tests/engine/support/lines.h"
#include "tests/sdl/sdl_fixture.h"
#include "tests/support/shared_samples.h"

namespace engine::testing {
namespace {

// `windowBits` 16 + MAX_WBITS writes a gzip stream, MAX_WBITS a zlib one.
std::string gzipBase64(const std::string& bytes, int windowBits = 16 + MAX_WBITS) {
    // A single deflate call with Z_FINISH has to write the whole stream, so the buffer is sized
    // beforehand: deflateBound gives the worst case for this input and the 32 bytes are slack. A
    // smaller buffer could end the call early and leave a truncated stream. total_out then trims
    // the string to what was written.
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < packed.size(); i += 3) {
        // The casts to uint8_t come before the shifts because char may be signed: a byte such as
        // 0x8B would sign-extend and overwrite its neighbours' bits. A gzip stream starts 1F 8B
        // 08, so n is 0x1F8B08 and the digits are numbers 7, 56, 44 and 8, written "H4sI".
        uint32_t n = static_cast<uint8_t>(packed[i]) << 16;
        if (i + 1 < packed.size()) n |= static_cast<uint8_t>(packed[i + 1]) << 8;
        if (i + 2 < packed.size()) n |= static_cast<uint8_t>(packed[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        // Padding keeps the length a multiple of four: one byte left over gives two digits and
        // "==", two bytes give three digits and "=".
        out += i + 1 < packed.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < packed.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Channels run from 0 to 1, as the plist holds them; callers with 0 to 255 values divide by 255.
struct Colour {
    double r, g, b, a;
};

// Still particles of 60 points at the emitter, so that where they are is known.
std::string stillEmitter(const std::string& textureKeys, int destinationBlend,
                         int sourceBlend = 770, Colour c = {1, 1, 1, 1}, int count = 100) {
    // `textureKeys` goes into the dict as it stands, so it can carry further keys such as
    // emissionRate, but it must already be valid XML. Base64 text needs no escaping. No speed or
    // position keys are written, so the stillness rests on the parser's defaults for them.
    std::ostringstream s;
    s << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
      << "<key>maxParticles</key><integer>" << count << "</integer>"
      << "<key>particleLifespan</key><real>2</real>"
      << "<key>startParticleSize</key><real>60</real>"
      << "<key>finishParticleSize</key><real>60</real>";
    // Start and finish colours are equal, as are the two sizes above, so a particle looks the same
    // at whatever age the screenshot catches it.
    for (const char* end : {"start", "finish"}) {
        s << "<key>" << end << "ColorRed</key><real>" << c.r << "</real>"
          << "<key>" << end << "ColorGreen</key><real>" << c.g << "</real>"
          << "<key>" << end << "ColorBlue</key><real>" << c.b << "</real>"
          << "<key>" << end << "ColorAlpha</key><real>" << c.a << "</real>";
    }
    // The factors are OpenGL's numbers: 1 is ONE, 770 is SRC_ALPHA and 771 is ONE_MINUS_SRC_ALPHA.
    // So 770 with 771 is ordinary blending, and 770 with 1 is additive.
    s << "<key>blendFuncSource</key><integer>" << sourceBlend << "</integer>"
      << "<key>blendFuncDestination</key><integer>" << destinationBlend << "</integer>"
      << textureKeys << "</dict></plist>";
    return s.str();
}

std::vector<std::string> logLines(const std::string& trace) {
    // The space before and the quote after are part of the match, so a trace line that merely
    // contains the word "log" is not counted.
    return ::testing_support::linesContaining(trace, " log \"");
}

void writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps picture bytes unchanged where text mode would translate line ends. The
    // temporary stream closes at the end of the statement, so the file is complete when this
    // returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readBytes(const std::string& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ParticleDrawingTest : public SdlTest {
  protected:
    // A scene with a dim blue floor and the particle file's system at (300, 300).
    void showSystem(const std::string& file) {
        // The floor is as large as the 1024 x 768 design and centred on it, so a pixel without
        // particles reads (0, 0, 100).
        writeSolidPng(dir(), "floor.png", 1024, 768, {0, 0, 100, 255});
        // The lambda holds its own copy of the name, so it does not depend on the caller's string.
        // The system is added after the floor and so is drawn over it.
        start([file] {
            Scene* scene = Scene::create();
            Sprite* floor = Sprite::create("floor.png");
            floor->setPosition(512, 384);
            scene->addChild(floor);
            ParticleSystem* system = ParticleSystem::create(file);
            system->setPosition(300, 300);
            scene->addChild(system);
            return scene;
        });
        // Half a second is a quarter of the 2-second life stillEmitter writes, so its first
        // particles are still alive in the screenshot.
        host().wait(0.5);
    }
};

// How a case's file names its picture, given the bytes of a PNG to embed.
struct TextureCase {
    const char* name;
    // A function rather than a finished string, because the table is built before any test has
    // written the PNG whose bytes go into the plist.
    std::function<std::string(const std::string& embeddedPng)> plist;
    Rgba expected;
};

// Lets gtest print the case's name instead of a dump of the struct's bytes. gtest finds it by
// argument lookup, so it has to stay in the namespace of the type.
void PrintTo(const TextureCase& c, std::ostream* os) {
    *os << c.name;
}

class ParticleTextureTest : public ParticleDrawingTest,
                            public ::testing::WithParamInterface<TextureCase> {};

const TextureCase kTextureCases[] = {
    // Many particles on one spot add up past full; the floor's blue shows through.
    {"named texture, additive over the floor",
     [](const std::string&) {
         // Green shows the adding up: one particle gives at most 200, and a second takes it past
         // 255, where it is clamped. Blue stays at the floor's 100 because the picture has none.
         return stillEmitter("<key>textureFileName</key><string>dot.png</string>", 1);
     },
     {255, 255, 100, 255}},
    {"named texture, ordinary blend",
     [](const std::string&) {
         return stillEmitter("<key>textureFileName</key><string>dot.png</string>", 771);
     },
     {255, 200, 0, 255}},
    {"embedded texture when the named one is missing",
     [](const std::string& png) {
         // Nothing writes gone.png, so the green can come only from the embedded picture.
         return stillEmitter(
             "<key>textureFileName</key><string>gone.png</string>"
             "<key>textureImageData</key><string>" +
                 gzipBase64(png) + "</string>",
             771);
     },
     {0, 255, 0, 255}},
    {"embedded texture when the named one cannot be decoded",
     [](const std::string& png) {
         // Here the named file exists but cannot be decoded, so the fallback has to follow a
         // failed decode as well as a failed search.
         return stillEmitter(
             "<key>textureFileName</key><string>garbled.png</string>"
             "<key>textureImageData</key><string>" +
                 gzipBase64(png) + "</string>",
             771);
     },
     {0, 255, 0, 255}},
    {"embedded texture in a zlib stream",
     [](const std::string& png) {
         // No file name is given at all, and the stream has a zlib header where the other embedded
         // cases have a gzip one.
         return stillEmitter(
             "<key>textureImageData</key><string>" + gzipBase64(png, MAX_WBITS) + "</string>", 771);
     },
     {0, 255, 0, 255}},
    {"no texture at all: plain dots of the particle colour",
     [](const std::string&) { return stillEmitter("", 771); },
     {255, 255, 255, 255}},
    {"named texture that cannot be decoded, none embedded: plain dots as for a missing one",
     [](const std::string&) {
         return stillEmitter("<key>textureFileName</key><string>garbled.png</string>", 771);
     },
     {255, 255, 255, 255}},
    {"named texture cut after its header, none embedded: plain dots",
     [](const std::string&) {
         // cut.png is the first 33 bytes of dot.png: the 8-byte PNG signature and the 25-byte IHDR
         // chunk, with no image data after them.
         return stillEmitter("<key>textureFileName</key><string>cut.png</string>", 771);
     },
     {255, 255, 255, 255}},
};

TEST_P(ParticleTextureTest, TexturesFromTheFileOrEmbeddedInItAreDrawnWithTheirBlend) {
    const TextureCase& c = GetParam();
    // No plist refers to this file by name. A green centre therefore proves that the embedded
    // bytes were used, while dot.png would show orange and a plain dot white.
    writeSolidPng(dir(), "embedded-source.png", 16, 16, {0, 255, 0, 255});
    const std::string dotPng = readBytes(dir() + "/embedded-source.png");
    writeSolidPng(dir(), "dot.png", 16, 16, {255, 200, 0, 255});
    // The first four bytes match a PNG signature and the next four do not. The hex escape ends at
    // "P", which is not a hex digit.
    writeText(dir() + "/garbled.png", "\x89PNG but not really");
    // A picture cut after its header: its size reads, its pixels do not.
    writeText(dir() + "/cut.png", readBytes(dir() + "/dot.png").substr(0, 33));
    writeText(dir() + "/effect.plist", c.plist(dotPng));
    showSystem("effect.plist");
    Picture shot = screenshot();
    const Rgba centre = shot.at(300, 300);
    EXPECT_NEAR(centre.r, c.expected.r, 3);
    EXPECT_NEAR(centre.g, c.expected.g, 3);
    EXPECT_NEAR(centre.b, c.expected.b, 3);
    // The squares are 60 points wide, so they end at 330, and 360 is 30 points clear of them.
    EXPECT_EQ(shot.at(300, 360).b, 100);  // beyond the particles: the floor
}

INSTANTIATE_TEST_SUITE_P(Textures, ParticleTextureTest, ::testing::ValuesIn(kTextureCases),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in a case name
                             // and needs the names in a suite to differ, so the free text goes
                             // through caseName.
                             return testing_support::caseName(info.param.name);
                         });

// Each case needs its own file name: the drawing code reports a file once per run, so a name used
// twice would lose its second log line.
struct BlendPairCase {
    const char* file;
    int source, destination;
    Rgba expected;
    const char* logged;  // part of the one log line, or nullptr for none
};

void PrintTo(const BlendPairCase& c, std::ostream* os) {
    *os << c.file;
}

class ParticleBlendPairTest : public ParticleDrawingTest,
                              public ::testing::WithParamInterface<BlendPairCase> {};

// Colour (100, 50, 0) at alpha 0.5 over the floor (0, 0, 100).
const BlendPairCase kBlendPairCases[] = {
    {"alpha.plist", 770, 771, {50, 25, 50}, nullptr},
    {"additive.plist", 770, 1, {50, 25, 100}, nullptr},
    {"premultiplied.plist", 1, 771, {100, 50, 50}, "ONE/ONE_MINUS_SRC_ALPHA drawn as alpha"},
    {"one-one.plist", 1, 1, {100, 50, 100}, "ONE/ONE drawn as additive"},
};

// One particle of a known colour over the blue floor: each pair's result as the graphics
// library computes it for an opaque picture. The pairs with a source factor of ONE have no
// built-in mode in the software renderer, so they say which mode stands in.
TEST_P(ParticleBlendPairTest, StandardBlendPairsMixWithTheFloorAsTheirFactorsSay) {
    const BlendPairCase& c = GetParam();
    writeSolidPng(dir(), "white.png", 16, 16, {255, 255, 255, 255});
    // maxParticles of 1 allows a single layer; a second one at alpha 0.5 would shift the mix. The
    // high emission rate makes that particle appear almost at once. For 770/771 the result is 100
    // * 0.5 = 50, 50 * 0.5 = 25 and, from the floor, 100 * 0.5 = 50. With a source factor of 1 the
    // colour is not scaled, giving 100 and 50.
    writeText(dir() + "/" + c.file,
              stillEmitter("<key>textureFileName</key><string>white.png</string>"
                           "<key>emissionRate</key><real>1000</real>",
                           c.destination, c.source, {100 / 255.0, 50 / 255.0, 0, 0.5}, 1));
    // The trace grows as the test runs, so its length now marks where this case's lines begin.
    const size_t traceBefore = trace().size();
    showSystem(c.file);
    const Rgba centre = screenshot().at(300, 300);
    EXPECT_NEAR(centre.r, c.expected.r, 2);
    EXPECT_NEAR(centre.g, c.expected.g, 2);
    EXPECT_NEAR(centre.b, c.expected.b, 2);
    const auto lines = logLines(trace().substr(traceBefore));
    if (c.logged) {
        // ASSERT rather than EXPECT, because lines[0] is read next and would be out of bounds if
        // nothing was logged.
        ASSERT_EQ(lines.size(), 1u) << trace();
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
    } else {
        EXPECT_TRUE(lines.empty()) << trace();
    }
}

INSTANTIATE_TEST_SUITE_P(BlendPairs, ParticleBlendPairTest, ::testing::ValuesIn(kBlendPairCases),
                         [](const auto& info) {
                             return testing_support::caseName(info.param.file);
                         });

// GW_SOURCE_DIR has to be a string literal, since it is joined to the text beside it at compile
// time. The closing slash lets folder names be appended directly.
const std::string kParticleSamples = GW_SOURCE_DIR "/../shared/particle-samples/";

struct SampleCase {
    const char* folder;
    const char* plist;
    std::vector<std::string> logged;  // one log line containing each, and no others
    bool breakPicture = false;        // an undecodable picture of the same name first
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.folder << (c.breakPicture ? ", picture broken" : "");
}

class ParticleSampleTest : public ParticleDrawingTest,
                           public ::testing::WithParamInterface<SampleCase> {};

// An empty list demands that the file logs nothing. The sleep sample comes twice, the second time
// with its picture broken, which adds a log line about the embedded picture.
const SampleCase kSampleCases[] = {
    {"jazzblues-autumn", "autumn_texture.plist", {}},
    {"jazzblues-sparks", "particle_texture.plist", {"ONE/SRC_ALPHA drawn as additive"}},
    {"chemtd-sleep", "sleep.plist", {"ONE/DST_ALPHA drawn as additive"}},
    {"chemtd-sleep",
     "sleep.plist",
     {"ONE/DST_ALPHA drawn as additive", "; drawn with its embedded picture"},
     true},
    {"chemtd-peppershot", "peppershot.plist", {}},
    {"beatenigma-ring",
     "ring.plist",
     {"\"ring.png\" not found and none embedded; drawn as plain dots"}},
    {"beatenigma-blending",
     "blending.plist",
     {"DST_ALPHA/ONE_MINUS_SRC_ALPHA drawn as alpha blending",
      "\"blending.png\" not found and none embedded; drawn as plain dots"}},
    {"beatenigma-bplist", "waterFountain.plist", {"\"waterFountain.png\" unreadable ("}},
    {"jluc-explosion", "explosion.plist", {}},
    {"jluc-blackhole", "blackhole.plist", {}},
    {"phopen-star", "star.plist", {"ONE/ONE drawn as additive"}},
};

// The real exports: each loads, says only what its picture and blend call for, and draws
// around its emitter. The folder of samples is an asset folder behind the test's own.
TEST_P(ParticleSampleTest, SampleFilesDrawAroundTheirEmitterWithThePredictedLogLines) {
    GW_NEEDS_SAMPLES("particle-samples");
    const SampleCase& c = GetParam();
    const std::string& samples = kParticleSamples;
    // Each case under its own name: the drawing code reports a file once per run.
    const std::string name = std::string(c.folder) + (c.breakPicture ? "-broken-" : "-") + c.plist;
    // This overload throws when the sample is missing or the target already exists, which ends the
    // case here with the path in the message.
    std::filesystem::copy_file(samples + c.folder + "/" + c.plist, dir() + "/" + name);
    // The test's own folder is searched before the sample folder, so this file hides any sleep.png
    // there. The name is fixed because the sleep sample is the one case that sets breakPicture.
    if (c.breakPicture) writeText(dir() + "/sleep.png", "not a picture");
    // Done before start, because the scene built there looks for the picture the plist names.
    Assets::instance().addSearchPath(samples + c.folder);
    // A black floor, so that light in the shot comes from the particles.
    writeSolidPng(dir(), "floor.png", 1024, 768, {0, 0, 0, 255});
    const size_t traceBefore = trace().size();
    start([name] {
        Scene* scene = Scene::create();
        Sprite* floor = Sprite::create("floor.png");
        floor->setPosition(512, 384);
        scene->addChild(floor);
        ParticleSystem* system = ParticleSystem::create(name);
        system->setPosition(512, 384);
        scene->addChild(system);
        return scene;
    });
    host().wait(0.5);
    const Picture shot = screenshot();
    int lit = 0, litFarAway = 0;
    for (int y = 0; y < 768; y += 4) {
        for (int x = 0; x < 1024; x += 4) {
            const Rgba p = shot.at(static_cast<float>(x), static_cast<float>(y));
            // Every fourth pixel each way is sampled, 256 x 192 points. A channel sum under 30
            // counts as dark, which passes over very faint traces.
            if (p.r + p.g + p.b < 30) continue;
            // The design is 768 high, so y is at most 384 from the centre and x alone decides:
            // samples from x = 116 to x = 908 count as near.
            const bool near = std::abs(x - 512) < 400 && std::abs(y - 384) < 400;
            ++(near ? lit : litFarAway);
        }
    }
    EXPECT_GT(lit, 3);
    EXPECT_LT(litFarAway, lit);

    const std::string traced = trace().substr(traceBefore);
    // The count and the loop work together: the loop wants each expected part in exactly one line,
    // and the count rejects additional log lines.
    EXPECT_EQ(logLines(traced).size(), c.logged.size()) << traced;
    for (const std::string& part : c.logged) {
        EXPECT_EQ(::testing_support::linesContaining(traced, part).size(), 1u) << part << "\n"
                                                                               << traced;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ParticleSampleTest, ::testing::ValuesIn(kSampleCases),
                         [](const auto& info) {
                             // The suffix keeps the two sleep cases apart, since both have the
                             // same folder and gtest rejects duplicate names.
                             return testing_support::caseName(
                                 std::string(info.param.folder) +
                                 (info.param.breakPicture ? "_broken" : ""));
                         });

// A picture drawn off screen (the share picture, a window's screenshot) shows turned particles
// exactly where the frame does.
TEST_F(ParticleDrawingTest, PicturesDrawnOffScreenShowParticlesAsTheFrameDoes) {
    // Two differently coloured halves at an angle of 33 degrees reveal a mirrored or wrongly
    // turned copy, which a plain square could hide. The half-clear green also tests blending.
    writeSplitPng(dir(), "halves.png", 16, 16, {255, 0, 0, 255}, {0, 255, 0, 160});
    writeText(dir() + "/turned.plist",
              stillEmitter("<key>textureFileName</key><string>halves.png</string>"
                           "<key>rotationStart</key><real>33</real>"
                           "<key>rotationEnd</key><real>33</real>"
                           "<key>emissionRate</key><real>1000</real>",
                           771, 770, {1, 1, 1, 0.8}, 1));
    showSystem("turned.plist");
    const Picture frame = screenshot();
    // The texture has the size of the design, so the same coordinates can be read from both
    // pictures. The scene is visited between begin and end so that it lands in the texture and not
    // in the window.
    RenderTexture* offScreen = RenderTexture::create(1024, 768);
    offScreen->begin();
    offScreen->visit(Director::instance().getRunningScene());
    offScreen->end();
    ASSERT_TRUE(offScreen->saveToFile("off-screen.png"));
    const Picture picture = Picture::load(dir() + "/off-screen.png");
    ASSERT_TRUE(picture.loaded());
    int particle = 0, differ = 0;
    // A 60-point square reaches about 42 points from its centre when turned, so this 100 x 100
    // window holds it at any angle.
    for (int y = 250; y < 350; ++y) {
        for (int x = 250; x < 350; ++x) {
            const auto px = static_cast<float>(x), py = static_cast<float>(y);
            const Rgba a = frame.at(px, py), b = picture.at(px, py);
            // Both halves of the picture have no blue, so wherever the particle covers the floor
            // blue drops below 100: to about 20 under the red half and 50 under the green.
            particle += a.b != 100;
            differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0;
        }
    }
    // The square covers about 3600 pixels. Without this check two pictures of the bare floor would
    // also agree.
    EXPECT_GT(particle, 2000);
    EXPECT_EQ(differ, 0);
}

// A BMP header claiming 60000 x 60000, the rest missing: what must never reach the decoder.
std::string bitmapClaiming60000() {
    // The lengths 8 and 12 are passed explicitly because the literals contain zero bytes, at which
    // a plain C string would end. The parts add up to 2 + 8 + 8 + 12 + 24 = 54 bytes.
    std::string b = "BM" + std::string(8, '\0') + std::string("\x36\0\0\0\x28\0\0\0", 8);
    b += std::string("\x60\xEA\0\0\x60\xEA\0\0\x01\0\x20\0", 12) + std::string(24, '\0');
    return b;
}

// Pictures over the budget, named or embedded, are never decoded: the system draws plain
// dots, and the file's one line names both refusals and the limit.
TEST_F(ParticleDrawingTest, PicturesOverTheBudgetAreNotDecodedAndTheSystemDrawsDots) {
    // The name ends in .png but the log line expected below says BMP, so the format is told from
    // the bytes. Decoded at four bytes a pixel, this picture would take 14.4 GB.
    writeText(dir() + "/huge.png", bitmapClaiming60000());
    writeText(dir() + "/effect.plist",
              stillEmitter("<key>textureFileName</key><string>huge.png</string>"
                           "<key>textureImageData</key><string>" +
                               gzipBase64(bitmapClaiming60000()) + "</string>",
                           771));
    showSystem("effect.plist");
    Picture shot = screenshot();
    EXPECT_EQ(shot.at(300, 300).r, 255);  // the plain dot, white
    const auto lines = logLines(trace());
    // One line for the file, with both refusals in it.
    ASSERT_EQ(lines.size(), 1u) << trace();
    EXPECT_NE(lines[0].find("\"effect.plist\""), std::string::npos) << lines[0];
    const std::string limit = "BMP of 60000 x 60000 is over the limit of 8192 x 8192";
    const size_t first = lines[0].find(limit);
    EXPECT_NE(first, std::string::npos) << lines[0];
    // The search resumes one character past the first match, so it needs a second copy of the
    // text: one refusal for the named picture and one for the embedded one.
    EXPECT_NE(lines[0].find(limit, first + 1), std::string::npos) << lines[0];
}

// Where the filler cannot write the frame (a 16-bit display), squares go to the renderer as
// geometry: one far larger than the frame is cut to it first, and still covers the frame.
TEST_F(ParticleDrawingTest, SquaresFarLargerThanASixteenBitFrameAreCutToIt) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(frame, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    ASSERT_NE(renderer, nullptr);
    {
        // The inner block ends the texture cache and the node tree before the renderer the cache
        // was given is destroyed.
        TextureCache textures(renderer, true);
        std::string error;
        // The variance allows start sizes up to about 371526 points, against a design 1024 points
        // wide.
        auto config = parseParticleConfig(
            "<plist><dict><key>maxParticles</key><integer>500</integer>"
            "<key>particleLifespan</key><real>5</real>"
            "<key>startParticleSize</key><real>1000</real>"
            "<key>startParticleSizeVariance</key><real>370526</real>"
            "<key>finishParticleSize</key><real>-1</real></dict></plist>",
            &error);
        ASSERT_TRUE(config) << error;
        Retained<Node> root(Node::create());
        ParticleSystem* system = ParticleSystem::createWithConfig("big.plist", config);
        system->setPosition(512, 384);
        root->addChild(system);
        // Thirty steps make one second, well inside the 5-second life, so particles emitted here
        // are still alive when the tree is drawn.
        for (int f = 0; f < 30; ++f) system->update(1.0f / 30);
        ASSERT_GT(system->liveParticles(), 0);
        const DrawTarget t = designTargetOn(frame, renderer, &textures);
        drawTree(root.get(), t);
        // SDL queues draw commands; until the flush, the surface's pixels may not show them.
        SDL_RenderFlush(renderer);
        const auto* pixels = static_cast<const uint16_t*>(frame->pixels);
        // pitch is in bytes and the pointer steps over 16-bit pixels, hence the division by 2. A
        // new SDL surface is zero-filled, so any other value was drawn.
        EXPECT_NE(pixels[120 * frame->pitch / 2 + 160], 0) << "the frame's centre is covered";
        EXPECT_NE(pixels[5 * frame->pitch / 2 + 5], 0) << "and its corner";
    }
    // The renderer draws into the surface, so it goes first and the surface after it.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    EXPECT_TRUE(::testing_support::linesContaining(trace(), "refused").empty()) << trace();
}

class ParticleFileTest : public ParticleDrawingTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(ParticleFileTest, EmptyOrBrokenSystemsDrawNothingAndDoNotStopTheFrame) {
    // The text stops inside an open element. missing.plist is deliberately not written, so the two
    // parameters cover a failed parse and a failed search.
    writeText(dir() + "/broken.plist", "<plist><dict><key>maxParticles</key><integer>");
    showSystem(GetParam());
    Picture shot = screenshot();
    // Red 0 and blue 100 are the bare floor. A missing picture gives white dots, but a missing or
    // broken plist draws nothing.
    EXPECT_EQ(shot.at(300, 300).r, 0);
    EXPECT_EQ(shot.at(300, 300).b, 100);
}

INSTANTIATE_TEST_SUITE_P(MissingOrBroken, ParticleFileTest,
                         ::testing::Values("missing.plist", "broken.plist"),
                         [](const auto& info) { return testing_support::caseName(info.param); });

}  // namespace
}  // namespace engine::testing
