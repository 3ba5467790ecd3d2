#pragma once

#include "engine/headless/host.h"

// The self-playing demo: from the title screen it plays every level it knows through the
// same touches a child makes, back to the level map after each, and prints a progress line
// per level and a closing table on standard output. Returns 0 when every level completed.
int runAutoplay(engine::Host& host);
