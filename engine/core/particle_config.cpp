/*
 * Turns the bytes of a particle file into a ParticleConfig, or into a null pointer and one error
 * message. A file is read and measured first, then its opening bytes choose the XML or the binary
 * reader. Both readers walk one top-level dict, reduce every entry to the same Value form and hand
 * it to one shared routine that finds the key, checks kind and range and stores the result.
 * Embedded pictures also go through base64 where needed, then zlib, then a look at the PNG header
 * for their size. Blend settings that depend on several keys are settled only after the last
 * entry, and the first bad entry drops the whole config.
 */
#include "engine/core/particle_config.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

#include "engine/core/log.h"

namespace engine {
namespace {

// Stands for "no bound" in NumberKey; checkRange also compares `hi` with it to choose between the
// "is below" and the "is outside" message.
constexpr double kInf = std::numeric_limits<double>::infinity();
// A file asking for more than this is refused with a range message; the count is not clamped.
constexpr int kMaxParticlesLimit = 100000;
// Far above any picture a particle uses; stops a damaged or hostile stream from eating memory.
constexpr size_t kMaxImageBytes = 64u << 20;
// A particle file is a few kilobytes plus its embedded picture.
constexpr size_t kMaxFileBytes = 16u << 20;
// A particle file is one flat dict; anything much deeper is not one.
constexpr int kMaxNesting = 16;

// One value of the top-level dict, whichever form the file has. `text` is the element's text
// (XML) or the string's or data's bytes (binary); `number` is set when the form stores numbers
// natively.
struct Value {
    // Other is the default, so any form a reader does not recognise stays Other. That does no harm
    // under a key the engine ignores and is an error under one it uses.
    enum class Kind { Real, Integer, True, False, String, Data, Other } kind = Kind::Other;
    // A view, not a copy: it points into the XML document, the binary bytes or the caller's
    // `storage`, so a Value must not outlive them. Whatever the config keeps is copied out in
    // applyKey.
    std::string_view text;
    // When this is set, readNumber returns it without looking at `text`. XML values never set it,
    // as their numbers are still text.
    std::optional<double> number;
    std::string tag;  // how the value looks in a message: <real>, <true/>
};

// A numeric key: how to store it and which values make sense.
struct NumberKey {
    std::string_view name;
    // A plain function pointer, which works because the lambdas in the table capture nothing. It
    // casts without checking, so checkRange has to run first: converting a double that does not
    // fit to int is undefined behaviour.
    void (*store)(ParticleConfig&, double);
    bool whole = false;
    // Both bounds are inclusive, and by default they let every finite number through.
    double lo = -kInf;
    double hi = kInf;
};

// Makes a NumberKey with no bounds that narrows the double to float. `member` may be a path such
// as gravity.x, since it is pasted after `c.`.
#define GW_FLOAT_KEY(key, member)                                                  \
    NumberKey {                                                                    \
        key, [](ParticleConfig& c, double v) { c.member = static_cast<float>(v); } \
    }
// For whole numbers. The bounds are required here because they are what keeps the cast to int in
// range.
#define GW_INT_KEY(key, member, lo, hi)                                                        \
    NumberKey {                                                                                \
        key, [](ParticleConfig& c, double v) { c.member = static_cast<int>(v); }, true, lo, hi \
    }
// Expands to four entries by joining string literals: prefix "startColor" gives "startColorRed",
// "startColorGreen", "startColorBlue" and "startColorAlpha".
#define GW_COLOR_KEYS(prefix, member)                                             \
    GW_FLOAT_KEY(prefix "Red", member.r), GW_FLOAT_KEY(prefix "Green", member.g), \
        GW_FLOAT_KEY(prefix "Blue", member.b), GW_FLOAT_KEY(prefix "Alpha", member.a)

// The table is built on the first call and lives until the program ends, so pointers to its
// entries stay valid. Some settings are listed under two spellings, such as radialAccelVariance
// and radialAccelerationVariance. Both write the same member, so if a file has both, the later one
// in the file wins.
const auto& numberKeys() {
    static const auto keys = std::to_array<NumberKey>({
        {"emitterType",
         [](ParticleConfig& c, double v) {
             // The 0..1 range of this entry is what keeps the cast on a known emitter type; a new
             // enum value needs a higher bound here as well.
             c.emitterType = static_cast<ParticleConfig::EmitterType>(static_cast<int>(v));
         },
         true, 0, 1},
        {"positionType",
         [](ParticleConfig& c, double v) {
             // As with emitterType, the bounds guard the cast, here 0..2.
             c.positionType = static_cast<ParticleConfig::PositionType>(static_cast<int>(v));
         },
         true, 0, 2},
        GW_INT_KEY("maxParticles", maxParticles, 0, kMaxParticlesLimit),
        {"emissionRate",
         [](ParticleConfig& c, double v) { c.emissionRateKey = static_cast<float>(v); }, false, 0},
        {"yCoordFlipped", [](ParticleConfig& c, double v) { c.yCoordFlipped = v < 0; }, true, -1,
         1},
        GW_FLOAT_KEY("duration", duration),
        {"particleLifespan",
         [](ParticleConfig& c, double v) { c.lifespan = static_cast<float>(v); }, false, 0},
        GW_FLOAT_KEY("particleLifespanVariance", lifespanVariance),
        GW_FLOAT_KEY("angle", angle),
        GW_FLOAT_KEY("angleVariance", angleVariance),
        GW_FLOAT_KEY("speed", speed),
        GW_FLOAT_KEY("speedVariance", speedVariance),
        GW_FLOAT_KEY("gravityx", gravity.x),
        GW_FLOAT_KEY("gravityy", gravity.y),
        GW_FLOAT_KEY("radialAcceleration", radialAcceleration),
        GW_FLOAT_KEY("radialAccelVariance", radialAccelerationVariance),
        GW_FLOAT_KEY("radialAccelerationVariance", radialAccelerationVariance),
        GW_FLOAT_KEY("tangentialAcceleration", tangentialAcceleration),
        GW_FLOAT_KEY("tangentialAccelVariance", tangentialAccelerationVariance),
        GW_FLOAT_KEY("tangentialAccelerationVariance", tangentialAccelerationVariance),
        GW_FLOAT_KEY("maxRadius", maxRadius),
        GW_FLOAT_KEY("maxRadiusVariance", maxRadiusVariance),
        GW_FLOAT_KEY("minRadius", minRadius),
        GW_FLOAT_KEY("minRadiusVariance", minRadiusVariance),
        GW_FLOAT_KEY("rotatePerSecond", rotatePerSecond),
        GW_FLOAT_KEY("rotatePerSecondVariance", rotatePerSecondVariance),
        GW_FLOAT_KEY("startParticleSize", startSize),
        GW_FLOAT_KEY("startParticleSizeVariance", startSizeVariance),
        GW_FLOAT_KEY("finishParticleSize", finishSize),
        GW_FLOAT_KEY("finishParticleSizeVariance", finishSizeVariance),
        GW_COLOR_KEYS("startColor", startColor),
        GW_COLOR_KEYS("startColorVariance", startColorVariance),
        GW_COLOR_KEYS("finishColor", finishColor),
        GW_COLOR_KEYS("finishColorVariance", finishColorVariance),
        GW_FLOAT_KEY("rotationStart", rotationStart),
        GW_FLOAT_KEY("rotationStartVariance", rotationStartVariance),
        GW_FLOAT_KEY("rotationEnd", rotationEnd),
        GW_FLOAT_KEY("rotationEndVariance", rotationEndVariance),
        GW_FLOAT_KEY("sourcePositionx", sourcePosition.x),
        GW_FLOAT_KEY("sourcePositiony", sourcePosition.y),
        GW_FLOAT_KEY("sourcePositionVariancex", sourcePositionVariance.x),
        GW_FLOAT_KEY("sourcePositionVariancey", sourcePositionVariance.y),
        GW_INT_KEY("blendFuncSource", blendFuncSource, 0, 0xFFFF),
        GW_INT_KEY("blendFuncDestination", blendFuncDestination, 0, 0xFFFF),
    });
    return keys;
}

#undef GW_COLOR_KEYS
#undef GW_INT_KEY
#undef GW_FLOAT_KEY

// A linear search by exact, case-sensitive name; null means that the key is not a numeric one, not
// that the file is wrong.
const NumberKey* findNumberKey(std::string_view name) {
    for (const NumberKey& key : numberKeys()) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// Strips spaces, tabs and line ends from both ends. Text made only of these gives an empty view,
// so the subtraction below never works with npos.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The number in a <real> or <integer> value, or a message saying why there is none.
std::optional<double> readNumber(const Value& value, std::string& problem) {
    if (value.kind != Value::Kind::Real && value.kind != Value::Kind::Integer) {
        problem = "expected a number (<real> or <integer>), found " + value.tag;
        return std::nullopt;
    }
    // Only the binary reader sets this, and only for finite values, so the checks below are not
    // needed for it.
    if (value.number) return value.number;
    std::string_view text = trimmed(value.text);
    // std::from_chars accepts a leading minus but no plus, so "+5" has to lose its sign first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    std::from_chars_result parsed{};
    // Integers are parsed as whole numbers, so "2.5" in an <integer> stops at the point and is
    // refused below, while in a <real> it is accepted.
    if (value.kind == Value::Kind::Integer) {
        long long whole = 0;
        parsed = std::from_chars(text.data(), text.data() + text.size(), whole);
        number = static_cast<double>(whole);
    } else {
        parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    }
    // The parse must use up the whole text: "12px" stops after "12" and is refused. The isfinite
    // test is needed because from_chars also reads "inf" and "nan" as doubles. std::from_chars
    // does not depend on the locale, so the decimal mark is always a point.
    if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() ||
        !std::isfinite(number)) {
        problem = "\"" + std::string(trimmed(value.text)) + "\" in " + value.tag +
                  " is not a valid number";
        return std::nullopt;
    }
    return number;
}

// Returns a message when the value breaks the key's rules and nothing when it is fine. Wholeness
// is tested on the value and not on its kind, so a <real> of 3.0 is accepted for maxParticles and
// 3.5 is not.
std::optional<std::string> checkRange(const NumberKey& key, double value) {
    if (key.whole && value != std::floor(value)) {
        return format("%g is not a whole number", value);
    }
    if (value < key.lo || value > key.hi) {
        if (key.hi == kInf) return format("%g is below %g", value, key.lo);
        return format("%g is outside %g..%g", value, key.lo, key.hi);
    }
    return std::nullopt;
}

// Returns nothing for any character outside the alphabet other than whitespace and '='. Padding is
// optional and its length is not checked, but no digit may follow it.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    // Maps each possible byte to its six-bit value or to -1. It is built once; the uint8_t cast
    // keeps characters above 127 from becoming negative indices.
    static const auto kValues = [] {
        std::array<int8_t, 256> values{};
        values.fill(-1);
        constexpr std::string_view kAlphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (size_t i = 0; i < kAlphabet.size(); ++i) {
            values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
        }
        return values;
    }();
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int bitCount = 0;
    int digits = 0;
    bool padded = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;  // editors wrap lines
        if (ch == '=') {
            padded = true;
            continue;
        }
        int value = kValues[static_cast<uint8_t>(ch)];
        if (value < 0 || padded) return std::nullopt;
        // Each digit adds six bits at the low end, and a byte is taken off the top of the pending
        // bits once there are eight. For "TW", 19 and 22 make the twelve bits 010011010110;
        // dropping the lowest four gives 01001101, which is 'M', and four bits wait for the next
        // digit. Older bits stay higher up in `bits`, but the cast to uint8_t cuts them off.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bitCount += 6;
        ++digits;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> bitCount));
        }
    }
    if (digits % 4 == 1) return std::nullopt;  // one lone digit cannot hold a byte
    return bytes;
}

