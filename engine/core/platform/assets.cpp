/*
 * Resolves asset names to files and picture sizes, and reads sizes from PNG headers. Search
 * folders and manifest entries are set up first; pictureSize then tries a checked file, the
 * manifest and the fallback in that order, and caches the outcome. Changes to the folders or
 * manifest drop the cached answers they could affect. The two PNG readers at the end work on their
 * own and touch none of the shared state.
 */
#include "engine/core/platform/assets.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/platform/asset_uses.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/picture_header.h"
#include "engine/core/platform/shown_text.h"

namespace engine {
namespace {

// Each byte is widened to unsigned 32 bits before shifting, so a high first byte cannot run into
// the sign bit of int. Bytes 00 00 04 00 give 4 * 256 = 1024.
uint32_t readBigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

// Parses a positive number that fills `text` exactly.
std::optional<float> parseDimension(std::string_view text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so comparing the end pointer refuses
    // "64px". It also accepts "inf" and "nan", which the isfinite test keeps out of layout sizes.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        !(value > 0)) {
        return std::nullopt;
    }
    return value;
}

struct ManifestEntry {
    std::string name;
    Size size;
};

// `WIDTH HEIGHT NAME`: the name is everything after the single space that follows HEIGHT.
std::optional<ManifestEntry> parseManifestLine(std::string_view line) {
    // For "64 32 my pic.png", widthEnd is 2, heightStart 3 and heightEnd 5, so the name starts at
    // 6 and keeps its inner space. Extra spaces between the numbers are skipped, but extra ones
    // after the height become part of the name. A line that starts with a space has an empty width
    // and is refused.
    size_t widthEnd = line.find(' ');
    if (widthEnd == std::string_view::npos) return std::nullopt;
    size_t heightStart = line.find_first_not_of(' ', widthEnd);
    if (heightStart == std::string_view::npos) return std::nullopt;
    size_t heightEnd = line.find(' ', heightStart);
    if (heightEnd == std::string_view::npos || heightEnd + 1 >= line.size()) return std::nullopt;

    auto width = parseDimension(line.substr(0, widthEnd));
    auto height = parseDimension(line.substr(heightStart, heightEnd - heightStart));
    if (!width || !height) return std::nullopt;
    return ManifestEntry{std::string(line.substr(heightEnd + 1)), Size{*width, *height}};
}

}  // namespace

Assets& Assets::instance() {
    static Assets assets;
    return assets;
}

void Assets::addSearchPath(const std::string& dir) {
    searchPaths_.push_back(dir);
    cache_.clear();  // a picture that was missing may live in the new folder
}

bool Assets::loadManifest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("manifest \"%s\" could not be read (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    loadManifestText(text.str(), path);
    return true;
}

void Assets::loadManifestText(const std::string& text, const std::string& path) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes only the newline, so with CRLF line ends the carriage return would
        // otherwise become the last character of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // Blank lines and comments, indented ones included, are passed over silently, yet still
        // advance the line number used in messages.
        if (first == std::string::npos || line[first] == '#') continue;
        if (auto entry = parseManifestLine(line)) {
            setManifestSize(entry->name, entry->size);
        } else {
            log("manifest \"%s\" line %d: expected \"WIDTH HEIGHT NAME\", skipped: %s",
                path.c_str(), number, shownToken(line).c_str());
        }
    }
}

void Assets::setManifestSize(const std::string& name, Size size) {
    manifest_[name] = size;
    // The cached size may have come from the old entry or the fallback. When a name is listed
    // twice, the later line wins.
    cache_.erase(name);
}

std::optional<Size> Assets::manifestSize(const std::string& name) const {
    auto it = manifest_.find(name);
    if (it == manifest_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> Assets::findFile(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + "/" + name;
        // With an error code, a path that cannot be examined counts as not found and the search
        // goes on; the overload without one would throw.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

Size Assets::pictureSize(const std::string& name) {
    // Noted before the cache lookup, so repeated requests are recorded too.
    AssetUses::note(AssetUseKind::Picture, name);
    if (auto cached = cache_.find(name); cached != cache_.end()) return cached->second;

    // The header's size only when the picture could be decoded: a damaged or oversized file
    // is drawn (or not) at the size of the placeholder for its role, never at its claim.
    std::optional<Size> size;
    std::string refusal;
    if (auto file = findFile(name)) {
        const PictureFileCheck check = checkPictureFile(*file);
        if (check.refusal.empty())
            size = Size{static_cast<float>(check.header->width),
                        static_cast<float>(check.header->height)};
        else
            refusal = check.refusal;
    }
    // Remembered before the substitutes fill in size, since afterwards a real size could not be
    // told from a placeholder.
    const bool fromFile = size.has_value();
    if (!size) size = manifestSize(name);
    if (!size) size = kFallbackSize;
    // The insert succeeds once per name, which keeps the log to one message even after the cache
    // is cleared. A picture with no file but with a manifest entry logs nothing.
    if (!fromFile && warned_.insert(name).second) {
        if (!refusal.empty())
            log("picture \"%s\": %s; drawn at its placeholder size %gx%g", name.c_str(),
                refusal.c_str(), static_cast<double>(size->width),
                static_cast<double>(size->height));
        else if (!manifestSize(name))
            log("missing picture \"%s\", drawn at %gx%g", name.c_str(),
                static_cast<double>(size->width), static_cast<double>(size->height));
    }
    // Substitute sizes are cached as well, so a file that appears later in a known folder goes
    // unnoticed until addSearchPath, setManifestSize for this name or reset drops the entry.
    cache_[name] = *size;
    return *size;
}

void Assets::reset() {
    searchPaths_.clear();
    manifest_.clear();
    cache_.clear();
    warned_.clear();
}

std::optional<Size> readPngSize(const std::string& path) {
    char header[24];
    std::ifstream in(path, std::ios::binary);
    // A file shorter than 24 bytes fails the read and yields nothing.
    if (!in.read(header, sizeof header)) return std::nullopt;
    return readPngSizeFromBytes(std::string_view(header, sizeof header));
}

std::optional<Size> readPngSizeFromBytes(std::string_view bytes) {
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1A, '\n'};
    // Signature, then the IHDR chunk's length, type, width and height.
    std::array<unsigned char, 24> header{};
    // Checked before the copy, which would otherwise read past the end of a short view.
    if (bytes.size() < header.size()) return std::nullopt;
    std::memcpy(header.data(), bytes.data(), header.size());

    if (std::memcmp(header.data(), kSignature.data(), kSignature.size()) != 0) return std::nullopt;
    // IHDR must be the first chunk, and its data is 13 bytes long: 4 for the width, 4 for the
    // height and 5 single-byte fields.
    if (readBigEndian32(&header[8]) != 13 || std::memcmp(&header[12], "IHDR", 4) != 0) {
        return std::nullopt;
    }
    uint32_t width = readBigEndian32(&header[16]);
    uint32_t height = readBigEndian32(&header[20]);
    // PNG limits both to 1..2^31-1; anything else is a damaged header.
    constexpr uint32_t kMaxDimension = 0x7FFFFFFFu;
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) {
        return std::nullopt;
    }
    // A float holds whole numbers exactly up to 16777216; larger dimensions may be rounded.
    return Size{static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace engine
