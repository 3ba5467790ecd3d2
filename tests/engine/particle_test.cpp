/*
 * Checks the particle system in two stages: reading effect files into a ParticleConfig, and
 * running a ParticleSystem node built from such a file. The parsing tests put together XML or
 * binary property lists in memory with plist, realKey and binaryList, then look at the resulting
 * fields or at the error text. The node tests use the ParticleSystemTest fixture, which writes
 * each list into a temporary asset folder, creates the system from it by name and steps it at 60
 * frames a second. The fixture seeds the random generator and captures the trace, so that particle
 * counts are repeatable and log lines can be counted.
 */
#include "engine/core/particles/particle.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/particles/internal/particle_config.h"
#include "engine/core/platform/assets.h"
#include "engine/core/platform/random.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/ref.h"
#include "tests/support/shared_samples.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Wraps the entries in the fixed frame of an XML property list. The body goes in unescaped, so a
// caller can pass damaged or wrongly typed markup on purpose.
std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody +
           "</dict></plist>\n";
}

// Writes the value as a real even for keys that hold counts, so maxParticles is mostly tested in
// that form. The stream's default of six significant digits turns 1000000 into 1e+06, which means
// the parser has to accept exponents too.
std::string realKey(const std::string& key, double value) {
    std::ostringstream out;
    out << "<key>" << key << "</key><real>" << value << "</real>";
    return out.str();
}

// A failed parse is recorded with its message but does not stop the test, and the null is passed
// on, so a caller must check the result before using it.
std::shared_ptr<const ParticleConfig> parseOrFail(const std::string& text) {
    std::string error;
    auto config = parseParticleConfig(text, &error);
    EXPECT_NE(config, nullptr) << error;
    return config;
}

// --- parsing -------------------------------------------------------------------------------

struct KeyCase {
    const char* key;
    const char* valueXml;
    // Reads one field as a double, so that counts, flags and enums can share a table with the real
    // values.
    std::function<double(const ParticleConfig&)> field;
    double expected;
};

// One row per key: catches a misspelt key name or a value stored in the wrong field.
TEST(ParticleConfigParse, EachKeyLandsInItsField) {
    using C = const ParticleConfig&;
    // Some keys appear twice because they have two accepted forms: maxParticles as integer or
    // real, rotationIsDir as boolean or integer. Two spellings, radialAccelVariance and
    // radialAccelerationVariance, must reach the same field. The yCoordFlipped rows check a
    // translation: -1 in the file means flipped, 1 means not flipped.
    const KeyCase cases[] = {
        {"emitterType", "<real>1</real>", [](C c) { return int(c.emitterType); }, 1},
        {"maxParticles", "<integer>250</integer>", [](C c) { return c.maxParticles; }, 250},
        {"maxParticles", "<real>40</real>", [](C c) { return c.maxParticles; }, 40},
        {"duration", "<real>2.5</real>", [](C c) { return c.duration; }, 2.5},
        {"particleLifespan", "<real>1.5</real>", [](C c) { return c.lifespan; }, 1.5},
        {"particleLifespanVariance", "<real>0.25</real>", [](C c) { return c.lifespanVariance; },
         0.25},
        {"angle", "<real>90</real>", [](C c) { return c.angle; }, 90},
        {"angleVariance", "<real>10</real>", [](C c) { return c.angleVariance; }, 10},
        {"speed", "<real>120</real>", [](C c) { return c.speed; }, 120},
        {"speedVariance", "<real>15</real>", [](C c) { return c.speedVariance; }, 15},
        {"gravityx", "<real>-3</real>", [](C c) { return c.gravity.x; }, -3},
        {"gravityy", "<integer>-98</integer>", [](C c) { return c.gravity.y; }, -98},
        {"radialAcceleration", "<real>4</real>", [](C c) { return c.radialAcceleration; }, 4},
        {"radialAccelVariance", "<real>5</real>", [](C c) { return c.radialAccelerationVariance; },
         5},
        {"radialAccelerationVariance", "<real>6</real>",
         [](C c) { return c.radialAccelerationVariance; }, 6},
        {"tangentialAcceleration", "<real>7</real>", [](C c) { return c.tangentialAcceleration; },
         7},
        {"tangentialAccelVariance", "<real>8</real>",
         [](C c) { return c.tangentialAccelerationVariance; }, 8},
        {"startParticleSize", "<real>20</real>", [](C c) { return c.startSize; }, 20},
        {"startParticleSizeVariance", "<real>2</real>", [](C c) { return c.startSizeVariance; }, 2},
        {"finishParticleSize", "<real>5</real>", [](C c) { return c.finishSize; }, 5},
        {"finishParticleSizeVariance", "<real>1</real>", [](C c) { return c.finishSizeVariance; },
         1},
        {"startColorRed", "<real>0.1</real>", [](C c) { return c.startColor.r; }, 0.1},
        {"startColorGreen", "<real>0.2</real>", [](C c) { return c.startColor.g; }, 0.2},
        {"startColorBlue", "<real>0.3</real>", [](C c) { return c.startColor.b; }, 0.3},
        {"startColorAlpha", "<real>0.4</real>", [](C c) { return c.startColor.a; }, 0.4},
        {"startColorVarianceRed", "<real>0.5</real>", [](C c) { return c.startColorVariance.r; },
         0.5},
        {"startColorVarianceAlpha", "<real>0.6</real>", [](C c) { return c.startColorVariance.a; },
         0.6},
        {"finishColorGreen", "<real>0.7</real>", [](C c) { return c.finishColor.g; }, 0.7},
        {"finishColorAlpha", "<real>0.8</real>", [](C c) { return c.finishColor.a; }, 0.8},
        {"finishColorVarianceBlue", "<real>0.9</real>", [](C c) { return c.finishColorVariance.b; },
         0.9},
        {"rotationStart", "<real>30</real>", [](C c) { return c.rotationStart; }, 30},
        {"rotationStartVariance", "<real>3</real>", [](C c) { return c.rotationStartVariance; }, 3},
        {"rotationEnd", "<real>-30</real>", [](C c) { return c.rotationEnd; }, -30},
        {"rotationEndVariance", "<real>4</real>", [](C c) { return c.rotationEndVariance; }, 4},
        {"sourcePositionx", "<real>11</real>", [](C c) { return c.sourcePosition.x; }, 11},
        {"sourcePositiony", "<real>12</real>", [](C c) { return c.sourcePosition.y; }, 12},
        {"sourcePositionVariancex", "<real>13</real>",
         [](C c) { return c.sourcePositionVariance.x; }, 13},
        {"sourcePositionVariancey", "<real>14</real>",
         [](C c) { return c.sourcePositionVariance.y; }, 14},
        {"maxRadius", "<real>100</real>", [](C c) { return c.maxRadius; }, 100},
        {"maxRadiusVariance", "<real>10</real>", [](C c) { return c.maxRadiusVariance; }, 10},
        {"minRadius", "<real>5</real>", [](C c) { return c.minRadius; }, 5},
        {"minRadiusVariance", "<real>1</real>", [](C c) { return c.minRadiusVariance; }, 1},
        {"rotatePerSecond", "<real>45</real>", [](C c) { return c.rotatePerSecond; }, 45},
        {"rotatePerSecondVariance", "<real>9</real>", [](C c) { return c.rotatePerSecondVariance; },
         9},
        {"blendFuncSource", "<integer>770</integer>", [](C c) { return c.blendFuncSource; }, 770},
        {"blendFuncDestination", "<integer>1</integer>", [](C c) { return c.blendFuncDestination; },
         1},
        {"positionType", "<integer>1</integer>", [](C c) { return int(c.positionType); }, 1},
        {"positionType", "<real>2</real>", [](C c) { return int(c.positionType); }, 2},
        {"emissionRate", "<real>33.5</real>", [](C c) { return c.emissionRate(); }, 33.5},
        {"yCoordFlipped", "<integer>-1</integer>", [](C c) { return c.yCoordFlipped; }, 1},
        {"yCoordFlipped", "<integer>1</integer>", [](C c) { return c.yCoordFlipped; }, 0},
        {"rotationIsDir", "<true/>", [](C c) { return c.rotationIsDir; }, 1},
        {"rotationIsDir", "<integer>1</integer>", [](C c) { return c.rotationIsDir; }, 1},
        // The legacy switch, when the file names no blend factors of its own.
        {"blendAdditive", "<true/>", [](C c) { return c.blendFuncDestination; }, 1},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.key);
        // The file holds this one key only, so the other fields stay at their defaults and a value
        // stored in the wrong place leaves the expected field unchanged.
        auto config = parseOrFail(plist(std::string("<key>") + row.key + "</key>" + row.valueXml));
        // The failure is already recorded; going on to the next row avoids dereferencing null and
        // still tests the remaining keys.
        if (!config) continue;
        // Compares as floats, because a decimal such as 0.1 has no exact form and differs between
        // float and double.
        EXPECT_FLOAT_EQ(row.field(*config), row.expected);
    }
}

