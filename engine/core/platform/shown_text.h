#pragma once

#include <string>
#include <string_view>

namespace engine {

// A token as messages show it: in single quotes, at most 40 characters, "..." when cut;
// anything that would not show as itself is written as \xNN, byte by byte: control
// characters (C0, DEL and C1), bytes that are not UTF-8, and the invisible or direction-
// changing characters (byte-order mark, zero-width and bidirectional marks, separators).
std::string shownToken(std::string_view token);
// The same without the quotes and the cut, for names such as a file's.
std::string shownText(std::string_view text);

}  // namespace engine
