#pragma once

#include <map>
#include <string>

#include "tools/placeholder_art/canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace placeholder {

// Writes a picture's name on it, small, dark with a light outline so it reads on any colour.
// Without a usable font file nothing is written (the shapes alone still tell pictures apart).
class Labeller {
  public:
    explicit Labeller(const std::string& fontFile);
    ~Labeller();
    Labeller(const Labeller&) = delete;
    Labeller& operator=(const Labeller&) = delete;
    bool ready() const { return ready_; }
    // Centred on (cx, cy), at most `maxSize` pixels high, shrunk to fit `maxWidth` if it can.
    void write(Canvas& canvas, const std::string& text, float cx, float cy, int maxSize,
               float maxWidth);

  private:
    TTF_Font* font(int size);
    std::string fontFile_;
    bool ready_ = false;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace placeholder
