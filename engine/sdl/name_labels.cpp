/*
 * Outlines the nodes of a frame that have a picture and writes the picture names beside them.
 * draw() empties the list of the last frame, walks each part of the layout to collect boxes in
 * pixels, and leaves the drawing to drawCollected(), which also fills in where each tag went.
 * Names are rendered to textures once and kept in `tags_` across frames. The renderer is borrowed
 * and must outlive this object, as those textures belong to it.
 */
#include "engine/sdl/name_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/platform/log.h"

namespace engine {
namespace {

constexpr int kFontPoints = 11;
constexpr int kTagPadding = 2;
constexpr SDL_Color kBoxColour{255, 60, 200, 255};
constexpr SDL_Color kTagColour{0, 0, 0, 190};
constexpr SDL_Color kTextColour{255, 255, 255, 255};

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code form makes a path that cannot be examined count as no file, where the other
    // form would throw.
    return std::filesystem::is_regular_file(p, ec);
}

// The box of `r` (in the parent's coordinates) on the target, whole pixels.
SDL_Rect pixelBox(const Affine& parentToPixels, const Rect& r) {
    const Rect p = parentToPixels.applyToRect(r);
    float x0 = p.minX(), y0 = p.minY(), x1 = p.maxX(), y1 = p.maxY();
    // One NaN among the four makes the sum NaN. The empty box returned meets no target, so
    // collect() drops it.
    if (std::isnan(x0 + y0 + x1 + y1)) return {0, 0, 0, 0};
    // Far-off boxes (the parked point) are cut down before they become ints.
    constexpr float kFar = 1e6f;
    x0 = std::clamp(x0, -kFar, kFar), x1 = std::clamp(x1, -kFar, kFar);
    y0 = std::clamp(y0, -kFar, kFar), y1 = std::clamp(y1, -kFar, kFar);
    // Rounding outwards takes in each pixel the box touches: 10.2 to 14.5 gives left 10 and width
    // 5. The minimum of 1 keeps a box without width or height visible.
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    return {left, top, std::max(1, static_cast<int>(std::ceil(x1)) - left),
            std::max(1, static_cast<int>(std::ceil(y1)) - top)};
}

}  // namespace

std::string findLabelFont() {
    namespace fs = std::filesystem;
    // A variable that is unset, empty or names no file falls through to the search.
    if (const char* env = std::getenv("GW_LABEL_FONT"); env && *env && isFile(env)) return env;
    static const char* const kKnown[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
    for (const char* path : kKnown)
        if (isFile(path)) return path;
    // Elsewhere under the font folders: DejaVu Sans first, any other DejaVu face after.
    std::string other;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::error_code ec;
        // A missing root or an error on the way sets `ec` and ends this root's search; the next
        // root is still tried.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string file = it->path().filename().string();
            if (file == "DejaVuSans.ttf") return it->path().string();
            // The first other DejaVu face is only remembered, since DejaVuSans.ttf may still turn
            // up later, under the second root too.
            if (other.empty() && file.rfind("DejaVu", 0) == 0 && it->path().extension() == ".ttf")
                other = it->path().string();
        }
    }
    return other;
}

NameLabels::NameLabels(SDL_Renderer* renderer) : renderer_(renderer) {
    const std::string path = findLabelFont();
    if (!path.empty() && (TTF_WasInit() || TTF_Init() == 0)) {
        ttfStarted_ = true;
        font_ = TTF_OpenFont(path.c_str(), kFontPoints);
    }
    if (!font_)
        log("name overlay: no DejaVu font%s%s; boxes are drawn without names",
            path.empty() ? " found" : " readable at ", path.c_str());
}

NameLabels::~NameLabels() {
    for (auto& [name, texture] : tags_) SDL_DestroyTexture(texture);
    if (font_) TTF_CloseFont(font_);
    if (ttfStarted_) TTF_Quit();
}

SDL_Texture* NameLabels::tagFor(const std::string& name, int& w, int& h) {
    SDL_Texture* texture = nullptr;
    if (auto it = tags_.find(name); it != tags_.end()) {
        texture = it->second;
    } else {
        if (SDL_Surface* text = TTF_RenderUTF8_Blended(font_, name.c_str(), kTextColour)) {
            texture = SDL_CreateTextureFromSurface(renderer_, text);
            SDL_FreeSurface(text);
        }
        // A name that could not be rendered is stored as null, so it is not tried again on each
        // frame.
        tags_[name] = texture;
    }
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return nullptr;
    return texture;
}

