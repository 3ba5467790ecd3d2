#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/platform/application.h"
#include "engine/headless/host.h"

namespace engine {

// Whether a real window can be opened here. When not, `why` holds SDL's reason; when it can,
// SDL video stays started for runWindow.
bool windowSystemAvailable(std::string& why);

// The per-user folder SDL gives for the game's data (ending in '/'), made when missing; empty
// when there is none.
std::string userDataFolder();

// Runs the app in a window named "Glimmerwick" of options.frameSize (resizable), with sound,
// in real time at the director's frame interval (times options.speed), until the window is
// closed or the app ends. The runner's options work as in headless runs; a script's commands
// act on the real window (a `wait` runs real frames), and the run ends with the script, as a
// headless one does, unless options.handOver leaves the window to the player.
// With `--script -` the window waits for each line; its events queue up meanwhile and are
// handled by the next frame (tools/xvfb_smoke.sh drives a real window this way).
// `play`, when given, plays the game instead of a script (the self-playing demo) through the
// driver it is passed; the player's first key or click stops it and the player plays on.
// Returns the exit status: 0, 1 when the window or the app cannot start, 2 for a bad script,
// or what `play` returned when it played to its end.
// `firstFrameShown` is called once, right after the first frame is on screen (start-up
// benchmarks).
int runWindow(Application& app, const HostOptions& options,
              const std::function<void()>& firstFrameShown = {},
              const std::function<int(FrameDriver&)>& play = {});

// Frames the last runWindow ran, and the ones it showed: a window draws and shows a frame only
// when its picture can differ from the one on screen.
struct WindowCounts {
    uint64_t frames = 0, shown = 0;
};
WindowCounts lastWindowCounts();

}  // namespace engine
