// Which way the tree's dependencies point, read from the #include lines of engine/ and game/.
// The order of the parts is the table below; docs/CONVENTIONS.md draws the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = GW_SOURCE_DIR;

// The parts of the tree, bottom first. A file may include files of its own part and of parts of
// the same or a lower rank, never of a higher one: the engine knows nothing of the game, the core
// nothing of its back ends, and each of the game's layers nothing of those above it (what a lower
// layer must reach above it, the app links at start-up).
struct Part {
    const char* folder;
    int rank;
};
constexpr Part kParts[] = {
    {"engine/core/", 0},   {"engine/headless/", 1}, {"engine/jni/", 1},
    {"engine/sdl/", 2},  // the window host runs on the headless host
    {"game/shared/", 10},  {"game/services/", 11},  {"game/scenes/", 12},
    {"game/screens/", 13}, {"game/levels/", 14},    {"game/app/", 15},
};

// The back ends beside the engine's core. Only the app's main.cpp assembles them.
constexpr const char* kBackEnds[] = {"engine/headless/", "engine/sdl/", "engine/jni/"};
constexpr const char* kAssembler = "game/app/main.cpp";
// Library headers the core must not include: the window back end's and the Java VM's.
const std::regex kBackEndLibraryHeader{R"(^(SDL.*|jni)\.h$)"};

struct Include {
    std::string from;  // file, relative to the root
    std::string to;    // as written between the quotes or angle brackets
    bool quoted;
    int line;
};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Every #include of every header and source under engine/ and game/.
const std::vector<Include>& allIncludes() {
    static const std::vector<Include> includes = [] {
        std::vector<Include> found;
        const std::regex directive{R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"};
        for (const char* top : {"engine", "game"}) {
            for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
                const std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
                const std::string from = fs::relative(entry.path(), kRoot).generic_string();
                std::ifstream in(entry.path());
                int n = 0;
                for (std::string line; std::getline(in, line);) {
                    ++n;
                    std::smatch m;
                    if (std::regex_search(line, m, directive))
                        found.push_back({from, m[2].str(), m[1].str() == "\"", n});
                }
            }
        }
        std::sort(found.begin(), found.end(), [](const Include& a, const Include& b) {
            return std::tie(a.from, a.line) < std::tie(b.from, b.line);
        });
        return found;
    }();
    return includes;
}

std::string where(const Include& i) {
    return i.from + ":" + std::to_string(i.line) + " includes \"" + i.to + "\"";
}

std::optional<int> rankOf(const std::string& file) {
    for (const Part& part : kParts)
        if (startsWith(file, part.folder)) return part.rank;
    return std::nullopt;
}

bool upward(const Include& i) {
    const auto from = rankOf(i.from), to = rankOf(i.to);
    return from && to && *to > *from;
}

// A file and the header of the same name beside it are one unit: "game/shared/globals".
std::string unitOf(const std::string& file) {
    return file.substr(0, file.rfind('.'));
}

// Quoted includes name a file of engine/ or game/ by its path from the root, never with "..":
// the build's include folders hold nothing else, and a relative path would step around them.
TEST(Layering, EveryIncludeNamesAFileOfTheTreeByItsPathFromTheRoot) {
    for (const Include& i : allIncludes()) {
        if (!i.quoted) continue;
        const bool named = i.to.find("..") == std::string::npos &&
                           (startsWith(i.to, "engine/") || startsWith(i.to, "game/")) &&
                           fs::is_regular_file(kRoot / i.to);
        EXPECT_TRUE(named) << where(i);
    }
}

TEST(Layering, TheEngineCoreIncludesNoLibraryOfItsBackEnds) {
    for (const Include& i : allIncludes()) {
        if (!startsWith(i.from, "engine/core/") || i.quoted) continue;
        EXPECT_FALSE(std::regex_match(i.to, kBackEndLibraryHeader)) << where(i);
    }
}

TEST(Layering, OnlyTheAppsMainIncludesBackEnds) {
    for (const Include& i : allIncludes()) {
        if (!startsWith(i.from, "game/") || i.from == kAssembler) continue;
        for (const char* backEnd : kBackEnds) EXPECT_FALSE(startsWith(i.to, backEnd)) << where(i);
    }
}

TEST(Layering, EveryFileLiesInAPart) {
    for (const Include& i : allIncludes()) EXPECT_TRUE(rankOf(i.from)) << i.from;
}

// The units (a header with its source) that `start` reaches through includes, each with the
// unit whose include first reached it.
std::map<std::string, std::string> reachedFrom(const std::string& start) {
    std::map<std::string, std::vector<std::string>> edges;
    for (const Include& i : allIncludes())
        if (i.quoted) edges[unitOf(i.from)].push_back(unitOf(i.to));
    std::map<std::string, std::string> parent{{start, ""}};
    std::vector<std::string> queue{start};
    for (size_t at = 0; at < queue.size(); ++at)
        for (const std::string& next : edges[queue[at]])
            if (parent.emplace(next, queue[at]).second) queue.push_back(next);
    return parent;
}

// "a -> b -> ... -> a" when the include closes a loop of units, else empty.
std::string loopClosedBy(const Include& i) {
    const std::string from = unitOf(i.from), to = unitOf(i.to);
    const auto parent = reachedFrom(to);
    if (!parent.count(from)) return {};
    std::string loop = from;
    for (std::string u = from; u != to;) {
        u = parent.at(u);
        loop = u + " -> " + loop;
    }
    return from + " -> " + loop;
}

// An include of a part above; when it closes a loop, the loop is shown. (Units of one part may
// use each other; a loop across parts always has such an include.)
TEST(Layering, PartsIncludeNothingAboveThem) {
    for (const Include& i : allIncludes()) {
        if (!upward(i)) continue;
        const std::string loop = loopClosedBy(i);
        ADD_FAILURE() << where(i) << ", a part above"
                      << (loop.empty() ? "" : "; it closes the include loop " + loop);
    }
}

// No header includes itself through others.
TEST(Layering, NoHeaderIncludesItselfThroughOthers) {
    std::map<std::string, std::vector<std::string>> edges;
    for (const Include& i : allIncludes())
        if (i.quoted && i.from.ends_with(".h")) edges[i.from].push_back(i.to);
    // Depth first; a header met again while still on the path closes a loop.
    std::map<std::string, int> marks;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& header) {
        marks[header] = 1;
        path.push_back(header);
        for (const std::string& next : edges[header]) {
            if (marks[next] == 1) {
                std::string loop;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                    loop += *it + " -> ";
                ADD_FAILURE() << "include loop: " << loop << next;
            } else if (marks[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        marks[header] = 2;
    };
    for (const auto& [header, _] : edges)
        if (marks[header] == 0) visit(header);
}

}  // namespace
