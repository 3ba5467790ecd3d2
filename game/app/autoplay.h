#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace engine {
class FrameDriver;
}

// The self-playing demo: from the title screen it plays every level whose row of the level
// table has a demo, through the same touches a child makes, back to the level map after each,
// and prints a progress line per level and a closing table on standard output. Returns 0 when
// every level it played was completed. The lines go to `out` (none when it is null).
// `completed`, when given, is told as each level is completed, or each pass of a level played
// more than once: "level-INDEX", or "level-INDEX-PASS" ("level-4-machine", "level-4-hand").
int runAutoplay(engine::FrameDriver& driver, std::FILE* out = stdout,
                const std::function<void(const std::string&)>& completed = {});