TEST(ParticleConfigParse, ReadsWholeFilesOfBothEmitterTypes) {
    auto gravity = parseOrFail(
        plist(realKey("emitterType", 0) + realKey("maxParticles", 300) +
              realKey("particleLifespan", 2) + realKey("angle", 270) + realKey("gravityy", -50) +
              "<key>configName</key><string>sparkle</string>"  // keys the engine ignores are fine
              "<key>yCoordFlipped</key><integer>1</integer>"
              "<key>textureFileName</key><string>fx/star dust.png</string>"));
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->emitterType, ParticleConfig::EmitterType::Gravity);
    EXPECT_EQ(gravity->maxParticles, 300);
    // No rate is given here, so it follows from the cap and the lifespan: 300 particles / 2 s =
    // 150 a second. The radius file below gives 40 / 0.5 = 80 in the same way.
    EXPECT_FLOAT_EQ(gravity->emissionRate(), 150);
    EXPECT_FLOAT_EQ(gravity->angle, 270);
    EXPECT_EQ(gravity->gravity, Vec2(0, -50));
    EXPECT_EQ(gravity->textureFileName, "fx/star dust.png");

    auto radius = parseOrFail(plist(realKey("emitterType", 1) + realKey("maxParticles", 40) +
                                    realKey("particleLifespan", 0.5) + realKey("maxRadius", 80) +
                                    realKey("minRadius", 10) + realKey("rotatePerSecond", -90)));
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->emitterType, ParticleConfig::EmitterType::Radius);
    EXPECT_FLOAT_EQ(radius->emissionRate(), 80);
    EXPECT_FLOAT_EQ(radius->maxRadius, 80);
    EXPECT_FLOAT_EQ(radius->minRadius, 10);
    EXPECT_FLOAT_EQ(radius->rotatePerSecond, -90);
}

TEST(ParticleConfigParse, MissingKeysTakeDefaults) {
    // An empty dict is a valid file. Defaults with a fixed meaning are compared exactly, while the
    // count, lifespan and rate need only be positive, so that such a file still emits something.
    auto config = parseOrFail(plist(""));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->emitterType, ParticleConfig::EmitterType::Gravity);
    EXPECT_GT(config->maxParticles, 0);
    EXPECT_EQ(config->duration, ParticleConfig::kForever);
    EXPECT_GT(config->lifespan, 0);
    EXPECT_GT(config->emissionRate(), 0);
    EXPECT_EQ(config->finishSize, ParticleConfig::kKeepStartSize);
    EXPECT_EQ(config->startColor, (ParticleColor{1, 1, 1, 1}));
    EXPECT_EQ(config->blendFuncSource, ParticleConfig::kBlendOne);
    EXPECT_EQ(config->blendFuncDestination, ParticleConfig::kBlendOneMinusSrcAlpha);
    EXPECT_TRUE(config->textureFileName.empty());
    EXPECT_TRUE(config->textureImageBytes.empty());
}

