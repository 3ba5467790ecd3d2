#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene/node.h"

namespace engine {

// An RGBA picture, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

bool savePng(const Image& image, const std::string& path);

// What is on screen this frame: scenes with the opacity they are drawn at (cross-fades draw
// two), then a black cover of the given opacity over everything (fades).
struct FrameLayout {
    struct Part {
        Node* root = nullptr;
        float opacity = 1.0f;
    };
    // At most two scenes are on screen; a fixed list keeps the frame free of heap work.
    class Parts {
      public:
        void push_back(Part p) {
            if (count_ < kMax) items_[count_++] = p;
        }
        size_t size() const { return count_; }
        const Part& operator[](size_t i) const { return items_[i]; }
        const Part* begin() const { return items_; }
        const Part* end() const { return items_ + count_; }

      private:
        static constexpr size_t kMax = 2;
        Part items_[kMax];
        size_t count_ = 0;
    };
    Parts parts;
    float blackCover = 0.0f;
};

// A back end that can draw. The headless build has none unless it uses a software renderer.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void drawFrame(const FrameLayout& frame) = 0;
    // Draws `root` (a scene or any node, with its world transform) over a transparent
    // picture of width x height design points and appends into `out`.
    virtual bool drawInto(Node* root, Image& out) = 0;
    // The last frame drawn by drawFrame.
    virtual bool readFrame(Image& out) = 0;
    // Something outside the frame loop (input, going to the background) is about to change
    // the scene: a renderer that draws only on demand draws the frame it owes now, so that
    // readFrame still shows the frame as it was at its end.
    virtual void settle() {}
};

// Off-screen target of the window size: draw nodes into it, then save it as a PNG.
class RenderTexture : public Ref {
  public:
    static RenderTexture* create(int width, int height);
    void begin();
    // Draws the node now (with whatever is visible at this moment).
    void visit(Node* node);
    void end();
    // Saves into the writable folder; calls back with the full path when written. Returns
    // false (and logs) when there is nothing to save or the file cannot be written.
    bool saveToFile(const std::string& fileName,
                    std::function<void(const std::string& path)> written = {});
    const Image& image() const { return image_; }

  private:
    RenderTexture() = default;
    Image image_;
    bool drawn_ = false;
};

}  // namespace engine
