#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace engine::testing_support {

// A parameterised case's name from its description: its letters and digits, each run of
// anything else one '_' ("turned 45 degrees: a diamond" -> "turned_45_degrees_a_diamond").
inline std::string caseName(std::string_view description) {
    std::string name;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

}  // namespace engine::testing_support