std::string repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Emits the highest of the `size` low bytes first: 0x0102 with size 2 gives 01 and then 02. Bits
// above `size` bytes are dropped without notice, so the caller has to choose a size that fits.
void appendBigEndian(std::string& out, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A binary property list of the given objects (object 0 the root), references one byte.
std::string binaryList(const std::vector<std::string>& objects) {
    // Lays out the header, the objects, the offset table and a 32-byte trailer, in that order.
    // Offsets are written in 2 bytes and references take 1, so a list built here must stay below
    // 65536 bytes and have at most 256 objects.
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : objects) {
        // Noted before the object is appended, so it is the position of its first byte. The header
        // takes 8 bytes, hence the first offset is 8.
        offsets.push_back(out.size());
        out += object;
    }
    const uint64_t tableAt = out.size();
    for (uint64_t at : offsets) appendBigEndian(out, at, 2);
    // The trailer starts here: 6 unused bytes, the two size bytes, then three 8-byte numbers for
    // the object count, the root's index and the table's position. Together they make 32 bytes,
    // and a reader finds them by counting back from the end.
    out += std::string(6, '\0');
    out += '\x02';  // offset size
    out += '\x01';  // reference size
    appendBigEndian(out, offsets.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableAt, 8);
    return out;
}

std::string binaryReal(double value) {
    uint64_t raw;
    // Copies the bits of the double instead of converting its value, since the format stores the
    // IEEE pattern, high byte first, after the marker.
    std::memcpy(&raw, &value, sizeof raw);
    std::string out = "\x23";
    appendBigEndian(out, raw, 8);
    return out;
}

// {"deep": 200 arrays each holding the next, "speed": SPEED}: deep enough to exhaust a reader
// that followed every reference.
std::string deepBinaryList(double speed) {
    // Object 0 is a dict of two entries that lists its key references, 1 and 2, before its value
    // references, 3 and 4. The marker byte before "deep" sits in a literal of its own because the
    // letters d and e are hex digits and would otherwise be read as part of the escape.
    std::vector<std::string> objects = {std::string("\xD2\x01\x02\x03\x04", 5),
                                        "\x54"
                                        "deep",
                                        "\x55"
                                        "speed",
                                        "", binaryReal(speed)};
    // Fills the empty slot with an array of one element, object 5, which is the first object that
    // the loop appends.
    objects[3] = std::string("\xA1\x05", 2);
    // Step i appends object 5 + i, which refers to object 6 + i. The last one, object 204, is an
    // empty array and ends the chain; the highest reference, 204, still fits in one byte.
    for (int i = 0; i < 200; ++i) {
        const bool last = i == 199;
        objects.push_back(last ? std::string("\xA0", 1)
                               : std::string("\xA1", 1) + static_cast<char>(6 + i));
    }
    return binaryList(objects);
}

// A list whose only offset points past the objects.
std::string damagedBinaryList() {
    std::string out = binaryList({std::string("\xD0", 1)});
    // The single object takes byte 8, so its offset entry is at bytes 9 and 10. The entry becomes
    // 0x007F = 127, while the whole list is only 8 + 1 + 2 + 32 = 43 bytes long.
    out[8 + 1] = '\x00';
    out[8 + 2] = '\x7F';
    return out;
}

TEST(ParticleConfigParse, BinaryListsSkipNestedValuesWithoutFollowingThem) {
    auto config = parseOrFail(deepBinaryList(42.5));
    ASSERT_NE(config, nullptr);
    // The speed entry comes after the nested one in the dict, so reading it proves that the parser
    // got past the chain and did not give up on the file.
    EXPECT_FLOAT_EQ(config->speed, 42.5);
}

struct BadFileCase {
    const char* label;
    std::string text;
    // Each of these pieces must occur in the message. They name the key and the offending value or
    // form, and leave the rest of the wording free.
    std::vector<std::string> messageParts;
};

