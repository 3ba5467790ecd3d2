#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/platform/shown_text.h"

namespace engine {

// The bounds of the script language. A number outside them is a script error, not a crash, an
// overflow or a wait without end.
inline constexpr double kScriptMaxCoordinate = 1e6;     // design points, either sign
inline constexpr double kScriptMaxWaitSeconds = 86400;  // one day of simulated time
inline constexpr int kScriptMaxFinger = 9;
inline constexpr int kScriptMaxDragMoves = 100000;
inline constexpr size_t kScriptMaxLineBytes = 4096;

enum class ScriptLine { Read, TooLong, End };

// Reads a script line by line, the way editors on every system write text: a UTF-8 byte-order
// mark at the start is skipped, and CR, LF and CRLF each end a line.
class ScriptLineReader {
  public:
    explicit ScriptLineReader(std::istream& in) : in_(in) {}
    // One line (without its end) of at most kScriptMaxLineBytes bytes; a longer line is
    // consumed up to its end without keeping it, so a huge line costs no memory. A LF that
    // follows a CR is taken with the next line, so reading never waits for the byte after a
    // line's end (standard input gives lines as they are typed).
    ScriptLine read(std::string& line);

  private:
    std::istream& in_;
    bool first_ = true;
    bool afterCarriageReturn_ = false;
};

}  // namespace engine
