#include "engine/core/particle_config.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxParticlesLimit = 100000;
// Far above any picture a particle uses; stops a damaged or hostile stream from eating memory.
constexpr size_t kMaxImageBytes = 64u << 20;

// A numeric key: how to store it and which values make sense.
struct NumberKey {
    std::string_view name;
    void (*store)(ParticleConfig&, double);
    bool whole = false;
    double lo = -kInf;
    double hi = kInf;
};

#define GW_FLOAT_KEY(key, member)                                                  \
    NumberKey {                                                                    \
        key, [](ParticleConfig& c, double v) { c.member = static_cast<float>(v); } \
    }
#define GW_INT_KEY(key, member, lo, hi)                                                        \
    NumberKey {                                                                                \
        key, [](ParticleConfig& c, double v) { c.member = static_cast<int>(v); }, true, lo, hi \
    }
#define GW_COLOR_KEYS(prefix, member)                                             \
    GW_FLOAT_KEY(prefix "Red", member.r), GW_FLOAT_KEY(prefix "Green", member.g), \
        GW_FLOAT_KEY(prefix "Blue", member.b), GW_FLOAT_KEY(prefix "Alpha", member.a)

const auto& numberKeys() {
    static const auto keys = std::to_array<NumberKey>({
        {"emitterType",
         [](ParticleConfig& c, double v) {
             c.emitterType = static_cast<ParticleConfig::EmitterType>(static_cast<int>(v));
         },
         true, 0, 1},
        GW_INT_KEY("maxParticles", maxParticles, 0, kMaxParticlesLimit),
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

const NumberKey* findNumberKey(std::string_view name) {
    for (const NumberKey& key : numberKeys()) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// How an element looks in a message: <real>, <true/>.
std::string describe(const pugi::xml_node& element) {
    std::string name = element.name();
    if (name == "true" || name == "false") return "<" + name + "/>";
    return "<" + name + ">";
}

// The number in a <real> or <integer> element, or a message saying why there is none.
std::optional<double> readNumber(const pugi::xml_node& value, std::string& problem) {
    std::string_view kind = value.name();
    if (kind != "real" && kind != "integer") {
        problem = "expected a number (<real> or <integer>), found " + describe(value);
        return std::nullopt;
    }
    std::string_view text = trimmed(value.child_value());
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    std::from_chars_result parsed{};
    if (kind == "integer") {
        long long whole = 0;
        parsed = std::from_chars(text.data(), text.data() + text.size(), whole);
        number = static_cast<double>(whole);
    } else {
        parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    }
    if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() ||
        !std::isfinite(number)) {
        problem = "\"" + std::string(trimmed(value.child_value())) + "\" in " + describe(value) +
                  " is not a valid number";
        return std::nullopt;
    }
    return number;
}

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

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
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

std::optional<std::vector<uint8_t>> gunzip(const std::vector<uint8_t>& packed,
                                           std::string& problem) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        problem = "the decompressor could not start";
        return std::nullopt;
    }
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::vector<uint8_t> out;
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= kMaxImageBytes) {
            problem = "the picture is larger than 64 MiB";
            break;
        }
        size_t done = out.size();
        out.resize(done + std::max<size_t>(packed.size() * 4, 4096));
        stream.next_out = out.data() + done;
        stream.avail_out = static_cast<uInt>(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            problem = "the gzip data is cut short";
        } else if (status != Z_OK && status != Z_STREAM_END) {
            problem =
                std::string("not gzip data (") + (stream.msg ? stream.msg : "unreadable") + ")";
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        if (problem.empty()) problem = "the gzip data is cut short";
        return std::nullopt;
    }
    return out;
}

uint32_t readBigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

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

// Stores one key's value; returns a message (without the key's name) when it cannot.
std::optional<std::string> applyKey(ParticleConfig& config, std::string_view key,
                                    const pugi::xml_node& value) {
    if (const NumberKey* numberKey = findNumberKey(key)) {
        std::string problem;
        auto number = readNumber(value, problem);
        if (!number) return problem;
        if (auto outOfRange = checkRange(*numberKey, *number)) return outOfRange;
        numberKey->store(config, *number);
        return std::nullopt;
    }
    bool isTextureName = key == "textureFileName";
    bool isTextureData = key == "textureImageData";
    if (!isTextureName && !isTextureData) return std::nullopt;  // keys the engine has no use for
    if (std::string_view(value.name()) != "string") {
        return "expected a <string>, found " + describe(value);
    }
    if (isTextureName) {
        config.textureFileName = value.child_value();
        return std::nullopt;
    }
    std::string_view encoded = trimmed(value.child_value());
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

std::shared_ptr<const ParticleConfig> fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return nullptr;
}

}  // namespace

std::shared_ptr<const ParticleConfig> parseParticleConfig(const std::string& xmlText,
                                                          std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed) {
        return fail(error, format("not well-formed XML (%s at byte %lld)", parsed.description(),
                                  static_cast<long long>(parsed.offset)));
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) == "plist") {
        root =
            root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (!root) return fail(error, "the <plist> is empty, expected a <dict> in it");
    }
    if (std::string_view(root.name()) != "dict") {
        return fail(error, "the root is " + describe(root) + ", expected a <dict>");
    }

    auto config = std::make_shared<ParticleConfig>();
    for (pugi::xml_node keyNode = root.first_child(); keyNode; keyNode = keyNode.next_sibling()) {
        if (keyNode.type() != pugi::node_element) continue;
        if (std::string_view(keyNode.name()) != "key") {
            return fail(error, "expected a <key> in the dict, found " + describe(keyNode));
        }
        std::string key = keyNode.child_value();
        pugi::xml_node value = keyNode.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value || std::string_view(value.name()) == "key") {
            return fail(error, "key \"" + key + "\" has no value");
        }
        if (auto problem = applyKey(*config, key, value)) {
            return fail(error, "key \"" + key + "\": " + *problem);
        }
        keyNode = value;
    }
    return config;
}

std::shared_ptr<const ParticleConfig> loadParticleConfig(const std::string& path,
                                                         std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, format("cannot be read (%s)", std::strerror(errno)));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail(error, format("cannot be read (%s)", std::strerror(errno)));
    return parseParticleConfig(text.str(), error);
}

}  // namespace engine
