/*
 * Turns the bytes of a particle property list into a ParticleConfig that callers share read-only.
 * loadParticleConfig reads a file into memory and hands it to parseParticleConfig, which checks
 * the size, keeps exceptions from escaping and calls parse. There walkPlistDict passes each key to
 * applyKey, which stores flags and numbers through lookup tables and unpacks an embedded picture
 * by way of decodeBase64 and gunzip. Choices that depend on several keys, the blend factors and
 * the budget, wait until the walk is over. Problems travel upward as message strings, and parse
 * adds the key's name.
 */
#include "engine/core/particles/internal/particle_config.h"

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
#include <string_view>

#include "engine/core/particles/internal/particle_plist.h"
#include "engine/core/platform/art_budget.h"
#include "engine/core/platform/log.h"

namespace engine {
namespace {

// Stands for "no bound" in NumberKey; checkRange also compares against it to choose the wording of
// its message.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Larger counts are read and then cut to the budget.
constexpr int kMaxParticlesLimit = 1000000000;
// Far above any picture a particle uses; stops a damaged or hostile stream from eating memory.
constexpr size_t kMaxImageBytes = 64u << 20;
// A particle file is a few kilobytes plus its embedded picture.
constexpr size_t kMaxFileBytes = 16u << 20;
using Value = PlistValue;

// A numeric key: how to store it and which values make sense.
struct NumberKey {
    // Views a string literal, so the table owns no text and the name stays valid for the whole
    // run.
    std::string_view name;
    // A plain function pointer, which the captureless lambdas below convert to. It does no
    // checking of its own: applyKey calls it after checkRange, and the casts to int and to the
    // enums rely on that.
    void (*store)(ParticleConfig&, double);
    // Set for values that end up in an int, an enum or a sign test, so that a fraction is refused
    // instead of silently cut off.
    bool whole = false;
    double lo = -kInf;
    double hi = kInf;
};

// Leaves whole, lo and hi at their defaults, so checkRange accepts whatever number such a key
// holds.
#define GW_FLOAT_KEY(key, member)                                                  \
    NumberKey {                                                                    \
        key, [](ParticleConfig& c, double v) { c.member = static_cast<float>(v); } \
    }
// The bounds must fit in an int, because the range check is what keeps the cast from overflowing.
#define GW_INT_KEY(key, member, lo, hi)                                                        \
    NumberKey {                                                                                \
        key, [](ParticleConfig& c, double v) { c.member = static_cast<int>(v); }, true, lo, hi \
    }
// Joins string literals: the prefix "startColorVariance" yields "startColorVarianceRed" and its
// Green, Blue and Alpha siblings. It expands to four table entries, so it works just inside a
// list.
#define GW_COLOR_KEYS(prefix, member)                                             \
    GW_FLOAT_KEY(prefix "Red", member.r), GW_FLOAT_KEY(prefix "Green", member.g), \
        GW_FLOAT_KEY(prefix "Blue", member.b), GW_FLOAT_KEY(prefix "Alpha", member.a)

// Built on the first call and shared afterwards. Two spellings of a key, such as
// radialAccelVariance and radialAccelerationVariance, write the same member, so if a file has
// both, the one applied last wins. The lower bound of 0 on emissionRate matters as well: a
// negative value in emissionRateKey is the mark for "not given".
const auto& numberKeys() {
    static const auto keys = std::to_array<NumberKey>({
        {"emitterType",
         [](ParticleConfig& c, double v) {
             // The bounds 0 to 1 below match the enumerators; a new emitter type needs its upper
             // bound raised too.
             c.emitterType = static_cast<ParticleConfig::EmitterType>(static_cast<int>(v));
         },
         true, 0, 1},
        {"positionType",
         [](ParticleConfig& c, double v) {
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

// A null result is not an error: applyKey goes on to the texture keys and then ignores what it
// does not know. The pointer refers to the static table and stays valid.
const NumberKey* findNumberKey(std::string_view name) {
    for (const NumberKey& key : numberKeys()) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// Returns a view into the same characters, so the result must not outlive the text it came from.
// Text made up of nothing but blanks gives an empty view.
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
    // A value that already carries its number needs no text parsing.
    if (value.number) return value.number;
    std::string_view text = trimmed(value.text);
    // std::from_chars does not accept a leading plus sign, so "+5" has to become "5" first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    std::from_chars_result parsed{};
    if (value.kind == Value::Kind::Integer) {
        long long whole = 0;
        parsed = std::from_chars(text.data(), text.data() + text.size(), whole);
        number = static_cast<double>(whole);
    } else {
        parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    }
    // The parse must use up the whole text: "12abc" stops early and is refused, and so is "1.5" in
    // an integer element. The isfinite test is needed because from_chars reads "inf" and "nan" as
    // valid doubles.
    if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() ||
        !std::isfinite(number)) {
        // A string_view has no terminating zero, so the length is passed along with the pointer.
        problem = format("\"%.*s\" in %s is not a valid number",
                         static_cast<int>(trimmed(value.text).size()), trimmed(value.text).data(),
                         value.tag.c_str());
        return std::nullopt;
    }
    return number;
}

// Here an empty result means the value is fine and a string says what is wrong, the reverse of
// readNumber. For maxParticles, 1.5 fails the whole-number test and -1 falls outside the range.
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

// Collects six bits per digit and emits a byte whenever eight are ready. For "TWFu" the digits are
// 19, 22, 5 and 46: after two of them bits is 1238 with 12 bits pending, and 1238 >> 4 gives 77,
// "M"; the other two complete "a" and "n". Returns nullopt for a character outside the alphabet.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    static const auto kValues = [] {
        std::array<int8_t, 256> values{};
        // -1 marks characters that are not base64 digits; 0 would not do, since it is the value of
        // "A".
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
        // After the first "=" nothing but blanks and more "=" may follow. Padding itself is
        // optional and its length is not checked.
        if (value < 0 || padded) return std::nullopt;
        // Old bits fall off the top of the 32-bit word without harm, because at most 12 of the low
        // bits are still pending.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bitCount += 6;
        ++digits;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> bitCount));
        }
    }
    // Five digits, for example, make three bytes and leave six bits over. Two or three digits in
    // the last group are fine, and their spare bits are dropped.
    if (digits % 4 == 1) return std::nullopt;  // one lone digit cannot hold a byte
    return bytes;
}

// Grows the output chunk by chunk, because the unpacked size is not known beforehand. Success
// means reaching Z_STREAM_END; any other ending returns nullopt with the reason in problem, which
// the caller passes in empty.
std::optional<std::vector<uint8_t>> gunzip(const std::vector<uint8_t>& packed,
                                           std::string& problem) {
    z_stream stream{};
    // 32 + MAX_WBITS: a gzip or a zlib header, whichever the stream starts with.
    if (inflateInit2(&stream, 32 + MAX_WBITS) != Z_OK) {
        problem = "the decompressor could not start";
        return std::nullopt;
    }
    // zlib's input pointer may lack const, depending on how it was built; inflate does not write
    // to the input.
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::vector<uint8_t> out;
    int status = Z_OK;
    while (status == Z_OK) {
        // Tested before each growth, so a small input that expands enormously stops here. The
        // status is still Z_OK at this point, which the check after the loop treats as failure.
        if (out.size() >= kMaxImageBytes) {
            problem = "the picture is larger than 64 MiB";
            break;
        }
        size_t done = out.size();
        // Resizing may move the buffer, so next_out has to be set again from out.data() on every
        // round.
        out.resize(done + std::max<size_t>(packed.size() * 4, 4096));
        stream.next_out = out.data() + done;
        stream.avail_out = static_cast<uInt>(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        // Drops the part of the chunk that inflate left unfilled, so that out.size() is again the
        // count of real bytes.
        out.resize(out.size() - stream.avail_out);
        // Truncated input shows up one round late: inflate first returns Z_OK after using the last
        // bytes, then Z_BUF_ERROR when it can make no more progress.
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            problem = "the compressed data is cut short";
        } else if (status != Z_OK && status != Z_STREAM_END) {
            problem = std::string("not gzip or zlib data (") +
                      (stream.msg ? stream.msg : "unreadable") + ")";
        }
    }
    // Reached from every way out of the loop, the size limit included, so that zlib's internal
    // state is released.
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        if (problem.empty()) problem = "the compressed data is cut short";
        return std::nullopt;
    }
    return out;
}

