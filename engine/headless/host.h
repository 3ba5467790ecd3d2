#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/platform/application.h"
#include "engine/core/platform/frame_driver.h"
#include "engine/core/scene/geometry.h"

namespace engine {

// Command-line options shared by the headless runner and the window build.
struct HostOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string script;  // "-" for standard input
    bool trace = false;
    bool labels = false;  // draw picture names and boxes over the frames (the name overlay)
    std::string store;
    std::string writable;
    std::string record;  // write every touch, key and frame to this file, as a script
    std::vector<std::string> assets;
    std::optional<uint32_t> seed;
    Size frameSize{1024, 768};
    // The window's clock against real time (the headless runner runs as fast as it can).
    double speed = 1;
    // In a window, the player plays on once the script or the demo is done.
    bool handOver = false;
    std::vector<std::string> flags;  // other "--name" switches the game defines (--autoplay)
    bool hasFlag(const std::string& f) const;
};

// Parses argv; on a bad option returns nothing and sets `error`. `gameFlags` lists the extra
// switches the game accepts.
std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string& error,
                                            const std::vector<std::string>& gameFlags = {});
std::string hostUsage(const std::string& program);
// One line per option, for --help.
std::string hostOptionTable();
// The script must be a file (or "-"), asset folders folders, the writable folder one that can
// be made and written to; false with `error` set otherwise.
bool checkHostPaths(const HostOptions& options, std::string& error);

// Runs an application the way a device would, frame by frame, and lets a script or a
// program act as the player. Time is simulated: every frame is exactly `frameSeconds`.
class Host : public FrameDriver {
  public:
    explicit Host(HostOptions options);
    ~Host() override;

    // Sets up the engine's services from the options and starts the application.
    bool start(Application& app);
    const HostOptions& options() const { return options_; }

    // Advances whole frames (rounded to the nearest frame).
    void wait(double seconds);
    void frame() override;
    double frameSeconds() const override { return frameSeconds_; }

    // The player, in design points (origin bottom left).
    void touchDown(Vec2 p, int id = 0);
    void touchMove(Vec2 p, int id = 0);
    void touchUp(Vec2 p, int id = 0);
    // A point that is not finite is dropped: no real screen reports one.
    void tap(Vec2 p, int id = 0);
    void drag(Vec2 from, Vec2 to, int moves = 10, int id = 0);
    void backKey();
    void pause();
    void resume();
    void dump();
    bool screenshot(const std::string& path);

    // Runs script commands; returns the exit status (0 done, 2 script error).
    int runScript(std::istream& in, const std::string& name, bool interactive);
    // Runs one command line; false with `error` set when the line is bad.
    bool runCommand(const std::string& line, std::string& error);
    bool quitRequested() const override { return quit_; }

    // SIGINT and SIGTERM end the run after the current frame, with the trace flushed and the
    // store saved, instead of killing it on the spot. stopSignal() is the signal seen, or 0.
    static void catchStopSignals();
    static int stopSignal();

    // Called after every frame (the window build draws, presents and paces here).
    std::function<void()> afterFrame;

  private:
    HostOptions options_;
    Application* app_ = nullptr;
    double frameSeconds_ = 1.0 / 60;
    bool quit_ = false;
    std::ostream* traceOut_ = nullptr;
    // --record: the player's input as script lines, the frames between as waits.
    void record(const char* what, Vec2 p, int id);
    void recordLine(const std::string& line);
    std::unique_ptr<std::ostream> record_;
    long framesUnrecorded_ = 0;
};

// Writes the running scene's node tree to the trace (`node ...` lines, then `dump-end`).
void dumpScene();

}  // namespace engine
