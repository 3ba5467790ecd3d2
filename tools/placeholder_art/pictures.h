#pragma once

#include <string>

#include "tools/placeholder_art/canvas.h"
#include "tools/placeholder_art/label.h"

namespace placeholder {

// What a picture is for, guessed from its name and size; it decides the shape drawn.
enum class Role {
    Background,
    Button,
    Panel,
    Overlay,  // glass, fronts and tops of things that lie over other pictures
    Furniture,
    Tool,
    Dirt,
    Hint,
    Character,
    Title,
    Plate,
    Bubble,
    Icon,  // a level's picture on the map
    Shadow,
    Web,
    Waste,
};

Role roleOf(const std::string& name, int width, int height);
// The colour of the screen the picture belongs to (by its prefix, such as "AC_").
Color screenColor(const std::string& name);

// A placeholder for the picture `name` of width x height pixels: its role's shape in its
// screen's colour, with the name written small on it.
Canvas drawPicture(const std::string& name, int width, int height, Labeller& labeller);

}  // namespace placeholder
