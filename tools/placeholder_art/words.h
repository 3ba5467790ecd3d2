#pragma once

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace placeholder {

// Asset names are matched by the words in them, whatever their case.
inline std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool hasAny(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return text.find(w) != std::string::npos; });
}

}  // namespace placeholder