// The bytes 0, 0, 1, 0 give 256. Each byte is widened to uint32_t before the shift, so a high top
// byte does not land in the sign bit of an int.
uint32_t readBigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

// A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and its type at
// offset 12, with the width at 16 and the height at 20; hence the minimum of 24 bytes. Other
// picture formats are not an error and leave the size fields as they were.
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
    // The upper limit is the largest int, which keeps the casts below in range.
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) return;
    config.textureWidth = static_cast<int>(width);
    config.textureHeight = static_cast<int>(height);
}

// Keys read as yes-or-no: a boolean or a number (non-zero is yes).
struct FlagKey {
    std::string_view name;
    // A pointer to member, so a new yes-or-no key needs just a row in kFlagKeys; applyKey writes
    // through it.
    bool ParticleConfig::*member;
};
constexpr FlagKey kFlagKeys[] = {
    {"rotationIsDir", &ParticleConfig::rotationIsDir},
};

// What the parse saw besides the config's fields.
struct ParseState {
    // Set once either blend factor has been stored; parse then disregards blendAdditive.
    bool sawBlendKey = false;
    // Held here instead of being applied at once, because a blend key may still come later in the
    // walk.
    bool blendAdditive = false;
};

// Stores one key's value; returns a message (without the key's name) when it cannot.
std::optional<std::string> applyKey(ParticleConfig& config, ParseState& state, std::string_view key,
                                    const Value& value) {
    const bool isBoolean = value.kind == Value::Kind::True || value.kind == Value::Kind::False;
    const bool isFlag =
        key == "blendAdditive" || std::any_of(std::begin(kFlagKeys), std::end(kFlagKeys),
                                              [&](const FlagKey& f) { return f.name == key; });
    if (isFlag) {
        bool on = value.kind == Value::Kind::True;
        if (!isBoolean) {
            std::string problem;
            auto number = readNumber(value, problem);
            // Replaces readNumber's own message, which would not mention that booleans are
            // accepted too.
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
        if (auto outOfRange = checkRange(*numberKey, *number)) return outOfRange;
        numberKey->store(config, *number);
        if (key == "blendFuncSource" || key == "blendFuncDestination") state.sawBlendKey = true;
        return std::nullopt;
    }
    bool isTextureName = key == "textureFileName";
    bool isTextureData = key == "textureImageData";
    if (!isTextureName && !isTextureData) return std::nullopt;  // keys the engine has no use for
    // Raw data skips the base64 step but goes through the same gunzip. Empty data counts as having
    // no picture.
    if (isTextureData && value.kind == Value::Kind::Data) {
        // A binary list may hold the compressed picture as raw data rather than base64.
        if (value.text.empty()) return std::nullopt;
        std::vector<uint8_t> packed(value.text.begin(), value.text.end());
        std::string problem;
        auto image = gunzip(packed, problem);
        if (!image) return problem;
        config.textureImageBytes = std::move(*image);
        // Must follow the assignment above, since it reads the header from
        // config.textureImageBytes.
        readEmbeddedPngSize(config);
        return std::nullopt;
    }
    if (value.kind != Value::Kind::String) return "expected a <string>, found " + value.tag;
    if (isTextureName) {
        config.textureFileName = std::string(value.text);
        return std::nullopt;
    }
    std::string_view encoded = trimmed(value.text);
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

// Cuts a system to the budget: sizes to the largest allowed (particles are clamped as they are
// born), then the count, so that the count times the square of the largest size a particle can
// reach stays within the pixels a system may cover in a frame.
void applyBudget(ParticleConfig& c) {
    using namespace art_budget;
    // The variance may be negative in the file, and its size is what counts for the largest
    // particle.
    auto reach = [](float size, float variance) {
        return static_cast<double>(size) + std::abs(static_cast<double>(variance));
    };
    double largest = reach(c.startSize, c.startSizeVariance);
    // The keep-start-size value is a marker, not a size; such particles end at a size already
    // counted.
    if (c.finishSize != ParticleConfig::kKeepStartSize)
        largest = std::max(largest, reach(c.finishSize, c.finishSizeVariance));
    std::string note;
    if (largest > kParticleSize) {
        note = format("particle sizes up to %g are over the limit of %g, drawn at most %g", largest,
                      static_cast<double>(kParticleSize), static_cast<double>(kParticleSize));
        // Capped before the area is worked out, because no particle is drawn larger than this. The
        // sizes in the config are left untouched.
        largest = kParticleSize;
    }
    // With an area of 1,000,000 and a largest size of 64, byArea is about 244.1 and the count may
    // be 244, if kParticles allows it. A largest size of zero or less would make the division
    // meaningless, so the plain count limit applies.
    const double byArea = largest > 0 ? kParticleAreaPerFrame / (largest * largest) : kParticles;
    // Clamped while still a double, since a tiny size gives a quotient too big for an int. The
    // lower bound of 1 lets even a system of huge particles show something.
    const int most = static_cast<int>(std::clamp(std::floor(byArea), 1.0, double{kParticles}));
    if (c.maxParticles > most) {
        if (!note.empty()) note += "; ";
        note += format(
            "maxParticles %d of size %g is over the budget of %d particles or %.0f "
            "square points a frame, cut to %d",
            c.maxParticles, largest, kParticles, kParticleAreaPerFrame, most);
        // Also lowers the rate that emissionRate derives when the file gives none.
        c.maxParticles = most;
    }
    c.budgetNote = std::move(note);
}

// Lets callers report and return in one statement; the message is dropped when error is null.
std::shared_ptr<const ParticleConfig> fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return nullptr;
}

std::shared_ptr<const ParticleConfig> parse(std::string_view bytes, std::string* error) {
    auto config = std::make_shared<ParticleConfig>();
    ParseState state;
    auto problem = walkPlistDict(
        bytes, [&](std::string_view key, const Value& value) -> std::optional<std::string> {
            if (auto wrong = applyKey(*config, state, key, value))
                return "key \"" + std::string(key) + "\": " + *wrong;
            return std::nullopt;
        });
    // The partly filled config is discarded, so a caller never sees half a file.
    if (problem) return fail(error, *problem);
    // The legacy switch only speaks when the file names no blend factors of its own.
    if (state.blendAdditive && !state.sawBlendKey) {
        config->blendFuncSource = ParticleConfig::kBlendSrcAlpha;
        config->blendFuncDestination = ParticleConfig::kBlendOne;
    }
    applyBudget(*config);
    return config;
}

}  // namespace

