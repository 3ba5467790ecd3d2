#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One page of a text atlas: a picture file and how its pixels are stored.
struct AtlasPage {
    std::string file;
    int width = 0, height = 0;  // 0 when the atlas does not say (the picture's own size wins)
    bool premultiplied = false;
    std::string path;  // where the picture was found (filled by the loader, not the parser)
};

// A named rectangle of a page. `x`, `y` are the top-left pixel on the page; `width`, `height`
// the packed picture before any rotation; `degrees` how far it was turned (clockwise) to fit
// the page. Trimmed pictures keep their original size and the offset of the packed part from
// the original's bottom-left corner.
struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int degrees = 0;  // 0, 90, 180 or 270
    float offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
    int index = -1;
};

struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    std::map<std::string, int, std::less<>> regionIndex;  // the first region of each name
    const AtlasRegion* find(std::string_view name) const;
};

// Reads a text atlas in its older form (size, format, filter, repeat; per region rotate, xy,
// size, orig, offset, index) or its newer one (bounds, offsets, "rotate: 90", pma). Never
// throws: on failure returns false with `error` naming the line and what is wrong.
bool parseAtlas(std::string_view text, Atlas& out, std::string& error);

}  // namespace engine