// Inflates `packed` in growing steps and returns the data only if the stream reaches its proper
// end; a stream that stops early gives nothing, even when part of it was readable. `problem` is
// set on each failure.
std::optional<std::vector<uint8_t>> gunzip(const std::vector<uint8_t>& packed,
                                           std::string& problem) {
    z_stream stream{};
    // 32 + MAX_WBITS: a gzip or a zlib header, whichever the stream starts with.
    if (inflateInit2(&stream, 32 + MAX_WBITS) != Z_OK) {
        problem = "the decompressor could not start";
        return std::nullopt;
    }
    // zlib's input pointer is not const in its default build, hence the cast; inflate only reads
    // through it.
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::vector<uint8_t> out;
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= kMaxImageBytes) {
            problem = "the picture is larger than 64 MiB";
            break;
        }
        // Each round adds room for four times the packed size, at least 4096 bytes. next_out has
        // to be set again every time, because the resize may move the buffer.
        size_t done = out.size();
        out.resize(done + std::max<size_t>(packed.size() * 4, 4096));
        stream.next_out = out.data() + done;
        stream.avail_out = static_cast<uInt>(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the room inflate left unused, so this trims the buffer to the bytes really
        // written and makes `done` right for the next round.
        out.resize(out.size() - stream.avail_out);
        // Z_BUF_ERROR means that no progress was possible. There is always fresh output room here,
        // so with no input left the stream must have ended too soon.
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            problem = "the compressed data is cut short";
        } else if (status != Z_OK && status != Z_STREAM_END) {
            problem = std::string("not gzip or zlib data (") +
                      (stream.msg ? stream.msg : "unreadable") + ")";
        }
    }
    // Reached on every way out of the loop, the size limit included, so zlib's internal state is
    // always released.
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        if (problem.empty()) problem = "the compressed data is cut short";
        return std::nullopt;
    }
    return out;
}

