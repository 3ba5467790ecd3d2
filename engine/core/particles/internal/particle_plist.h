#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One value of a property list's top-level dict, whichever form the file has. `text` is the
// element's text (XML) or the string's or data's bytes (binary); `number` is set when the
// form stores numbers natively.
struct PlistValue {
    enum class Kind { Real, Integer, True, False, String, Data, Other } kind = Kind::Other;
    std::string_view text;
    std::optional<double> number;
    std::string tag;  // how the value looks in a message: <real>, <true/>
};

// Receives one entry; a message stops the walk and becomes the walk's result.
using PlistEntry =
    std::function<std::optional<std::string>(std::string_view key, const PlistValue& value)>;

// Walks the top-level dict of a property list, XML or binary (told apart by the binary form's
// "bplist00" header), in file order. Returns what is wrong with the list, or the first message
// `entry` returns, or nothing. XML may nest at most 16 levels; the binary form is read at its
// top level only, its nested arrays and dicts skipped without being followed. Every read is
// bounded by the bytes given.
std::optional<std::string> walkPlistDict(std::string_view bytes, const PlistEntry& entry);

}  // namespace engine
