/*
 * Turns the command line into HostOptions and checks the paths it names. parseHostOptions looks at
 * the text alone and stops at the first bad option; checkHostPaths takes the result and touches
 * the disk, even creating the writable folder. Both report a failure through the error string,
 * which holds a message for the user. The usage line and option table are fixed text kept apart
 * from the parser, so a new option has to be added in all three places.
 */
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/headless/host.h"
#include "engine/headless/script_text.h"

namespace engine {

bool HostOptions::hasFlag(const std::string& f) const {
    return std::find(flags.begin(), flags.end(), f) != flags.end();
}

std::string hostUsage(const std::string& program) {
    return "usage: " + program +
           " [--headless] [--script FILE|-] [--trace] [--store FILE] [--writable DIR]"
           " [--assets DIR]... [--record FILE] [--seed N] [--frame-size WxH] [--labels]"
           " [--speed FACTOR] [--hand-over]";
}

std::string hostOptionTable() {
    return "  --headless        no window, no audio device; simulated 1/60 s frames, as fast as "
           "possible\n"
           "  --script FILE|-   commands to run (- for standard input, as they arrive)\n"
           "  --trace           print the trace of observable events on standard output\n"
           "  --store FILE      the key-value store file\n"
           "  --writable DIR    the writable folder (the share screenshot goes there)\n"
           "  --assets DIR      a folder of real asset files, searched before the placeholders; "
           "may repeat\n"
           "  --record FILE     write the player's input, frame by frame, as a script to FILE\n"
           "  --seed N          seed of the one random source (0 to 4294967295)\n"
           "  --frame-size WxH  the window's frame size in pixels (default 1024x768)\n"
           "  --speed FACTOR    a window runs FACTOR times real time (0.1 to 1000, default 1)\n"
           "  --hand-over       in a window, the player plays on after the script or the demo\n"
           "  --labels          draw each visible picture's name and box over the frames\n"
           "  -h, --help        print this and exit\n"
           "  --version         print the version and exit\n";
}

bool checkHostPaths(const HostOptions& o, std::string& error) {
    namespace fs = std::filesystem;
    // The overloads taking an error code return false on failure instead of throwing, so a path
    // that can't be examined doesn't end in an exception here.
    std::error_code ec;
    if (!o.script.empty() && o.script != "-") {
        if (!fs::exists(o.script, ec)) {
            error = "cannot read script '" + shownText(o.script) + "': no such file";
            return false;
        }
        if (fs::is_directory(o.script, ec)) {
            error = "cannot read script '" + shownText(o.script) + "': it is a folder";
            return false;
        }
    }
    for (const std::string& dir : o.assets) {
        if (!fs::is_directory(dir, ec)) {
            error = "--assets '" + dir + "' is not a folder";
            return false;
        }
    }
    if (!o.writable.empty()) {
        // Checked ahead of creation so that an existing plain file gets its own message.
        if (fs::exists(o.writable, ec) && !fs::is_directory(o.writable, ec)) {
            error = "--writable '" + o.writable + "' is not a folder";
            return false;
        }
        fs::create_directories(o.writable, ec);
        // Creating a folder that already exists is no error, so permissions need their own test:
        // write permission to add entries and search permission to reach them.
        if (ec || ::access(o.writable.c_str(), W_OK | X_OK) != 0) {
            error = "--writable '" + o.writable + "' cannot be written to";
            return false;
        }
    }
    return true;
}

namespace {
// Accepts the string whole or not at all. "12px" stops at the p, short of the end; "-1", "+1" and
// " 1" have no digit where one is expected; 4294967296 is one past the largest value and gives a
// range error.
bool parseUnsigned(const std::string& s, uint32_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string& error,
                                            const std::vector<std::string>& gameFlags) {
    HostOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as this option's value and moves i past it, so the loop doesn't
        // read it as an option. The next argument is taken whatever it looks like: "--script
        // --trace" names a script called --trace.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line is still reported.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--labels") {
            o.labels = true;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--store") {
            if (!value(o.store)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--writable") {
            if (!value(o.writable)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            // Folders add up in the order given, while repeating another option that takes a value
            // keeps the last one.
            o.assets.push_back(v);
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            uint32_t seed;
            if (!parseUnsigned(v, seed)) {
                error = "--seed takes a whole number from 0 to 4294967295, not " + shownToken(v);
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--hand-over") {
            o.handOver = true;
        } else if (a == "--speed") {
            if (!value(v)) return std::nullopt;
            double speed = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), speed);
            // from_chars also reads "nan", which fails both comparisons; writing the range as a
            // negated "inside" test turns it down, where testing for "outside" would let it
            // through.
            if (ec != std::errc() || p != v.data() + v.size() || !(speed >= 0.1 && speed <= 1000)) {
                error = "--speed takes a factor from 0.1 to 1000, not " + shownToken(v);
                return std::nullopt;
            }
            o.speed = speed;
        } else if (a == "--frame-size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            uint32_t w = 0, h = 0;
            // "1024x768" is split at the first x into 1024 and 768. A second x stays in the height
            // part and fails to parse there. Each side must be from 1 to 16384, whole numbers that
            // a float holds exactly.
            if (x == std::string::npos || !parseUnsigned(v.substr(0, x), w) ||
                !parseUnsigned(v.substr(x + 1), h) || w == 0 || h == 0 || w > 16384 || h > 16384) {
                error = "--frame-size takes WIDTHxHEIGHT in pixels (such as 1024x768), not " +
                        shownToken(v);
                return std::nullopt;
            }
            o.frameSize = {static_cast<float>(w), static_cast<float>(h)};
        } else if (std::find(gameFlags.begin(), gameFlags.end(), a) != gameFlags.end()) {
            o.flags.push_back(a);
        } else {
            error = "unknown option " + shownToken(a);
            return std::nullopt;
        }
    }
    // Checked after the loop so that the order of the two options doesn't matter.
    if (o.headless && o.handOver) {
        error = "--hand-over needs a window; a headless run has no player";
        return std::nullopt;
    }
    return o;
}

}  // namespace engine
