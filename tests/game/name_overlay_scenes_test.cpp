// The name overlay on every scene of the game, through the runner as QA uses it: with it on,
// every picture the screen shows is outlined (the frame changes in each such picture's box);
// off again, the frame is byte for byte the one taken before it was ever on.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/levels/level_table.h"

namespace {

namespace fs = std::filesystem;

struct Pixels {
    int width = 0, height = 0;
    std::vector<png_byte> rgba;
    bool same(const Pixels& o, int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        return std::equal(&rgba[at], &rgba[at] + 4, &o.rgba[at]);
    }
};

Pixels load(const fs::path& file) {
    Pixels p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return p;
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
        p.width = static_cast<int>(image.width), p.height = static_cast<int>(image.height);
    return p;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A picture the screen layer shows, from a `dump` line: its name and box (design points).
struct Shown {
    std::string picture;
    float x, y, w, h;
};

// The screen layer's own pictures that can be seen: visible, not clear, reaching the frame.
// (Deeper nodes sit in boxes of their parents' coordinates, which the dump does not resolve.)
std::vector<Shown> shownPictures(const std::string& dump) {
    std::vector<Shown> shown;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const auto quote = line.find('"'), end = line.find('"', quote + 1);
        if (line.find(" node 2 ") == std::string::npos || quote == std::string::npos) continue;
        auto field = [&](const char* key) {
            const auto at = line.find(std::string(" ") + key + "=");
            return std::stof(line.substr(at + std::string(key).size() + 2));
        };
        Shown s{line.substr(quote + 1, end - quote - 1), field("bx"), field("by"), field("bw"),
                field("bh")};
        if (s.picture.empty() || field("op") == 0 || field("vis") == 0) continue;
        if (s.x >= 1024 || s.y >= 768 || s.x + s.w <= 0 || s.y + s.h <= 0) continue;
        shown.push_back(s);
    }
    return shown;
}

struct SceneVisit {
    std::string name;
    std::vector<std::string> script;  // from the start to the scene, settled
};

std::vector<SceneVisit> everyScene() {
    const std::vector<std::string> title{"wait 2.5"};
    std::vector<std::string> map = title;
    map.insert(map.end(), {"tap 695 367", "wait 2.5"});
    std::vector<SceneVisit> visits{{"title", title}, {"level map", map}};
    auto tap = [](engine::Vec2 p) {
        return "tap " + std::to_string(p.x) + " " + std::to_string(p.y);
    };
    for (const LevelRow& row : levelRows()) {
        if (!row.create) continue;
        std::vector<std::string> lines = map;
        lines.insert(lines.end(), {tap(row.icon), "wait 3"});
        visits.push_back({row.place, lines});
        if (std::string(row.scene) != "Dish_Wash_Popup") continue;
        // The chooser's two washing scenes: the machine, then the hands at the sink.
        for (const auto& [name, choice] :
             {std::pair<const char*, const char*>{"machine", "tap 265 501"},
              {"by hand", "tap 778 233"}}) {
            std::vector<std::string> washing = lines;
            washing.insert(washing.end(), {choice, "wait 3"});
            visits.push_back({name, washing});
        }
    }
    return visits;
}

TEST(NameOverlayScenes, EveryShownPictureIsOutlinedAndOffLeavesTheFrameAsBefore) {
    const fs::path dir =
        fs::temp_directory_path() / ("gw-overlay-scenes-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const SceneVisit& visit : everyScene()) {
        SCOPED_TRACE(visit.name);
        std::ofstream script(dir / "script.txt");
        for (const std::string& line : visit.script) script << line << "\n";
        script << "dump\nscreenshot clean.png\nlabels on\nscreenshot labelled.png\n"
                  "labels off\nscreenshot off.png\n";
        script.close();
        const std::string cmd = "cd '" + dir.string() +
                                "' && '" GW_BINARY_DIR
                                "/glimmerwick' --headless --script script.txt > dump.txt 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "dump.txt");

        const Pixels clean = load(dir / "clean.png"), labelled = load(dir / "labelled.png");
        ASSERT_EQ(clean.width, 1024);
        ASSERT_EQ(labelled.width, 1024);
        EXPECT_EQ(slurp(dir / "off.png"), slurp(dir / "clean.png"));
        const std::vector<Shown> shown = shownPictures(slurp(dir / "dump.txt"));
        EXPECT_GT(shown.size(), 3u);
        for (const Shown& s : shown) {
            // The outline's top-left corner, where its name's tag also starts.
            const int x = std::clamp(static_cast<int>(std::floor(s.x)), 0, 1023);
            const int y = std::clamp(static_cast<int>(std::floor(768 - (s.y + s.h))), 0, 767);
            EXPECT_FALSE(labelled.same(clean, x, y))
                << s.picture << " is not outlined at " << x << "," << y;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
