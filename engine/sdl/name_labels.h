#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/render.h"

namespace engine {

// One name the overlay drew: the node's picture name, its box on the target and where the
// name's tag went (pixels, origin top left).
struct DrawnLabel {
    std::string name;
    SDL_Rect box;
    SDL_Rect tag;
};

// Draws the name overlay over a frame: every visible node with a picture that shows (opacity
// above 0, its box on the target) gets its box outlined and its picture name on a dark tag in
// the box's top-left corner, or lower down its left edge where an earlier tag took the corner,
// always on the target. Outlines go first, then the names, so that no outline crosses a name.
// Names are written in the DejaVu font (SDL_ttf); without it the boxes are drawn alone and one
// log line says so.
class NameLabels {
  public:
    explicit NameLabels(SDL_Renderer* renderer);
    ~NameLabels();
    NameLabels(const NameLabels&) = delete;
    NameLabels& operator=(const NameLabels&) = delete;

    void draw(const FrameLayout& frame, const Affine& designToPixels, int width, int height);
    // What the last draw drew, in drawing order.
    const std::vector<DrawnLabel>& drawn() const { return drawn_; }

  private:
    void walk(Node* node, const Affine& parentToPixels, int width, int height);
    void collect(const std::string& name, const SDL_Rect& box, int width, int height);
    SDL_Rect placeTag(const SDL_Rect& box, int w, int h, int width, int height,
                      const std::vector<SDL_Rect>& placed) const;
    void drawCollected(int width, int height);
    SDL_Texture* tagFor(const std::string& name, int& w, int& h);

    SDL_Renderer* renderer_;
    TTF_Font* font_ = nullptr;
    bool ttfStarted_ = false;
    std::unordered_map<std::string, SDL_Texture*> tags_;  // rendered names, kept while shown
    std::vector<DrawnLabel> drawn_;
    std::vector<SDL_Rect> placedTags_;
};

// The DejaVu font file the overlay writes with: $GW_LABEL_FONT when it names a file, else the
// first DejaVu Sans found in the usual font folders; empty when there is none.
std::string findLabelFont();

}  // namespace engine
