// The script language of the runner: one command per line, every number checked against the
// range that command can use, so no script can hang, overflow or push a node out of the world.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "engine/core/platform/platform.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/name_overlay.h"
#include "engine/headless/host.h"
#include "engine/headless/script_text.h"

namespace engine {
namespace {

// A range a script number must fall in, and whether it must be whole.
struct Range {
    // Both limits are themselves allowed.
    double lo, hi;
    bool whole;
    // Completes the messages "out of range for ..." and "as ... must be", so it has to read well
    // in both.
    const char* what;
};
constexpr Range kCoordinate{-kScriptMaxCoordinate, kScriptMaxCoordinate, false, "a coordinate"};
constexpr Range kSeconds{0, kScriptMaxWaitSeconds, false, "'wait' seconds"};
constexpr Range kFinger{0, kScriptMaxFinger, true, "a finger id"};
constexpr Range kMoves{1, kScriptMaxDragMoves, true, "'drag' moves"};

// Splits at any run of white space, so indentation, tabs and a trailing carriage return vanish.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// dump and echo answer on standard output even when the trace is off.
template <typename F>
void withTraceShown(F&& f) {
    // With the trace already on, the answer goes to its present sink among the other events.
    // Otherwise standard output becomes the sink for this one call, and is flushed before it is
    // taken away again.
    if (trace::enabled()) return f();
    trace::setSink(&std::cout);
    f();
    trace::flush();
    trace::setSink(nullptr);
}

std::string format(double v) {
    char text[32];
    // A plain %g would show a limit of 1000000 as 1e+06, so whole numbers are printed in full.
    std::snprintf(text, sizeof text, v == std::floor(v) ? "%.0f" : "%g", v);
    return text;
}

// One command line split into words, with checked access to its numbers.
class Command {
  public:
    // The error string is held by reference and belongs to the caller, so it must outlive this
    // object.
    Command(std::vector<std::string> words, std::string& error)
        : words_(std::move(words)), error_(error) {}

    // Needs at least one word; runCommand returns on an empty line before building a Command.
    const std::string& name() const { return words_[0]; }
    // The command's own name isn't counted, so arguments run from arg(1) to arg(argc()).
    size_t argc() const { return words_.size() - 1; }
    const std::string& arg(size_t i) const { return words_[i]; }

    bool takes(size_t lo, size_t hi, const char* usage) {
        if (argc() >= lo && argc() <= hi) return true;
        error_ = "'" + name() + "' takes " + usage;
        return false;
    }