// Needs four readable bytes. Each byte is widened to 32 bits before the shift, because shifting a
// promoted int by 24 could run into its sign bit.
uint32_t readBigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

// Takes the size from the fixed start of a PNG: 8 signature bytes, 4 of chunk length, "IHDR" at
// 12, the width at 16 and the height at 20, hence the minimum of 24 bytes. When the picture is
// something else, or a side is zero or too big for an int, the config's texture size is left as it
// was and no error is raised.
void readEmbeddedPngSize(ParticleConfig& config) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto& bytes = config.textureImageBytes;
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(&bytes[12], "IHDR", 4) != 0) {
        return;
    }
    uint32_t width = readBigEndian32(&bytes[16]);
    uint32_t height = readBigEndian32(&bytes[20]);
    constexpr uint32_t kMaxDimension = 0x7FFFFFFFu;
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) return;
    config.textureWidth = static_cast<int>(width);
    config.textureHeight = static_cast<int>(height);
}

// Keys read as yes-or-no: a boolean or a number (non-zero is yes).
struct FlagKey {
    // A new yes-or-no key needs only a line in kFlagKeys; blendAdditive is not there because it
    // goes to ParseState instead of a config member.
    std::string_view name;
    bool ParticleConfig::*member;
};
constexpr FlagKey kFlagKeys[] = {
    {"rotationIsDir", &ParticleConfig::rotationIsDir},
};

