#pragma once

// The parts of the JSON skeleton reader, each in its own file.
#include "engine/core/skeleton/internal/json_reader.h"
#include "engine/core/skeleton/skeleton_data.h"

namespace engine {

// The document's "animations" into `out.clips` and `out.animations` (bones, slots, skins and
// event names are read already). 4.x curves are absolute, 3.x ones on the unit square.
bool readAnimations(json_read::Reader& r, const nlohmann::json& doc, float scale, bool v4,
                    SkeletonData& out);

}  // namespace engine
