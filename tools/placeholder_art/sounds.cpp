/*
 * Collects the .mp3 names quoted in a source tree and synthesises a WAV for a given name, with no
 * recorded audio involved. The name alone decides the result: words in it select one of four
 * generators, and a hash of it varies the pitch or the noise, except in the tune. Generators
 * return mono float samples at kRate, mostly by mixing notes into one buffer, and a last step
 * clips and packs them as 16-bit PCM. Nothing is kept between calls, so a name gives the same
 * sound whatever the order.
 */
#include "tools/placeholder_art/sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>

#include "tools/placeholder_art/words.h"

namespace placeholder {
namespace {

constexpr int kRate = 22050;

// FNV-1a; the multiplication is meant to wrap, which unsigned arithmetic defines.
uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The RIFF size is 36 + bytes because it counts the 44-byte header less its first 8 bytes.
// Multi-byte fields are little-endian, hence put16 and put32.
std::vector<uint8_t> wav(const std::vector<float>& samples) {
    std::vector<uint8_t> out;
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    for (char c : std::string("RIFF")) out.push_back(c);
    put32(out, 36 + bytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(c);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    for (char c : std::string("data")) out.push_back(c);
    put32(out, bytes);
    for (float s : samples) {
        // Overlapping notes can add up beyond 1, so clamping comes first to keep the value within
        // int16_t: 1.7 becomes 1.0, then 32000.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000));
        put16(out, static_cast<uint16_t>(v));
    }
    return out;
}

// A soft note: a sine with one overtone, quick attack and a gentle decay.
void addNote(std::vector<float>& out, float start, float seconds, float hz, float gain) {
    const size_t from = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(seconds * kRate);
    // Only ever grows the buffer, and samples are added below, so notes may overlap or be added in
    // any order.
    if (out.size() < from + count) out.resize(from + count, 0);
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Rises over 10 ms to avoid a click, and has decayed to about 5% (e^-3) when the note
        // ends, whatever its length.
        const float envelope = std::min(1.0f, t / 0.01f) * std::exp(-3.0f * t / seconds);
        const float phase = 2 * std::numbers::pi_v<float> * hz * t;
        out[from + i] += gain * envelope * (std::sin(phase) + 0.3f * std::sin(2 * phase));
    }
}

std::vector<float> tune() {
    // A pentatonic walk that returns to its start, so the loop joins without a bump.
    const float notes[] = {523.3f, 587.3f, 659.3f, 784.0f, 880.0f, 784.0f, 659.3f, 587.3f,
                           523.3f, 659.3f, 784.0f, 659.3f, 587.3f, 523.3f, 440.0f, 523.3f};
    std::vector<float> out(static_cast<size_t>(8.0f * kRate), 0);
    // Sixteen half-second steps fill the 8 seconds; the last note ends at 7.98, so the loop point
    // falls in silence.
    for (int i = 0; i < 16; ++i) addNote(out, i * 0.5f, 0.48f, notes[i], 0.35f);
    out.resize(static_cast<size_t>(8.0f * kRate));
    return out;
}

std::vector<float> chime(uint32_t hash) {
    std::vector<float> out;
    // Raises 440 Hz by 0 to 6 semitones: a remainder of 3 gives about 523 Hz. The next notes are
    // roughly a major third and a fifth above.
    const float root = 440.0f * std::pow(2.0f, static_cast<float>(hash % 7) / 12.0f);
    addNote(out, 0.0f, 0.25f, root, 0.4f);
    addNote(out, 0.12f, 0.25f, root * 1.26f, 0.4f);
    addNote(out, 0.24f, 0.45f, root * 1.5f, 0.45f);
    return out;
}

std::vector<float> hiss(uint32_t hash) {
    std::vector<float> out(static_cast<size_t>(0.8f * kRate));
    // Xorshift never leaves zero, so the low bit is set to guarantee a nonzero seed.
    uint32_t noise = hash | 1;
    float low = 0;
    const float smoothing = 0.15f + static_cast<float>(hash % 50) / 100.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        const float white = static_cast<float>(noise) / 2147483648.0f - 1.0f;
        // One-pole low-pass filter: a smaller smoothing value gives a duller hiss.
        low += smoothing * (white - low);
        const float t = static_cast<float>(i) / out.size();
        // Fades in and out over a twentieth of the length, 40 ms at each end.
        out[i] = 0.35f * low * std::min({1.0f, t * 20, (1 - t) * 20});
    }
    return out;
}

std::vector<float> blip(uint32_t hash) {
    std::vector<float> out;
    addNote(out, 0, 0.22f, 400.0f + static_cast<float>(hash % 600), 0.5f);
    return out;
}

}  // namespace

std::set<std::string> soundNamesIn(const std::string& sourceDir) {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    // Excludes backslashes, so a literal containing an escape does not match.
    const std::regex literal("\"([^\"\\\\\\n]*\\.mp3)\"");
    std::error_code ec;
    // A directory that cannot be opened yields an empty set; a later error ends the walk and keeps
    // the names found so far.
    for (auto it = fs::recursive_directory_iterator(sourceDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const auto ext = it->path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(it->path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator m(s.begin(), s.end(), literal), end; m != end; ++m) {
            const std::string name = (*m)[1];
            const auto percent = name.find("%d");
            if (percent == std::string::npos) {
                if (name.find('%') == std::string::npos && name != ".mp3") names.insert(name);
                continue;
            }
            // "pop_%d.mp3" yields pop_0.mp3 to pop_12.mp3; only the first %d is replaced.
            for (int i = 0; i <= 12; ++i)
                names.insert(name.substr(0, percent) + std::to_string(i) +
                             name.substr(percent + 2));
        }
    }
    return names;
}

std::vector<uint8_t> soundFor(const std::string& name) {
    const std::string n = lower(name);
    const uint32_t hash = hashOf(name);
    // The first match wins, so the order of these tests matters: "good_water.mp3" gets a chime,
    // not a hiss.
    if (hasAny(n, {"level screen", "music", "tital"})) return wav(tune());
    if (hasAny(n, {"perfect", "good", "well_done", "amzing", "excellent", "owsome"}))
        return wav(chime(hash));
    if (hasAny(n, {"spray", "shower", "water", "brush", "sweep", "rub", "clean", "aquarium", "wipe",
                   "tap"}) &&
        !hasAny(n, {"button"}))
        return wav(hiss(hash));
    return wav(blip(hash));
}

}  // namespace placeholder