// What the parse saw besides the config's fields.
struct ParseState {
    // Set by either blend factor key, whatever its value, and tells the readers to ignore
    // blendAdditive.
    bool sawBlendKey = false;
    bool blendAdditive = false;
};

// Stores one key's value; returns a message (without the key's name) when it cannot.
std::optional<std::string> applyKey(ParticleConfig& config, ParseState& state, std::string_view key,
                                    const Value& value) {
    const bool isBoolean = value.kind == Value::Kind::True || value.kind == Value::Kind::False;
    // Flags are tested before the numeric table, since they take <true/> and <false/>, which
    // readNumber refuses.
    const bool isFlag =
        key == "blendAdditive" || std::any_of(std::begin(kFlagKeys), std::end(kFlagKeys),
                                              [&](const FlagKey& f) { return f.name == key; });
    if (isFlag) {
        bool on = value.kind == Value::Kind::True;
        if (!isBoolean) {
            std::string problem;
            auto number = readNumber(value, problem);
            // readNumber's own message is dropped in favour of one that also names the boolean
            // forms.
            if (!number) return "expected <true/>, <false/> or a number, found " + value.tag;
            on = *number != 0;
        }
        if (key == "blendAdditive") {
            state.blendAdditive = on;
        } else {
            for (const FlagKey& f : kFlagKeys)
                if (f.name == key) config.*f.member = on;
        }
        return std::nullopt;
    }
    if (const NumberKey* numberKey = findNumberKey(key)) {
        std::string problem;
        auto number = readNumber(value, problem);
        if (!number) return problem;
        // Has to come before the store, which casts without any check of its own.
        if (auto outOfRange = checkRange(*numberKey, *number)) return outOfRange;
        numberKey->store(config, *number);
        if (key == "blendFuncSource" || key == "blendFuncDestination") state.sawBlendKey = true;
        return std::nullopt;
    }
    bool isTextureName = key == "textureFileName";
    bool isTextureData = key == "textureImageData";
    // Unknown keys count as success whatever their value holds, so files with extra settings still
    // load.
    if (!isTextureName && !isTextureData) return std::nullopt;  // keys the engine has no use for
    if (isTextureData && value.kind == Value::Kind::Data) {
        // A binary list may hold the compressed picture as raw data rather than base64.
        if (value.text.empty()) return std::nullopt;
        std::vector<uint8_t> packed(value.text.begin(), value.text.end());
        std::string problem;
        auto image = gunzip(packed, problem);
        if (!image) return problem;
        // The picture is replaced only after it has been fully unpacked. The bytes go in before
        // the size is read, because readEmbeddedPngSize looks at the config's own copy.
        config.textureImageBytes = std::move(*image);
        readEmbeddedPngSize(config);
        return std::nullopt;
    }
    if (value.kind != Value::Kind::String) return "expected a <string>, found " + value.tag;
    if (isTextureName) {
        config.textureFileName = std::string(value.text);
        return std::nullopt;
    }
    std::string_view encoded = trimmed(value.text);
    // An empty string means that the file embeds no picture, so it is not passed on as damaged
    // data.
    if (encoded.empty()) return std::nullopt;
    auto packed = decodeBase64(encoded);
    if (!packed) return std::string("not valid base64");
    std::string problem;
    auto image = gunzip(*packed, problem);
    if (!image) return problem;
    config.textureImageBytes = std::move(*image);
    readEmbeddedPngSize(config);
    return std::nullopt;
}

