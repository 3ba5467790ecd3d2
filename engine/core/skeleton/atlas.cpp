/*
 * Turns the text of an atlas into pages and named regions, one line at a time. A line without a
 * colon is a name, and one with a colon is a setting for the page or region named last; a blank
 * line makes the next name a page. parseAtlas carries this state in expectPage and region, and
 * builds the name index that Atlas::find searches once all lines are read. It stops at the first
 * bad line and puts its number and text into error.
 */
#include "engine/core/skeleton/atlas.h"

#include <charconv>
#include <cstdio>

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The carriage return matters for files with Windows line ends: parseAtlas splits at the line
    // feed, so it would otherwise stay at the end of each name.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Up to four comma-separated integers; returns how many were read, -1 on a bad one.
int readInts(std::string_view value, int (&out)[4]) {
    int n = 0;
    while (!value.empty() && n < 4) {
        const size_t comma = value.find(',');
        const std::string_view item = trim(value.substr(0, comma));
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), out[n]);
        // The number has to fill the whole item, so "12px" is refused instead of being read as 12,
        // and an empty item between two commas is refused too.
        if (ec != std::errc() || end != item.data() + item.size() || item.empty()) return -1;
        ++n;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return n;
}

constexpr int kLargestSide = 1 << 16;  // pages and regions are pictures, never bigger than this

}  // namespace

const AtlasRegion* Atlas::find(std::string_view name) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    // The pointer returned leads into regions and is lost when that vector grows.
    auto it = regionIndex.find(name);
    return it == regionIndex.end() ? nullptr : &regions[static_cast<size_t>(it->second)];
}

bool parseAtlas(std::string_view text, Atlas& out, std::string& error) {
    out = Atlas{};
    bool expectPage = true;  // at the start and after a blank line a page name comes
    AtlasRegion* region = nullptr;
    bool regionHasOrig = false;
    int lineNumber = 0;
    auto fail = [&](const char* what, std::string_view line) {
        char head[48];
        std::snprintf(head, sizeof head, "line %d: ", lineNumber);
        error = head;
        error += what;
        error += " (\"";
        error += line.substr(0, 60);
        error += "\")";
        return false;
    };
    // Runs when a region ends, since only then is it certain that no "orig" or "offsets" line
    // came. Such a region is untrimmed, so its packed size is also its original size.
    auto finishRegion = [&] {
        if (region && !regionHasOrig) {
            region->originalWidth = static_cast<float>(region->width);
            region->originalHeight = static_cast<float>(region->height);
        }
        region = nullptr;
    };
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view raw = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNumber;
        const std::string_view line = trim(raw);
        if (line.empty()) {
            finishRegion();
            expectPage = true;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            finishRegion();
            if (expectPage) {
                out.pages.emplace_back().file = line;
                expectPage = false;
            } else {
                if (out.pages.empty()) return fail("region before any page", line);
                // The pointer leads into the vector, which may move its elements at the next
                // emplace_back; finishRegion has dropped the previous pointer before this line is
                // reached.
                region = &out.regions.emplace_back();
                region->name = line;
                region->page = static_cast<int>(out.pages.size()) - 1;
                regionHasOrig = false;
            }
            continue;
        }
        if (out.pages.empty()) return fail("a setting before any page name", line);
        // A setting ends the wait for a page name as well. If one follows a blank line, it goes to
        // the last page, and the next name is a region of that page.
        expectPage = false;
        const std::string_view key = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        int v[4] = {0, 0, 0, 0};
        auto needInts = [&](int count) {
            // A bad item gives -1 and a short list gives less than count, so both fail here:
            // "size: 64" yields 1 where 2 are needed.
            const int n = readInts(value, v);
            if (n != count) return false;
            for (int i = 0; i < count; ++i)
                if (v[i] < -kLargestSide || v[i] > kLargestSide) return false;
            return true;
        };
        if (!region) {
            AtlasPage& page = out.pages.back();
            if (key == "size") {
                if (!needInts(2) || v[0] < 0 || v[1] < 0) return fail("bad page size", line);
                page.width = v[0], page.height = v[1];
            } else if (key == "pma") {
                page.premultiplied = value == "true";
            }
            continue;  // format, filter, repeat: the drawing decides those
        }
        // The older form says true or false, the newer one gives degrees. Only quarter turns pass,
        // and they are brought into 0 to 270: -90 becomes -90 + 360 = 270, and 450 becomes 90.
        if (key == "rotate") {
            if (value == "true")
                region->degrees = 90;
            else if (value == "false")
                region->degrees = 0;
            else if (!needInts(1) || v[0] % 90 != 0)
                return fail("bad rotation", line);
            else
                region->degrees = ((v[0] % 360) + 360) % 360;
        } else if (key == "xy") {
            if (!needInts(2)) return fail("bad xy", line);
            region->x = v[0], region->y = v[1];
        } else if (key == "size") {
            if (!needInts(2) || v[0] < 0 || v[1] < 0) return fail("bad size", line);
            region->width = v[0], region->height = v[1];
        } else if (key == "bounds") {
            if (!needInts(4) || v[2] < 0 || v[3] < 0) return fail("bad bounds", line);
            region->x = v[0], region->y = v[1], region->width = v[2], region->height = v[3];
        } else if (key == "orig") {
            if (!needInts(2) || v[0] < 0 || v[1] < 0) return fail("bad orig", line);
            region->originalWidth = static_cast<float>(v[0]);
            region->originalHeight = static_cast<float>(v[1]);
            regionHasOrig = true;
        } else if (key == "offset") {
            if (!needInts(2)) return fail("bad offset", line);
            region->offsetX = static_cast<float>(v[0]), region->offsetY = static_cast<float>(v[1]);
        } else if (key == "offsets") {
            // Offset and original size share this line: "2, 3, 40, 50" means offset 2, 3 within an
            // original of 40 x 50. The offset may be negative, the size may not.
            if (!needInts(4) || v[2] < 0 || v[3] < 0) return fail("bad offsets", line);
            region->offsetX = static_cast<float>(v[0]), region->offsetY = static_cast<float>(v[1]);
            region->originalWidth = static_cast<float>(v[2]);
            region->originalHeight = static_cast<float>(v[3]);
            regionHasOrig = true;
        } else if (key == "index") {
            if (!needInts(1)) return fail("bad index", line);
            region->index = v[0];
        }
        // split, pad and other settings do not change how the region is drawn here.
    }
    finishRegion();
    if (out.pages.empty()) {
        error = "no page";
        return false;
    }
    // emplace keeps an entry that is already there, so of two regions with one name the earlier is
    // found. A failed parse returns before this and leaves the index empty.
    for (size_t i = 0; i < out.regions.size(); ++i)
        out.regionIndex.emplace(out.regions[i].name, static_cast<int>(i));
    return true;
}

}  // namespace engine