TEST(ParticleConfigParse, ReportsWhatIsWrong) {
    // The truncated row cuts after 60 characters: 39 for the XML line with its line break and 21
    // for the opening plist tag, so the text ends before the dict begins. The infinite real is
    // well formed as a binary object and must be refused for its value instead.
    const BadFileCase cases[] = {
        {"string for a number",
         plist("<key>speed</key><string>fast</string>"),
         {"\"speed\"", "<string>"}},
        {"boolean for a number", plist("<key>angle</key><true/>"), {"\"angle\"", "<true/>"}},
        {"number for a string",
         plist("<key>textureFileName</key><real>3</real>"),
         {"\"textureFileName\"", "<real>"}},
        {"text that is no number",
         plist("<key>duration</key><real>soon</real>"),
         {"\"duration\"", "soon"}},
        {"fraction for a count", plist(realKey("maxParticles", 2.5)), {"\"maxParticles\"", "2.5"}},
        {"unknown emitter type", plist(realKey("emitterType", 7)), {"\"emitterType\"", "7"}},
        {"negative count", plist(realKey("maxParticles", -1)), {"\"maxParticles\""}},
        {"key without value",
         plist(realKey("angle", 1) + "<key>speed</key>"),
         {"\"speed\"", "no value"}},
        {"truncated", plist(realKey("angle", 1)).substr(0, 60), {"XML"}},
        {"empty text", "", {"XML"}},
        {"array root", "<plist><array><real>1</real></array></plist>", {"<array>", "<dict>"}},
        {"bad base64",
         plist("<key>textureImageData</key><string>@@@@</string>"),
         {"\"textureImageData\"", "base64"}},
        {"base64 of no gzip",
         plist("<key>textureImageData</key><string>aGVsbG8=</string>"),
         {"\"textureImageData\"", "gzip"}},
        {"unknown position type", plist(realKey("positionType", 3)), {"\"positionType\"", "3"}},
        {"word for a flag",
         plist("<key>rotationIsDir</key><string>yes</string>"),
         {"\"rotationIsDir\"", "<string>"}},
        {"deep XML",
         plist("<key>x</key>" + repeat("<array>", 40) + repeat("</array>", 40)),
         {"nested deeper"}},
        {"binary list cut short", "bplist00\x01\x02", {"cut short"}},
        {"binary list with a damaged offset table", damagedBinaryList(), {"offset table"}},
        {"binary list whose root is no dict",
         binaryList({std::string("\xA0", 1)}),
         {"not a readable dict"}},
        {"binary list with an endless number",
         binaryList({std::string("\xD1\x01\x02", 3), "\x55speed",
                     binaryReal(std::numeric_limits<double>::infinity())}),
         {"\"speed\"", "not a valid number"}},
    };
    for (const BadFileCase& row : cases) {
        SCOPED_TRACE(row.label);
        std::string error;
        // A failed parse must return null as well as fill in the message, so no half-read settings
        // reach a caller.
        EXPECT_EQ(parseParticleConfig(row.text, &error), nullptr);
        for (const std::string& part : row.messageParts)
            EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

// `windowBits` 16 + MAX_WBITS writes a gzip stream, MAX_WBITS a zlib one.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& bytes, int windowBits = 16 + MAX_WBITS) {
    z_stream stream{};
    EXPECT_EQ(
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY),
        Z_OK);
    // Output goes through a single deflate call, so the buffer must hold the whole stream from the
    // start. deflateBound gives the worst case for this input, and the extra 32 bytes leave some
    // slack.
    std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
    // zlib may declare next_in without const, hence the cast; deflate only reads the input through
    // it.
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END means that all the input was taken and the end of the stream was written. Any
    // other result would leave the tests with an incomplete picture.
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to the bytes actually written, so that no padding after the stream gets into
    // the encoded text.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Packs three bytes into 24 bits and writes them as four 6-bit letters. A short last group is
    // filled up with zero bits and marked with '=': the single byte 0xFF becomes the indices 63
    // and 48, which gives "/w==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size()) group |= uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    }
    return out;
}

// The PNG signature and an IHDR for a 3x5 picture, then bytes standing in for the pixels.
std::vector<uint8_t> tinyPng() {
    // After the 8 signature bytes come a 4-byte length and the 4-byte chunk name, so the width
    // starts at byte 16 and the height at byte 20, both big-endian. Those are the values the
    // parser reports as textureWidth and textureHeight.
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                                  13,   'I', 'H', 'D', 'R',  0,    0,    0,    3, 0, 0,
                                  0,    5,   8,   6,   0,    0,    0,    1,    2, 3, 4};
    // Varied bytes make the picture longer without making it uniform; the cast wraps, so i = 37
    // gives 259 - 256 = 3.
    for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    return bytes;
}

TEST(ParticleConfigParse, DecodesEmbeddedPictureInGzipOrZlibStreams) {
    for (int windowBits : {16 + MAX_WBITS, MAX_WBITS}) {
        SCOPED_TRACE(windowBits == MAX_WBITS ? "zlib" : "gzip");
        const std::vector<uint8_t> png = tinyPng();
        std::string encoded = base64(gzip(png, windowBits));
        // Editors wrap long base64 text; the line breaks are not part of the data.
        for (size_t at = 40; at < encoded.size(); at += 41) encoded.insert(at, "\n");

        auto config = parseOrFail(plist("<key>textureImageData</key><string>\n" + encoded +
                                        "\n</string><key>textureFileName</key><string>spark.png"
                                        "</string>"));
        ASSERT_NE(config, nullptr);
        // The bytes kept are the unpacked picture itself, free of base64 and compression,
        // whichever of the two wrappers was used.
        EXPECT_EQ(config->textureImageBytes, png);
        EXPECT_EQ(config->textureWidth, 3);
        EXPECT_EQ(config->textureHeight, 5);
        // An embedded picture does not replace the file name; both are kept.
        EXPECT_EQ(config->textureFileName, "spark.png");
    }
}

TEST(ParticleConfigParse, TruncatedEmbeddedPictureIsReported) {
    std::vector<uint8_t> packed = gzip(tinyPng());
    // Cuts the compressed bytes before they are encoded, so the base64 is valid and the stream
    // still begins correctly. The fault only shows when the unpacking runs out of input.
    packed.resize(packed.size() / 2);
    std::string error;
    EXPECT_EQ(
        parseParticleConfig(
            plist("<key>textureImageData</key><string>" + base64(packed) + "</string>"), &error),
        nullptr);
    EXPECT_NE(error.find("textureImageData"), std::string::npos) << error;
}