// When the range crosses zero, the integral of x from 0 to lifespan + v, divided by the width 2v,
// gives (lifespan + v)² / 4v. A lifespan of 1 with a variance of 3 gives 16 / 12, about 1.33, not
// 1. With v at zero one of the two early returns applies, so there is no division by zero.
float ParticleConfig::meanLifespan() const {
    // The mean of max(0, x) for x uniform in [lifespan - v, lifespan + v].
    const float v = std::abs(lifespanVariance);
    if (lifespan - v >= 0) return lifespan;
    if (lifespan + v <= 0) return 0;
    return (lifespan + v) * (lifespan + v) / (4 * v);
}

// A rate from the file wins, even when it is 0. Otherwise 100 particles with a mean life of 2
// seconds give 50 per second. The zero-count test comes before the division so that an empty
// system reports 0 and not infinity.
float ParticleConfig::emissionRate() const {
    if (emissionRateKey >= 0) return emissionRateKey;
    const float life = meanLifespan();
    if (maxParticles == 0) return 0;
    return life > 0 ? maxParticles / life : std::numeric_limits<float>::infinity();
}

std::shared_ptr<const ParticleConfig> parseParticleConfig(std::string_view bytes,
                                                          std::string* error) noexcept {
    // The function is noexcept, so an exception that got out would end the program.
    try {
        if (bytes.size() > kMaxFileBytes) return fail(error, "larger than 16 MiB");
        return parse(bytes, error);
    } catch (const std::exception& e) {
        // Out of memory, in practice; the caller only needs to know the file was not read.
        try {
            // Building the message allocates and can itself throw when memory is short, hence the
            // inner try; in that case the caller gets nullptr without a message.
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
    // Binary mode keeps newline translation from altering the bytes of a binary list or making the
    // size disagree with what is read.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, format("cannot be read (%s)", std::strerror(errno)));
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg reports failure as -1, which must be caught before the cast to unsigned turns it into
    // a huge size.
    if (size < 0) return fail(error, format("cannot be read (%s)", std::strerror(errno)));
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<uint64_t>(size) > kMaxFileBytes) return fail(error, "larger than 16 MiB");
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    if (!in) return fail(error, format("cannot be read (%s)", std::strerror(errno)));
    return parseParticleConfig(bytes, error);
}

}  // namespace engine