// Lets a reader report and return in one statement. `error` may be null, in which case the message
// is dropped.
std::shared_ptr<const ParticleConfig> fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return nullptr;
}

// Applies one key, turning a problem into the file's error message.
bool applyOrReport(ParticleConfig& config, ParseState& state, std::string_view key,
                   const Value& value, std::string* error) {
    // On failure the config may already hold earlier keys, so callers must throw it away and
    // return null, as both readers do.
    auto problem = applyKey(config, state, key, value);
    if (problem && error) *error = "key \"" + std::string(key) + "\": " + *problem;
    return !problem;
}

// --- XML ----------------------------------------------------------------------------------

Value xmlValue(const pugi::xml_node& element) {
    Value value;
    std::string_view name = element.name();
    value.tag = name == "true" || name == "false" ? "<" + std::string(name) + "/>"
                                                  : "<" + std::string(name) + ">";
    value.text = element.child_value();
    if (name == "real") value.kind = Value::Kind::Real;
    if (name == "integer") value.kind = Value::Kind::Integer;
    if (name == "true") value.kind = Value::Kind::True;
    if (name == "false") value.kind = Value::Kind::False;
    if (name == "string") value.kind = Value::Kind::String;
    return value;
}

// Depth of the deepest element, stopping early once it passes `limit`.
int xmlDepth(const pugi::xml_node& root, int limit) {
    // depth() is 0 for the children of the starting node, hence the + 1: from the document,
    // <plist> is 1, its <dict> 2, a <key> 3 and the text in it 4. Returning false ends the walk at
    // the first node that is too deep, so the result is never more than limit + 1.
    struct Walker : pugi::xml_tree_walker {
        int deepest = 0, limit = 0;
        bool for_each(pugi::xml_node&) override {
            deepest = std::max(deepest, depth() + 1);
            return deepest <= limit;
        }
    } walker;
    walker.limit = limit;
    pugi::xml_node start = root;
    start.traverse(walker);
    return walker.deepest;
}

std::shared_ptr<const ParticleConfig> parseXml(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    // load_buffer works on its own copy of the text, so every view taken from an element lives as
    // long as `doc`, which outlasts the loop below.
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        return fail(error, format("not well-formed XML (%s at byte %lld)", parsed.description(),
                                  static_cast<long long>(parsed.offset)));
    }
    if (xmlDepth(doc, kMaxNesting) > kMaxNesting)
        return fail(error, format("nested deeper than %d levels", kMaxNesting));
    pugi::xml_node root = doc.document_element();
    // The <plist> wrapper is optional: a bare <dict> as the root is accepted too.
    if (std::string_view(root.name()) == "plist") {
        root =
            root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (!root) return fail(error, "the <plist> is empty, expected a <dict> in it");
    }
    if (std::string_view(root.name()) != "dict") {
        return fail(error, "the root is " + xmlValue(root).tag + ", expected a <dict>");
    }

    auto config = std::make_shared<ParticleConfig>();
    ParseState state;
    // Keys and values are siblings that must alternate. Each round takes a <key>, finds the next
    // element as its value and leaves keyNode on that value, so the loop's own step moves to the
    // next key. A key that appears twice is applied twice, in file order.
    for (pugi::xml_node keyNode = root.first_child(); keyNode; keyNode = keyNode.next_sibling()) {
        if (keyNode.type() != pugi::node_element) continue;
        if (std::string_view(keyNode.name()) != "key") {
            return fail(error, "expected a <key> in the dict, found " + xmlValue(keyNode).tag);
        }
        std::string_view key = keyNode.child_value();
        pugi::xml_node value = keyNode.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        // Two <key> elements in a row mean that the first has no value. Without this test the
        // second key would be taken as the value and all later pairs would be shifted by one.
        if (!value || std::string_view(value.name()) == "key") {
            return fail(error, "key \"" + std::string(key) + "\" has no value");
        }
        if (!applyOrReport(*config, state, key, xmlValue(value), error)) return nullptr;
        keyNode = value;
    }
    // The legacy switch only speaks when the file names no blend factors of its own.
    if (state.blendAdditive && !state.sawBlendKey) {
        config->blendFuncSource = ParticleConfig::kBlendSrcAlpha;
        config->blendFuncDestination = ParticleConfig::kBlendOne;
    }
    return config;
}

// --- binary -------------------------------------------------------------------------------

// The binary form: objects, an offset table and a trailer. Only the top-level dict and the
// plain values in it are read; nested arrays and dicts are skipped without being followed, so
// nesting costs nothing and every read is checked against the bytes there are.
class BinaryList {
  public:
    explicit BinaryList(std::string_view bytes) : bytes_(bytes) {}