// The real exports, XML and binary: the facts that a misread form or key would change.
TEST(ParticleConfigParse, ReadsTheSampleExports) {
    GW_NEEDS_SAMPLES("particle-samples");
    struct Case {
        const char* file;
        // The last two are the blend factors, compared with blendFuncSource and
        // blendFuncDestination as plain numbers.
        int emitterType, maxParticles, source, destination;
        const char* picture;
        int embeddedWidth;  // 0: none, -1: embedded but not a PNG
    };
    const Case cases[] = {
        {"jazzblues-autumn/autumn_texture.plist", 0, 218, 770, 771, "autumn_texture.png", 0},
        {"jazzblues-sparks/particle_texture.plist", 0, 200, 1, 770, "particle_texture.png", 0},
        {"chemtd-sleep/sleep.plist", 0, 10, 1, 772, "sleep.png", 48},
        {"chemtd-peppershot/peppershot.plist", 1, 13, 770, 1, "peppershot.png", -1},
        {"beatenigma-ring/ring.plist", 0, 809, 770, 1, "ring.png", 0},
        {"beatenigma-blending/blending.plist", 0, 506, 772, 771, "blending.png", 0},
        {"beatenigma-bplist/waterFountain.plist", 0, 1000, 770, 1, "waterFountain.png", 0},
        {"jluc-explosion/explosion.plist", 0, 2480, 770, 1, "particle_texture.png", 32},
        {"jluc-blackhole/blackhole.plist", 0, 99, 770, 1, "particle_texture.png", 256},
        {"phopen-star/star.plist", 0, 565, 1, 1, "particleTexture.png", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto config = loadParticleConfig(
            GW_SOURCE_DIR "/../shared/particle-samples/" + std::string(c.file), &error);
        ASSERT_NE(config, nullptr) << error;
        EXPECT_EQ(static_cast<int>(config->emitterType), c.emitterType);
        EXPECT_EQ(config->maxParticles, c.maxParticles);
        EXPECT_EQ(config->blendFuncSource, c.source);
        EXPECT_EQ(config->blendFuncDestination, c.destination);
        EXPECT_EQ(config->textureFileName, c.picture);
        // Holds for the -1 rows too: they must have picture bytes, even though no width can be
        // checked for them.
        EXPECT_EQ(config->textureImageBytes.empty(), c.embeddedWidth == 0);
        if (c.embeddedWidth > 0) {
            EXPECT_EQ(config->textureWidth, c.embeddedWidth);
        }
        EXPECT_EQ(config->positionType, ParticleConfig::PositionType::Free);
        EXPECT_GT(config->emissionRate(), 0);
        // The note is text set when a file is cut down to the budget, so an empty one shows that
        // the settings are used as written, even for the 2480 particles of the explosion.
        EXPECT_EQ(config->budgetNote, "") << "the budget must leave real exports alone";
    }
    // Values only the binary form's native numbers give: a negative real and a fraction.
    auto binary = loadParticleConfig(
        GW_SOURCE_DIR "/../shared/particle-samples/beatenigma-bplist/waterFountain.plist", nullptr);
    // The load above passes null for the error, which is allowed for callers that do not want the
    // message, so only the null result tells of a failure.
    ASSERT_NE(binary, nullptr);
    EXPECT_FLOAT_EQ(binary->gravity.y, -750);
    EXPECT_NEAR(binary->lifespan, 1.9079, 1e-4);
}

// --- the node ------------------------------------------------------------------------------

std::vector<std::string> logLines(const std::string& trace) {
    // Keeps just the lines that carry " log ", since the captured trace may hold other kinds of
    // entries that must not affect a count of messages.
    std::vector<std::string> found;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" log ") != std::string::npos) found.push_back(line);
    }
    return found;
}

// An asset folder in a fresh temporary directory, the trace captured and a fixed seed.
class ParticleSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep folders apart when test programs run at the same
        // time.
        root_ = fs::path(testing::TempDir()) /
                ("gw_particles_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears whatever an earlier run with the same name may have left, so a file meant to be
        // missing really is missing.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Assets is shared by the whole process, so it is reset before the folder is added;
        // otherwise a search path set up by another test could still be in use.
        Assets::instance().reset();
        Assets::instance().addSearchPath(root_.string());
        // The trace writes straight into this member from now on, so the sink has to be taken away
        // again before the fixture is destroyed.
        trace::setSink(&trace_);
        seedRandom(1234);
    }
    void TearDown() override {
        // The order matters: the fixture gives up its own references first, then the pool releases
        // those it still holds. Only after that is the sink detached, while trace_ still exists,
        // and the folder deleted.
        systems_.clear();
        FramePool::instance().drain();
        trace::setSink(nullptr);
        Assets::instance().reset();
        fs::remove_all(root_);
    }

    ParticleSystem* make(const std::string& name, const std::string& dictBody) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before create() reads it.
        std::ofstream(root_ / name, std::ios::binary) << plist(dictBody);
        return keep(ParticleSystem::create(name));
    }
    ParticleSystem* keep(ParticleSystem* system) {
        // The fixture's reference keeps the system alive until TearDown, so tests can work with
        // the bare pointer and must not release it.
        systems_.emplace_back(system);
        return system;
    }
    // Runs `seconds` of 60 Hz frames; returns the most particles alive at any frame's end.
    static int run(ParticleSystem* system, float seconds) {
        // Starts from the present count, so a result no higher than the count before the call
        // proves that the number never rose during the run.
        int most = system->liveParticles();
        // Rounds instead of truncating, because a product such as 0.9f * 60 can fall just below
        // the whole number and lose a frame.
        for (int frame = 0; frame < std::lround(seconds * 60); ++frame) {
            system->update(1.0f / 60);
            most = std::max(most, system->liveParticles());
        }
        return most;
    }

    fs::path root_;
    std::ostringstream trace_;
    // Owns the systems made through keep(); it is emptied in TearDown rather than by the
    // destructor, so they go while the trace sink is still in place.
    std::vector<Retained<ParticleSystem>> systems_;
};

