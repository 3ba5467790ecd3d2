#pragma once

#include <cstdio>

namespace engine {
class FrameDriver;
}

// The self-playing demo: from the title screen it plays every level whose row of the level
// table has a demo, through the same touches a child makes, back to the level map after each,
// and prints a progress line per level and a closing table on standard output. Returns 0 when
// every level it played was completed. The lines go to `out` (none when it is null).
int runAutoplay(engine::FrameDriver& driver, std::FILE* out = stdout);