    // Argument `i` (1-based) as a number in `range`.
    bool number(size_t i, const Range& range, double& out) {
        // The index isn't checked, so takes() or a test of argc() has to come first.
        const std::string& s = words_[i];
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // Text left over, as in "5s", means it is not a number. A range error is let through here
        // so that "1e999" is reported as out of range instead.
        if (p != s.data() + s.size() ||
            (ec != std::errc() && ec != std::errc::result_out_of_range)) {
            error_ = shownToken(s) + " is not a number";
            return false;
        }
        // The finite test is needed for "nan", which is neither below the low limit nor above the
        // high one.
        if (ec == std::errc::result_out_of_range || !std::isfinite(out) || out < range.lo ||
            out > range.hi) {
            error_ = shownToken(s) + " is out of range for " + range.what + " (" +
                     format(range.lo) + " to " + format(range.hi) + ")";
            return false;
        }
        // The value decides, not the spelling: "2.0" passes and "2.5" doesn't.
        if (range.whole && out != std::floor(out)) {
            error_ = shownToken(s) + " is not a whole number, as " + range.what + " must be";
            return false;
        }
        return true;
    }
    bool point(size_t i, Vec2& out) {
        double x, y;
        if (!number(i, kCoordinate, x) || !number(i + 1, kCoordinate, y)) return false;
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    // The optional finger id at argument `i`, 0 when the line stops before it.
    bool finger(size_t i, int& out) {
        out = 0;
        // "tap 10 20" has two arguments, so finger(3) gives 0 without looking for a third word.
        if (argc() < i) return true;
        double id;
        if (!number(i, kFinger, id)) return false;
        out = static_cast<int>(id);
        return true;
    }

  private:
    std::vector<std::string> words_;
    std::string& error_;
};

}  // namespace

bool Host::runCommand(const std::string& rawLine, std::string& error) {
    std::string line = rawLine;
    // Everything from the hash on is dropped before splitting, so a line with just a comment has
    // no words and counts as success.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto words = splitWords(line);
    if (words.empty()) return true;
    Command c(std::move(words), error);
    const std::string& cmd = c.name();

    if (cmd == "wait") {
        double seconds;
        // The order matters: takes() proves that the argument exists before number() reads it. The
        // commands below keep to the same order, and nothing is run until the whole line has
        // passed.
        if (!c.takes(1, 1, "SECONDS") || !c.number(1, kSeconds, seconds)) return false;
        wait(seconds);
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        Vec2 p;
        int id;
        if (!c.takes(2, 3, "X Y [FINGER]") || !c.point(1, p) || !c.finger(3, id)) return false;
        if (cmd == "down") touchDown(p, id);
        if (cmd == "move") touchMove(p, id);
        if (cmd == "up") touchUp(p, id);
        if (cmd == "tap") tap(p, id);
    } else if (cmd == "drag") {
        Vec2 from, to;
        double moves = 10;
        int id;
        // N is read when there are five arguments or more, and a finger can be given only after
        // it.
        if (!c.takes(4, 6, "X1 Y1 X2 Y2 [N [FINGER]]") || !c.point(1, from) || !c.point(3, to) ||
            (c.argc() >= 5 && !c.number(5, kMoves, moves)) || !c.finger(6, id))
            return false;
        drag(from, to, static_cast<int>(moves), id);
    } else if (cmd == "back") {
        if (!c.takes(0, 0, "no arguments")) return false;
        backKey();
    } else if (cmd == "pause" || cmd == "resume") {
        if (!c.takes(0, 0, "no arguments")) return false;
        cmd == "pause" ? pause() : resume();
    } else if (cmd == "ad-banner") {
        if (!c.takes(1, 1, "NAME")) return false;
        // Ad events don't pass through the dispatcher, so they are recorded here. Writing the line
        // before the call keeps it ahead of input that the call might set off.
        recordLine("ad-banner " + c.arg(1));
        AdPlugin::instance().deliverBannerReceived(c.arg(1));
    } else if (cmd == "ad-available") {
        if (!c.takes(2, 2, "NAME yes|no")) return false;
        if (c.arg(2) != "yes" && c.arg(2) != "no") {
            error = "'ad-available' takes yes or no, not " + shownToken(c.arg(2));
            return false;
        }
        recordLine("ad-available " + c.arg(1) + " " + c.arg(2));
        AdPlugin::instance().setAvailable(c.arg(1), c.arg(2) == "yes");
    } else if (cmd == "ad-height") {
        // A banner is part of the frame: from none to the frame's whole height.
        const Range pixels{0, std::floor(options_.frameSize.height), true, "'ad-height' pixels"};
        double height;
        if (!c.takes(1, 1, "PIXELS") || !c.number(1, pixels, height)) return false;
        recordLine("ad-height " + c.arg(1));
        AdPlugin::instance().setBannerHeight(static_cast<int>(height));
    } else if (cmd == "dump") {
        if (!c.takes(0, 0, "no arguments")) return false;
        withTraceShown([this] { dump(); });
    } else if (cmd == "echo") {
        // Works on the raw line because splitting would lose the spacing inside the text: "echo  a
        // b" prints "a   b". The first word is known to be echo, so the search finds it, and 4 is
        // its length.
        auto at = rawLine.find("echo");
        std::string text = rawLine.substr(at + 4);
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        auto first = text.find_first_not_of(" \t");
        auto last = text.find_last_not_of(" \t\r");
        text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        withTraceShown([&text] { trace::line("echo", text); });
    } else if (cmd == "screenshot") {
        if (!c.takes(1, 1, "FILE")) return false;
        // A failed screenshot is logged by that method and doesn't stop the script.
        screenshot(c.arg(1));
    } else if (cmd == "labels") {
        if (!c.takes(1, 1, "on|off")) return false;
        if (c.arg(1) != "on" && c.arg(1) != "off") {
            error = "'labels' takes on or off, not " + shownToken(c.arg(1));
            return false;
        }
        showNameOverlay(c.arg(1) == "on");
    } else if (cmd == "quit") {
        quit_ = true;
    } else {
        error = "unknown command " + shownToken(cmd);
        return false;
    }
    return true;
}

int Host::runScript(std::istream& in, const std::string& name, bool interactive) {
    std::string line;
    ScriptLineReader reader(in);
    for (int number = 1; !quitRequested(); ++number) {
        const ScriptLine got = reader.read(line);
        if (got == ScriptLine::End) break;
        std::string error;
        // Setting the error here keeps runCommand from being called, since a line that is too long
        // comes back empty and would pass as blank.
        if (got == ScriptLine::TooLong) {
            error = "line is longer than " + std::to_string(kScriptMaxLineBytes) + " bytes";
        }
        if (!error.empty() || !runCommand(line, error)) {
            trace::flush();
            std::cerr << shownText(name) << ":" << number << ": " << error << "\n";
            return 2;
        }
        // Whoever types or pipes in commands sees the answer to one before sending the next.
        if (interactive) trace::flush();
    }
    trace::flush();
    // Follows the shell convention for a run ended by a signal: SIGINT (2) gives 130 and SIGTERM
    // (15) gives 143.
    return stopSignal() ? 128 + stopSignal() : 0;
}

}  // namespace engine