void NameLabels::collect(const std::string& name, const SDL_Rect& box, int width, int height) {
    const SDL_Rect target{0, 0, width, height};
    SDL_Rect shown;
    // Keeps just the part on the target: a box from -20 to 30 across becomes 0 to 30, so its
    // outline closes at the edge and its tag starts in view.
    if (SDL_IntersectRect(&box, &target, &shown)) drawn_.push_back({name, shown, {}});
}

// Each name's tag goes in its box's top-left corner, or lower down the box's left edge where
// that corner is taken by an earlier tag; always inside the target.
SDL_Rect NameLabels::placeTag(const SDL_Rect& box, int w, int h, int width, int height,
                              const std::vector<SDL_Rect>& placed) const {
    auto fits = [&](const SDL_Rect& r) {
        return std::none_of(placed.begin(), placed.end(),
                            [&](const SDL_Rect& p) { return SDL_HasIntersection(&p, &r); });
    };
    SDL_Rect tag{box.x, box.y, w, h};
    // Steps down by whole tag heights while the tag still ends inside the box: a box at 100, 40
    // high, with a tag of 13 tries 100, 113 and 126. If none is free, or the box is lower than the
    // tag, the corner is used despite any overlap.
    for (int y = box.y; y + h <= box.y + box.h; y += h) {
        const SDL_Rect candidate{box.x, y, w, h};
        if (fits(candidate)) {
            tag = candidate;
            break;
        }
    }
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow; a
    // tag wider than the target starts at 0.
    tag.x = std::clamp(tag.x, 0, std::max(0, width - tag.w));
    tag.y = std::clamp(tag.y, 0, std::max(0, height - tag.h));
    return tag;
}

void NameLabels::drawCollected(int width, int height) {
    // All outlines first, so that no outline crosses a name.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBoxColour.r, kBoxColour.g, kBoxColour.b, kBoxColour.a);
    for (const DrawnLabel& label : drawn_) SDL_RenderDrawRect(renderer_, &label.box);

    // A member, so that its memory is reused from frame to frame.
    std::vector<SDL_Rect>& placed = placedTags_;
    placed.clear();
    for (DrawnLabel& label : drawn_) {
        int textW = 0, textH = kFontPoints;
        SDL_Texture* text = font_ ? tagFor(label.name, textW, textH) : nullptr;
        // The padding counts on both sides: a text 40 wide gets a tag of 44. Without a text the
        // label still gets a position, but its tag is not drawn and takes no room from later ones.
        label.tag = placeTag(label.box, textW + 2 * kTagPadding, textH, width, height, placed);
        if (!text) continue;
        placed.push_back(label.tag);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, kTagColour.r, kTagColour.g, kTagColour.b, kTagColour.a);
        SDL_RenderFillRect(renderer_, &label.tag);
        const SDL_Rect at{label.tag.x + kTagPadding, label.tag.y, textW, textH};
        SDL_SetTextureBlendMode(text, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, text, nullptr, &at);
    }
}

// The same order as the frame's drawing; an invisible node hides its subtree.
void NameLabels::walk(Node* node, const Affine& parentToPixels, int width, int height) {
    if (!node->isVisible()) return;
    const Affine m = parentToPixels * node->nodeToParentTransform();
    const auto& kids = node->getChildren();
    size_t i = 0;
    // Children with a negative z order lie behind their parent. The split relies on the children
    // being sorted by z order, as the loop stops at the first that is not negative.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], m, width, height);
    // Opacity 0 leaves out this node alone; its children are still walked.
    if (node->getOpacity() > 0) {
        const std::string name = node->picture();
        // The bounding box is in the parent's coordinates, so it takes the parent's mapping and
        // not `m`, which already includes the node's own transform.
        if (!name.empty())
            collect(name, pixelBox(parentToPixels, node->getBoundingBox()), width, height);
    }
    for (; i < kids.size(); ++i) walk(kids[i], m, width, height);
}

void NameLabels::draw(const FrameLayout& frame, const Affine& designToPixels, int width,
                      int height) {
    drawn_.clear();
    for (const auto& part : frame.parts) {
        if (!part.root || part.opacity <= 0) continue;
        Affine parent = designToPixels;
        // A part's root may sit deep in a tree, and walk() applies only the root's own transform,
        // so those of its ancestors are put in here.
        if (const Node* p = part.root->getParent()) parent = parent * p->nodeToWorldTransform();
        walk(part.root, parent, width, height);
    }
    drawCollected(width, height);
}

}  // namespace engine
