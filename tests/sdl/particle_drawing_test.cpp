#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/particle.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

std::string gzipBase64(const std::string& bytes) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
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
        uint32_t n = static_cast<uint8_t>(packed[i]) << 16;
        if (i + 1 < packed.size()) n |= static_cast<uint8_t>(packed[i + 1]) << 8;
        if (i + 2 < packed.size()) n |= static_cast<uint8_t>(packed[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < packed.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < packed.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Still particles of 60 points at the emitter, so that where they are is known.
std::string stillEmitter(const std::string& textureKeys, int destinationBlend) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
      << "<key>maxParticles</key><integer>100</integer>"
      << "<key>particleLifespan</key><real>2</real>"
      << "<key>startParticleSize</key><real>60</real>"
      << "<key>finishParticleSize</key><real>60</real>"
      << "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
      << "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
      << "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
      << "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
      << "<key>blendFuncSource</key><integer>770</integer>"
      << "<key>blendFuncDestination</key><integer>" << destinationBlend << "</integer>"
      << textureKeys << "</dict></plist>";
    return s.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ParticleDrawingTest : public SdlTest {
  protected:
    // A scene with a dim blue floor and the particle file's system at (300, 300).
    void showSystem(const std::string& file) {
        writeSolidPng(dir(), "floor.png", 1024, 768, {0, 0, 100, 255});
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
        host().wait(0.5);
    }
};

TEST_F(ParticleDrawingTest, TexturesFromTheFileOrEmbeddedInItAreDrawnWithTheirBlend) {
    writeSolidPng(dir(), "dot.png", 16, 16, {255, 200, 0, 255});
    struct Case {
        const char* name;
        std::string plist;
        Rgba expected;
    };
    const std::string dotPng = [&] {
        writeSolidPng(dir(), "embedded-source.png", 16, 16, {0, 255, 0, 255});
        return readBytes(dir() + "/embedded-source.png");
    }();
    const std::vector<Case> cases = {
        // Many particles on one spot add up past full; the floor's blue shows through.
        {"named texture, additive over the floor",
         stillEmitter("<key>textureFileName</key><string>dot.png</string>", 1),
         {255, 255, 100, 255}},
        {"named texture, ordinary blend",
         stillEmitter("<key>textureFileName</key><string>dot.png</string>", 771),
         {255, 200, 0, 255}},
        {"embedded texture when the named one is missing",
         stillEmitter("<key>textureFileName</key><string>gone.png</string>"
                      "<key>textureImageData</key><string>" +
                          gzipBase64(dotPng) + "</string>",
                      771),
         {0, 255, 0, 255}},
        {"no texture at all: plain dots of the particle colour",
         stillEmitter("", 771),
         {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writeSolidPng(dir(), "dot.png", 16, 16, {255, 200, 0, 255});
        writeText(dir() + "/effect.plist", c.plist);
        showSystem("effect.plist");
        Picture shot = screenshot();
        const Rgba centre = shot.at(300, 300);
        EXPECT_NEAR(centre.r, c.expected.r, 3);
        EXPECT_NEAR(centre.g, c.expected.g, 3);
        EXPECT_NEAR(centre.b, c.expected.b, 3);
        EXPECT_EQ(shot.at(300, 360).b, 100);  // beyond the particles: the floor
    }
}

TEST_F(ParticleDrawingTest, EmptyOrBrokenSystemsDrawNothingAndDoNotStopTheFrame) {
    for (const char* file : {"missing.plist", "broken.plist"}) {
        SCOPED_TRACE(file);
        TearDown();
        SetUp();
        writeText(dir() + "/broken.plist", "<plist><dict><key>maxParticles</key><integer>");
        showSystem(file);
        Picture shot = screenshot();
        EXPECT_EQ(shot.at(300, 300).r, 0);
        EXPECT_EQ(shot.at(300, 300).b, 100);
    }
}

}  // namespace
}  // namespace engine::testing
