#pragma once

#include <string>

#include "tools/placeholder_art/canvas.h"

namespace placeholder {

// A placeholder for the picture `name` of width x height pixels: a drawing of the thing it
// stands for, chosen from the catalogue by the name (no writing on it). The same name and
// size always give the same pixels.
Canvas drawPicture(const std::string& name, int width, int height);

}  // namespace placeholder