struct RateCase {
    const char* label;
    std::string dict;
    int expectedAfterOneSecond;
    // How far the count may be off: small where births and deaths are fixed, wider where random
    // lifespans decide who is still alive.
    int tolerance;
    int maxParticles;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndNeverAboveTheCap) {
    // Without an emission rate the rate is the cap divided by the lifespan, so the radius row
    // makes 30 / 3 = 10 a second. The last row would make 100 / 2 = 50 by that rule, but its own
    // rate of 20 takes precedence.
    const RateCase cases[] = {
        // rate 50/s, lives 2 s: nothing dies in the first second
        {"gravity", realKey("maxParticles", 100) + realKey("particleLifespan", 2), 50, 2, 100},
        {"radius",
         realKey("emitterType", 1) + realKey("maxParticles", 30) + realKey("particleLifespan", 3) +
             realKey("maxRadius", 50),
         10, 1, 30},
        // rate 10/s, lives 0.1..1.9 s: a few die early, and later only the cap keeps the
        // count from going above 10
        {"cap binds",
         realKey("maxParticles", 10) + realKey("particleLifespan", 1) +
             realKey("particleLifespanVariance", 0.9),
         8, 3, 10},
        // lives 0 +- 1 s: a mean life of 0.25 s, so 40/s keeps about all ten alive
        {"zero lifespan with variance",
         realKey("maxParticles", 10) + realKey("particleLifespan", 0) +
             realKey("particleLifespanVariance", 1),
         10, 4, 10},
        // lives no time at all: the system fills up anew every frame
        {"zero lifespan", realKey("maxParticles", 10) + realKey("particleLifespan", 0), 10, 0, 10},
        {"emission rate given",
         realKey("maxParticles", 100) + realKey("particleLifespan", 2) +
             realKey("emissionRate", 20),
         20, 1, 100},
    };
    for (const RateCase& row : cases) {
        SCOPED_TRACE(row.label);
        ParticleSystem* system = make(std::string(row.label) + ".plist", row.dict);
        ASSERT_FALSE(system->isEmpty());
        system->resetSystem();
        int most = run(system, 1);
        EXPECT_NEAR(system->liveParticles(), row.expectedAfterOneSecond, row.tolerance);
        // Four more seconds take the systems with a fixed lifespan past their first deaths, where
        // births and deaths balance. The highest count of both runs is what must respect the cap.
        most = std::max(most, run(system, 4));
        EXPECT_LE(most, row.maxParticles);
    }
}

