#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The lines of a captured trace that contain `part`.
inline std::vector<std::string> linesContaining(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
}

}  // namespace testing_support
