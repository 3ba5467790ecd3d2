// The self-playing demo over an asset folder in which every picture is damaged (a header
// claiming a size past the budget, or only a header) and the particle and skeleton files are
// over the budget: every level is still completed, and each damaged file says so in a line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/support/lines.h"

namespace {

namespace fs = std::filesystem;

std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// Three ways a picture is damaged: a 33-byte PNG header claiming 100000000 x 1, a BMP header
// claiming 60000 x 60000 under the PNG name, a PNG header of a plausible size with no data.
std::string damagedPicture(int kind) {
    if (kind == 1) {
        std::string b = "BM" + std::string(8, '\0') + std::string("\x36\0\0\0\x28\0\0\0", 8);
        return b + std::string("\x60\xEA\0\0\x60\xEA\0\0\x01\0\x20\0", 12) + std::string(24, '\0');
    }
    const uint32_t w = kind == 0 ? 100000000 : 640, h = kind == 0 ? 1 : 480;
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + be32(w) + be32(h) +
           std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

std::string plist(const std::string& keys) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + keys + "</dict></plist>";
}

class DamagedArtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gw-damaged-art-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "art");
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / "art" / name, std::ios::binary) << bytes;
    }
    // Every picture the manifests name, damaged one way or another.
    std::vector<std::string> damageEveryPicture() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(GW_SOURCE_DIR "/assets/manifest")) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                std::istringstream words(line);
                float w = 0, h = 0;
                if (line.empty() || line[0] == '#' || !(words >> w >> h)) continue;
                std::string name;
                std::getline(words >> std::ws, name);
                names.push_back(name);
            }
        }
        for (size_t i = 0; i < names.size(); ++i)
            write(names[i], damagedPicture(static_cast<int>(i % 3)));
        return names;
    }
    std::string run() {
        const std::string command =
            std::string(GW_BINARY_DIR "/glimmerwick") + " --headless --autoplay --trace --assets " +
            (root_ / "art").string() + " --writable " + (root_ / "out").string() + " 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        std::array<char, 4096> buffer;
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            out.append(buffer.data(), n);
        const int status = pclose(pipe);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
    }
    fs::path root_;
    int status_ = -1;
};

TEST_F(DamagedArtTest, EveryLevelIsCompletedAndEachDamagedFileSaysSo) {
    const std::vector<std::string> pictures = damageEveryPicture();
    ASSERT_GT(pictures.size(), 100u);
    write("fountain.plist", plist("<key>maxParticles</key><real>100000</real>"
                                  "<key>startParticleSize</key><real>1000</real>"
                                  "<key>particleLifespan</key><real>1</real>"));
    write("fallingstar.plist", plist("<key>maxParticles</key><real>500</real>"
                                     "<key>startParticleSize</key><real>34</real>"
                                     "<key>startParticleSizeVariance</key><real>370526</real>"
                                     "<key>particleLifespan</key><real>2</real>"));
    write("fish.json", R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "body"}],
        "skins": [{"name": "default", "attachments": {"s": {"body": {"width": 20000, "height": 20000}}}}]})");

    const std::string out = run();
    EXPECT_EQ(status_, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_NE(out.find("7 of 7 levels completed"), std::string::npos)
        << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);

    // Pictures every level shows: one line each, with the limit or the reason.
    struct Seen {
        const char* name;
        const char* why;
    };
    int logged = 0;
    for (const std::string& name : pictures) {
        const auto lines =
            testing_support::linesContaining(out, "log \"picture \"" + name + "\": ");
        if (lines.empty()) continue;  // not shown by the demo
        ++logged;
        EXPECT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find("drawn at its placeholder size"), std::string::npos) << lines[0];
    }
    EXPECT_GT(logged, 50);
    for (const Seen& s :
         {Seen{"fountain.plist\": ", "cut to 134"},
          Seen{"fallingstar.plist\": ", "over the limit of 2048"},
          Seen{"skeleton \"fish.json\": ", "width: 20000 is over the limit of 8192"}}) {
        SCOPED_TRACE(s.name);
        const auto lines = testing_support::linesContaining(out, s.name);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(s.why), std::string::npos) << lines[0];
    }
}

}  // namespace
