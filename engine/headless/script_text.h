#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

// The bounds of the script language. A number outside them is a script error, not a crash, an
// overflow or a wait without end.
inline constexpr double kScriptMaxCoordinate = 1e6;     // design points, either sign
inline constexpr double kScriptMaxWaitSeconds = 86400;  // one day of simulated time
inline constexpr int kScriptMaxFinger = 9;
inline constexpr int kScriptMaxDragMoves = 100000;
inline constexpr size_t kScriptMaxLineBytes = 4096;

enum class ScriptLine { Read, TooLong, End };

// Reads one line (without its newline) of at most kScriptMaxLineBytes bytes; a longer line is
// consumed up to its newline without keeping it, so a huge line costs no memory.
ScriptLine readScriptLine(std::istream& in, std::string& line);

// A token as messages show it: in single quotes, at most 40 characters, control characters
// and bytes that are not UTF-8 written as \xNN, "..." when cut.
std::string shownToken(std::string_view token);

}  // namespace engine