    // Reads the trailer and the offset table; a problem, or nothing when they are sound.
    std::optional<std::string> open() {
        constexpr size_t kHeader = 8, kTrailer = 32;
        // Makes sure that the subtraction below cannot wrap around.
        if (bytes_.size() < kHeader + kTrailer) return std::string("the binary list is cut short");
        const size_t trailer = bytes_.size() - kTrailer;
        offsetSize_ = byte(trailer + 6);
        referenceSize_ = byte(trailer + 7);
        objects_ = whole(trailer + 8, 8);
        top_ = whole(trailer + 16, 8);
        tableAt_ = whole(trailer + 24, 8);
        // The order of these tests matters. The sizes are checked before offsetSize_ is used as a
        // divisor, and tableAt_ before it is subtracted from `trailer`. Dividing the space, rather
        // than multiplying the object count, keeps a huge count from overflowing. Once this
        // passes, the table fits in the bytes and objects_ is no larger than the file, which the
        // later methods rely on.
        if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8 ||
            objects_ == 0 || top_ >= objects_ || tableAt_ < kHeader || tableAt_ >= trailer ||
            objects_ > (trailer - tableAt_) / offsetSize_) {
            return std::string("the binary list's offset table is damaged");
        }
        return std::nullopt;
    }

    // The offset of object `index`, or nothing when it points outside the objects.
    std::optional<size_t> objectAt(uint64_t index) const {
        // Also keeps the multiplication in the next line small, since open has limited objects_ to
        // what the table can hold.
        if (index >= objects_) return std::nullopt;
        const uint64_t at = whole(tableAt_ + index * offsetSize_, offsetSize_);
        // Objects lie between the 8-byte header and the offset table; an offset anywhere else is
        // refused.
        if (at < 8 || at >= tableAt_) return std::nullopt;
        return static_cast<size_t>(at);
    }

    uint64_t top() const { return top_; }

    // The entries of the dict at `at`: key and value object indices, in pairs.
    std::optional<std::vector<uint64_t>> dictEntries(size_t at) const {
        if (byte(at) >> 4 != 0xD) return std::nullopt;
        size_t cursor = at;
        auto count = length(cursor);
        // A count above objects_ is refused before it is doubled and multiplied by the reference
        // size, so neither step can overflow, and the reserve below stays in proportion to the
        // file.
        if (!count || *count > objects_) return std::nullopt;
        std::vector<uint64_t> refs;
        const uint64_t refCount = *count * 2;
        // The references follow the marker directly, all keys first and then all values. With a
        // marker of 0xD3 and one-byte references that is six bytes, k0 k1 k2 v0 v1 v2, and they
        // must end before the offset table.
        if (cursor + refCount * referenceSize_ > tableAt_) return std::nullopt;
        refs.reserve(static_cast<size_t>(refCount));
        for (uint64_t i = 0; i < refCount; ++i)
            refs.push_back(whole(cursor + i * referenceSize_, referenceSize_));
        return refs;
    }

    // The plain value at `at` (strings and data point into the list, or into `storage` for
    // UTF-16 text turned into UTF-8).
    Value value(size_t at, std::string& storage) const {
        Value v;
        // The high four bits of the marker byte give the type and the low four a size, a count or
        // a constant. A case that breaks out leaves the kind as Other, which is an error only if
        // the key is one the engine uses.
        const int marker = byte(at) >> 4, low = byte(at) & 0xF;
        size_t cursor = at;
        switch (marker) {
            case 0x0:
                if (low == 0x8 || low == 0x9) {
                    v.kind = low == 0x9 ? Value::Kind::True : Value::Kind::False;
                    v.tag = low == 0x9 ? "<true/>" : "<false/>";
                    return v;
                }
                break;
            case 0x1: {
                // The low bits are a power of two: 0x11 0x01 0x2C has low 1, so two bytes, which
                // make 300.
                const int size = 1 << low;
                if (low > 4 || at + 1 + size > tableAt_) break;
                // 16-byte integers keep their value in the low eight bytes.
                const int used = std::min(size, 8);
                const uint64_t raw = whole(at + 1 + size - used, used);
                v.kind = Value::Kind::Integer, v.tag = "<integer>";
                // Only integers of eight bytes or more are signed; shorter ones are not, so the
                // single byte 0xFF is 255 and not -1.
                v.number = used == 8 ? static_cast<double>(static_cast<int64_t>(raw))
                                     : static_cast<double>(raw);
                return v;
            }
            case 0x2: {
                if ((low != 2 && low != 3) || at + 1 + (size_t{1} << low) > tableAt_) break;
                v.kind = Value::Kind::Real, v.tag = "<real>";
                if (low == 2) {
                    const uint32_t raw = static_cast<uint32_t>(whole(at + 1, 4));
                    // whole has already put the bytes in the right order as an integer; memcpy
                    // then reads the same bits as a float, which a pointer cast may not do.
                    float f;
                    std::memcpy(&f, &raw, sizeof f);
                    v.number = f;
                } else {
                    const uint64_t raw = whole(at + 1, 8);
                    double d;
                    std::memcpy(&d, &raw, sizeof d);
                    v.number = d;
                }
                // Left to readNumber, which names the key when one that is used holds it.
                if (!std::isfinite(*v.number)) v.number.reset(), v.text = "infinity or NaN";
                return v;
            }
            case 0x4:
            case 0x5:
            case 0x6: {
                auto count = length(cursor);
                const uint64_t unit = marker == 0x6 ? 2 : 1;
                // Dividing the remaining room by the unit avoids the overflow that `*count * unit`
                // could have with an eight-byte count. For UTF-16 the count is in two-byte units,
                // not bytes.
                if (!count || *count > (tableAt_ - cursor) / unit) break;
                const std::string_view raw = bytes_.substr(cursor, *count * unit);
                v.tag = marker == 0x4 ? "<data>" : "<string>";
                v.kind = marker == 0x4 ? Value::Kind::Data : Value::Kind::String;
                // For UTF-16 the view points into `storage`, so the caller must keep that string
                // alive and unchanged while it uses the value.
                v.text = marker == 0x6 ? (storage = utf8FromUtf16(raw)) : raw;
                return v;
            }
            default:
                break;
        }
        v.tag = marker == 0xA || marker == 0xC || marker == 0xD ? "an array or dict" : "a date";
        return v;
    }

  private:
    // Reads past the end give 0 instead of touching memory outside the bytes; whole relies on this
    // for every byte it fetches.
    int byte(size_t at) const { return at < bytes_.size() ? static_cast<uint8_t>(bytes_[at]) : 0; }
    // Joins `size` bytes, highest first; with at most eight of them nothing is shifted out.
    uint64_t whole(uint64_t at, int size) const {
        uint64_t value = 0;
        for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<uint64_t>(byte(at + i));
        return value;
    }
    // The count in an object's marker, or in the integer after it when the marker says 0xF;
    // leaves `cursor` on the object's contents.
    std::optional<uint64_t> length(size_t& cursor) const {
        // Counts up to 14 sit in the marker itself. For 0x5F 0x10 0x14 the low bits are 0xF, the
        // next byte announces a one-byte integer and the count is 20, with `cursor` ending three
        // bytes after the marker. The count itself is not checked here, so callers must compare it
        // with the room there is.
        const int low = byte(cursor) & 0xF;
        ++cursor;
        if (low != 0xF) return low;
        const int marker = byte(cursor);
        if (marker >> 4 != 0x1 || (marker & 0xF) > 3) return std::nullopt;
        const int size = 1 << (marker & 0xF);
        if (cursor + 1 + size > tableAt_) return std::nullopt;
        const uint64_t count = whole(cursor + 1, size);
        cursor += 1 + size;
        return count;
    }
    static std::string utf8FromUtf16(std::string_view raw) {
        std::string out;
        for (size_t i = 0; i + 1 < raw.size(); i += 2) {
            uint32_t c =
                (uint32_t{static_cast<uint8_t>(raw[i])} << 8) | static_cast<uint8_t>(raw[i + 1]);
            // A high surrogate followed by a low one makes a single character: 0xD83D 0xDE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra `i += 2` steps over the second
            // unit.
            if (c >= 0xD800 && c < 0xDC00 && i + 3 < raw.size()) {
                const uint32_t low = (uint32_t{static_cast<uint8_t>(raw[i + 2])} << 8) |
                                     static_cast<uint8_t>(raw[i + 3]);
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            // The number of UTF-8 bytes depends on the size of `c`. 0xE9 takes two: 0xC0 | 3 is
            // 0xC3 and 0x80 | 0x29 is 0xA9.
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    std::string_view bytes_;
    int offsetSize_ = 0, referenceSize_ = 0;
    uint64_t objects_ = 0, top_ = 0, tableAt_ = 0;
};

std::shared_ptr<const ParticleConfig> parseBinary(std::string_view bytes, std::string* error) {
    BinaryList list(bytes);
    // open must succeed before anything else is asked of the list, since it sets the sizes and
    // limits that the other methods check against.
    if (auto problem = list.open()) return fail(error, *problem);
    const auto root = list.objectAt(list.top());
    if (!root) return fail(error, "the binary list's offset table is damaged");
    const auto entries = list.dictEntries(*root);
    if (!entries) return fail(error, "the root of the binary list is not a readable dict");

    auto config = std::make_shared<ParticleConfig>();
    ParseState state;
    const size_t count = entries->size() / 2;  // all the keys, then all the values
    for (size_t i = 0; i < count; ++i) {
        const auto keyAt = list.objectAt((*entries)[i]);
        const auto valueAt = list.objectAt((*entries)[count + i]);
        if (!keyAt || !valueAt) return fail(error, "the binary list's dict refers outside it");
        // The key and the value each get their own storage, because both may be UTF-16 and both
        // views are needed at once in applyOrReport.
        std::string keyStorage, valueStorage;
        const Value key = list.value(*keyAt, keyStorage);
        if (key.kind != Value::Kind::String)
            return fail(error, "expected a key in the dict, found " + key.tag);
        const Value value = list.value(*valueAt, valueStorage);
        if (!applyOrReport(*config, state, key.text, value, error)) return nullptr;
    }
    // The same rule as at the end of parseXml; the two must be kept in step. It waits until after
    // the loop so that the order of the keys in the file makes no difference.
    if (state.blendAdditive && !state.sawBlendKey) {
        config->blendFuncSource = ParticleConfig::kBlendSrcAlpha;
        config->blendFuncDestination = ParticleConfig::kBlendOne;
    }
    return config;
}

}  // namespace

// Negative lifespans count as zero, so a range that crosses zero has a higher mean than its
// midpoint. With lifespan 1 and variance 3 the range is -2..4 and the mean is 4 * 4 / (4 * 3),
// about 1.33. The two early returns cover ranges entirely on one side of zero and also every case
// with v = 0, so the division never has a zero divisor.
float ParticleConfig::meanLifespan() const {
    // The mean of max(0, x) for x uniform in [lifespan - v, lifespan + v].
    const float v = std::abs(lifespanVariance);
    if (lifespan - v >= 0) return lifespan;
    if (lifespan + v <= 0) return 0;
    return (lifespan + v) * (lifespan + v) / (4 * v);
}

// An explicit rate wins; files cannot store a negative one, so a negative value here means that
// none was given. Otherwise the rate is the one that keeps maxParticles alive on average: 100
// particles living 2 seconds need 50 a second. With a mean life of zero the result is infinity,
// which callers must be ready for.
float ParticleConfig::emissionRate() const {
    if (emissionRateKey >= 0) return emissionRateKey;
    const float life = meanLifespan();
    // Tested before the lifespan so that a system without particles gives 0 and not infinity when
    // its lifespan is zero too.
    if (maxParticles == 0) return 0;
    return life > 0 ? maxParticles / life : std::numeric_limits<float>::infinity();
}

std::shared_ptr<const ParticleConfig> parseParticleConfig(std::string_view bytes,
                                                          std::string* error) noexcept {
    try {
        if (bytes.size() > kMaxFileBytes) return fail(error, "larger than 16 MiB");
        constexpr std::string_view kBinaryMagic = "bplist00";
        // substr shortens the range when there are fewer than eight bytes, so a tiny input simply
        // does not match and goes to the XML reader.
        if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic) return parseBinary(bytes, error);
        return parseXml(bytes, error);
    } catch (const std::exception& e) {
        // Out of memory, in practice; the caller only needs to know the file was not read.
        try {
            // Building this message can itself run out of memory, hence the inner try: an
            // exception leaving a noexcept function would end the program. In that case the caller
            // gets null and perhaps no message.
            return fail(error, std::string("cannot be read (") + e.what() + ")");
        } catch (...) {
            return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<const ParticleConfig> loadParticleConfig(const std::string& path,
                                                         std::string* error) {
    // Binary mode keeps line ends as they are, so the size measured below matches the number of
    // bytes read.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, format("cannot be read (%s)", std::strerror(errno)));
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) return fail(error, format("cannot be read (%s)", std::strerror(errno)));
    // Checked before the buffer is allocated, so an oversized file costs no memory; the test in
    // parseParticleConfig covers callers that bring their own bytes.
    if (static_cast<uint64_t>(size) > kMaxFileBytes) return fail(error, "larger than 16 MiB");
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    // A read that delivers fewer bytes than asked for sets the stream's fail state, so a file that
    // shrank in the meantime is reported and not parsed with zeros at its end.
    if (!in) return fail(error, format("cannot be read (%s)", std::strerror(errno)));
    return parseParticleConfig(bytes, error);
}

}  // namespace engine