// A system that could cover more than the budget in one frame is cut to it when its file is
// read: sizes to the largest allowed, then the count. One line names the file and the limit.
TEST_F(ParticleSystemTest, SystemsOverTheBudgetAreCutToItWithOneLine) {
    struct Case {
        const char* label;
        std::string dict;
        int cutTo;
        const char* logged;
    };
    // The area limit explains the cuts: 134217728 / (1000 * 1000) gives 134 particles. In the
    // second row the size is limited to 2048 first, and 134217728 / (2048 * 2048) gives 32. A
    // million dots of size 2 cover only 4 million square points, so there the count limit of 20000
    // applies.
    const Case cases[] = {
        {"100000 of size 1000",
         realKey("maxParticles", 100000) + realKey("startParticleSize", 1000) +
             realKey("particleLifespan", 1),
         134,
         "maxParticles 100000 of size 1000 is over the budget of 20000 particles or "
         "134217728 square points a frame, cut to 134"},
        {"size variance 370526",
         realKey("maxParticles", 500) + realKey("startParticleSize", 10) +
             realKey("startParticleSizeVariance", 370526) + realKey("particleLifespan", 1),
         32, "particle sizes up to 370536 are over the limit of 2048, drawn at most 2048"},
        {"a million dots",
         realKey("maxParticles", 1000000) + realKey("startParticleSize", 2) +
             realKey("particleLifespan", 0),
         20000, "cut to 20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Empties the captured trace, so that the single line expected below belongs to this case
        // and not to an earlier one.
        trace_.str("");
        const std::string file = std::string(c.label) + ".plist";
        ParticleSystem* system = make(file, c.dict);
        ASSERT_FALSE(system->isEmpty());
        // The stored settings are themselves reduced, so later code that reads maxParticles sees
        // the cut value and not the one in the file.
        EXPECT_EQ(system->config()->maxParticles, c.cutTo);
        EXPECT_LE(run(system, 2), c.cutTo);
        // Checks the particles as well as the settings: the random variance must not push a size
        // beyond the limit either.
        for (const auto& p : system->particles()) EXPECT_LE(p.size, 2048.0f);
        std::vector<std::string> lines;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);)
            if (line.find(" log ") != std::string::npos) lines.push_back(line);
        // One line is expected even where both the sizes and the count are cut, as in the second
        // case.
        ASSERT_EQ(lines.size(), 1u) << trace_.str();
        EXPECT_NE(lines[0].find(file + "\": "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

TEST_F(ParticleSystemTest, StoppedOrFinishedSystemsDieOutAfterTheLifespan) {
    // Emits 60 / 0.5 = 120 a second, and each particle lives between 0.3 and 0.7 s. The times used
    // below follow from these two bounds.
    const std::string base = realKey("maxParticles", 60) + realKey("particleLifespan", 0.5) +
                             realKey("particleLifespanVariance", 0.2);
    struct Case {
        const char* label;
        std::string dict;
        bool stopByHand;
    } cases[] = {
        {"stopSystem", base, true},
        {"duration over", base + realKey("duration", 0.9), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        ParticleSystem* system = make(std::string(row.label) + ".plist", row.dict);
        EXPECT_TRUE(system->isActive());  // new systems start emitting
        // One second goes just past the duration of 0.9 s. In the second case the system has
        // therefore stopped by itself, and since the shortest life is 0.3 s, the latest particles
        // are still alive 0.1 s later.
        run(system, 1);
        if (row.stopByHand) system->stopSystem();
        EXPECT_FALSE(system->isActive());
        EXPECT_GT(system->liveParticles(), 0);
        EXPECT_TRUE(system->movesOnItsOwn());  // a window draws it still

        int before = system->liveParticles();
        // The run's highest count includes the count at its start, so a single birth that
        // outnumbered the deaths would show up here.
        EXPECT_LE(run(system, 0.25f), before);  // no new births
        run(system, 0.5f);                      // past the longest life (0.7 s)
        EXPECT_EQ(system->liveParticles(), 0);
        EXPECT_FALSE(system->movesOnItsOwn());  // at rest: nothing to draw again

        // Resetting must bring back a system stopped by hand and also one that has used up its
        // duration, so the elapsed time has to start again from zero.
        system->resetSystem();
        EXPECT_TRUE(system->isActive());
        run(system, 0.25f);
        EXPECT_GT(system->liveParticles(), 0);
    }
}

TEST_F(ParticleSystemTest, ResetClearsLiveParticlesAndCountsRestarts) {
    ParticleSystem* system = make("fx.plist", realKey("maxParticles", 50));
    run(system, 0.5f);
    ASSERT_GT(system->liveParticles(), 0);
    system->resetSystem();
    EXPECT_EQ(system->liveParticles(), 0);
    // Creation already starts the emitter but is not counted; only the call to resetSystem is.
    EXPECT_EQ(system->restarts(), 1);
}

// The newest particle of a system that makes one per second, followed for `seconds`.
ParticleSystem::Particle followFirstParticle(ParticleSystem* system, float seconds) {
    while (system->liveParticles() == 0) system->update(1.0f / 60);
    // The wait above stops at the frame of birth, so the particle's age is exactly the frames run
    // here. The wait ends only if the system can emit, and `seconds` must stay below the lifespan,
    // or the particle would die before it is returned.
    for (int frame = 0; frame < std::lround(seconds * 60); ++frame) system->update(1.0f / 60);
    // With a cap of 1 nothing else can be alive, so the front particle is the one that was
    // followed.
    EXPECT_EQ(system->liveParticles(), 1);
    return system->particles().front();
}

TEST_F(ParticleSystemTest, GravityParticleMovesAndChangesOverItsLife) {
    // Speed points straight up and gravity straight to the right, so each axis shows one effect
    // alone. With a lifespan of 1 s, half a second is also exactly half of the particle's life.
    ParticleSystem* system =
        make("gravity.plist",
             realKey("maxParticles", 1) + realKey("particleLifespan", 1) + realKey("angle", 90) +
                 realKey("speed", 100) + realKey("gravityx", 40) + realKey("sourcePositionx", 5) +
                 realKey("startParticleSize", 10) + realKey("finishParticleSize", 30) +
                 realKey("startColorAlpha", 1) + realKey("finishColorAlpha", 0) +
                 realKey("rotationEnd", 180));
    ParticleSystem::Particle p = followFirstParticle(system, 0.5f);
    // Born at the node's origin whatever the file's source position: x = g t^2 / 2
    // (stepwise integration runs a little ahead), y = v t
    EXPECT_NEAR(p.pos.x, 40 * 0.25 / 2, 0.5);
    EXPECT_NEAR(p.pos.y, 50, 0.01);
    // Size, alpha and rotation run evenly from start to end, so halfway they are (10 + 30) / 2 =
    // 20, (1 + 0) / 2 = 0.5 and (0 + 180) / 2 = 90.
    EXPECT_NEAR(p.size, 20, 0.01);
    EXPECT_NEAR(p.color[3], 0.5, 0.01);
    EXPECT_NEAR(p.rotation, 90, 0.01);
}

TEST_F(ParticleSystemTest, RadialAccelerationPushesAwayFromTheEmissionPoint) {
    ParticleSystem* system =
        make("radial.plist", realKey("maxParticles", 1) + realKey("particleLifespan", 1) +
                                 realKey("speed", 10) + realKey("radialAcceleration", 100) +
                                 realKey("tangentialAcceleration", 50));
    ParticleSystem::Particle p = followFirstParticle(system, 0.5f);
    // An outward push of 100 for half a second adds up to 100 * 0.25 / 2 = 12.5, so x would come
    // to about 17.5 if the path stayed straight. Both pushes turn with the particle, which is why
    // only lower bounds are checked.
    EXPECT_GT(p.pos.x, 10);  // speed alone would reach 5
    EXPECT_GT(p.pos.y, 1);   // tangential acceleration turns it anticlockwise
}

TEST_F(ParticleSystemTest, RadiusParticleCirclesInwards) {
    ParticleSystem* system =
        make("radius.plist", realKey("emitterType", 1) + realKey("maxParticles", 1) +
                                 realKey("particleLifespan", 1) + realKey("maxRadius", 100) +
                                 realKey("minRadius", 20) + realKey("rotatePerSecond", 180) +
                                 realKey("sourcePositiony", 7));
    ParticleSystem::Particle p = followFirstParticle(system, 0.5f);
    Vec2 offset = p.pos;  // circles the node's origin, not the file's source position
    // The radius shrinks evenly from 100 to 20 over the life of 1 s, so halfway it is 60.
    EXPECT_NEAR(std::hypot(offset.x, offset.y), 60, 0.1);
    EXPECT_NEAR(offset.x, 0, 0.1);  // a quarter turn from angle 0
    // A positive rotatePerSecond runs anticlockwise, from the x axis up to the y axis: 180 * 0.5 =
    // 90 degrees. Node rotation goes the other way.
    EXPECT_NEAR(offset.y, 60, 0.1);
}

TEST_F(ParticleSystemTest, SameSeedGivesSameParticles) {
    const std::string dict = realKey("maxParticles", 20) + realKey("angleVariance", 180) +
                             realKey("speed", 50) + realKey("speedVariance", 20) +
                             realKey("startParticleSizeVariance", 5);
    std::vector<Vec2> positions[2];
    for (auto& seen : positions) {
        // Seeds again before the system is made, so that random values drawn during creation are
        // repeated as well as those drawn in the updates.
        seedRandom(99);
        ParticleSystem* system = make("seeded.plist", dict);
        run(system, 0.5f);
        for (const auto& p : system->particles()) seen.push_back(p.pos);
    }
    // Two empty lists would also be equal, so this makes sure that the comparison below has
    // something to compare.
    EXPECT_FALSE(positions[0].empty());
    // The positions must match exactly and in the same order; nothing but the seed may influence
    // them.
    EXPECT_EQ(positions[0], positions[1]);
}

// A still emitter that makes 60 motionless particles a second, each living 2 s, inside a
// parent; for one second either the parent or the emitter itself moves 5 points a frame.
// Returns how far apart the particles are drawn, in world points.
float spreadAfterMoving(ParticleSystem* system, Node* parent, bool moveParent) {
    for (int frame = 0; frame < 60; ++frame) {
        Node* moving = moveParent ? parent : static_cast<Node*>(system);
        // Moves before the update, so particles born in this frame start from the new place. Each
        // birth is then 5 points further along than those of the frame before.
        moving->setPosition(moving->getPosition() + Vec2{5, 0});
        system->update(1.0f / 60);
    }
    // Taken after the last move, because it maps the stored positions into the node as it is
    // placed now; a value from before the moves would put the trail in the wrong place.
    const Affine toNode = system->originsToNode();
    float lo = 1e9f, hi = -1e9f;
    for (const auto& p : system->particles()) {
        const float x = system->convertToWorldSpace(system->positionInNode(p, toNode)).x;
        lo = std::min(lo, x), hi = std::max(hi, x);
    }
    // About 60 particles were born and, with a life of 2 s, none has died yet. Without this check
    // a system that emitted hardly anything would pass as one with no trail.
    EXPECT_GT(system->liveParticles(), 50);
    return hi - lo;
}

TEST_F(ParticleSystemTest, FreeParticlesTrailAMovingEmitterAndTheOthersMoveWithIt) {
    // The labels give the three types: 0 is free, 1 relative and 2 grouped. A relative particle
    // follows its emitter's parent but not the emitter's own moves, so type 1 appears twice with
    // opposite results.
    struct Case {
        const char* label;
        int positionType;
        bool moveParent;
        bool trail;
    } cases[] = {
        {"free, parent moves", 0, true, true},
        {"relative, parent moves", 1, true, false},
        {"relative, emitter moves in its parent", 1, false, true},
        {"grouped, emitter moves", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The test holds its own reference, because this parent is never attached to a scene that
        // would keep it alive.
        Retained<Node> parent(Node::create());
        parent->setScale(2);  // offsets must come back into node space, scale and all
        ParticleSystem* system =
            make(std::string("trail") + std::to_string(c.positionType) + ".plist",
                 realKey("maxParticles", 200) + realKey("particleLifespan", 2) +
                     realKey("emissionRate", 60) + realKey("positionType", c.positionType));
        parent->addChild(system);
        const float spread = spreadAfterMoving(system, parent.get(), c.moveParent);
        // The emitter travels 300 points in the world (600 when it moves inside the scaled parent).
        if (c.trail) {
            // The oldest and newest particles are up to 59 frames apart, which makes about 295
            // points, or 590 inside the scaled parent. The bound of 250 leaves room for the exact
            // frame of the first birth.
            EXPECT_GT(spread, 250);
        } else {
            EXPECT_LT(spread, 0.01);
        }
        // The fixture keeps the system until TearDown, while the parent's reference ends with this
        // pass of the loop, so the two are separated first.
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ParticlesFaceTheirTravelAndFlippedFilesMirror) {
    ParticleSystem* system = make(
        "facing.plist",
        realKey("maxParticles", 1) + realKey("particleLifespan", 1) + realKey("angle", 90) +
            realKey("speed", 100) + realKey("gravityx", 100) + realKey("rotationStart", 30) +
            "<key>rotationIsDir</key><true/>" + "<key>yCoordFlipped</key><integer>-1</integer>");
    ParticleSystem::Particle p = followFirstParticle(system, 0.5f);
    // Moving (50, 100) after half a second: turned that way, clockwise from the x axis.
    EXPECT_NEAR(p.rotation, -std::atan2(p.dir.y, p.dir.x) * 180 / 3.14159265, 0.01);
    // The heading is about atan2(100, 50) = 63 degrees, so the rotation is near -63. This rules
    // out the file's rotationStart of 30, which must give way to the direction of travel.
    EXPECT_LT(p.rotation, -45);
    const Vec2 drawn = system->positionInNode(p, system->originsToNode());
    EXPECT_FLOAT_EQ(drawn.x, p.pos.x);
    // Flipping is applied when a particle is placed in the node, not while it moves: p.pos keeps
    // rising, and only the drawn y changes its sign.
    EXPECT_FLOAT_EQ(drawn.y, -p.pos.y);
}

struct EmptyCase {
    const char* label;
    const char* fileName;
    const char* contents;  // nullptr: the file does not exist
    // A piece of text that must appear in the log line and tells the two kinds of failure apart.
    const char* reason;
};

TEST_F(ParticleSystemTest, MissingOrBrokenFileGivesEmptySystemAndOneLogLine) {
    const EmptyCase cases[] = {
        {"missing", "nowhere.plist", nullptr, "not found"},
        {"broken", "broken.plist", "<plist><dict><key>angle</key><real>1", "XML"},
    };
    for (const EmptyCase& row : cases) {
        SCOPED_TRACE(row.label);
        trace_.str("");
        if (row.contents) std::ofstream(root_ / row.fileName) << row.contents;
        // Creation returns a usable node even when the file cannot be read, so callers need no
        // null check and can ask isEmpty() instead.
        ParticleSystem* system = keep(ParticleSystem::create(row.fileName));
        EXPECT_TRUE(system->isEmpty());
        // The requested name is kept although nothing was loaded from it.
        EXPECT_EQ(system->file(), row.fileName);
        EXPECT_EQ(system->picture(), "");

        // The usual calls must still work on an empty system: a restart is counted, updates
        // produce no particles and stopping does nothing harmful.
        system->resetSystem();
        EXPECT_EQ(system->restarts(), 1);
        EXPECT_EQ(run(system, 1), 0);
        system->stopSystem();

        auto lines = logLines(trace_.str());
        // The count is taken after the restart, the updates and the stop, so the failure must be
        // logged once when loading and not repeated with each frame.
        ASSERT_EQ(lines.size(), 1u) << trace_.str();
        EXPECT_NE(lines[0].find(row.fileName), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(row.reason), std::string::npos) << lines[0];
    }
}

TEST_F(ParticleSystemTest, PictureIsTheTextureFile) {
    ParticleSystem* system =
        make("tex.plist", "<key>textureFileName</key><string>star.png</string>");
    // The folder holds only the property list, so the name must come back as written in it,
    // whether or not the picture exists.
    EXPECT_EQ(system->picture(), "star.png");
}

}  // namespace
}  // namespace engine
