#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(GW_SOURCE_DIR) / "tests" / "scripts";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct GameRun {
    int status = -1;
    std::string out;
};

// The built game as QA runs it; standard output kept in `dir`.
GameRun runGame(const std::string& args, const fs::path& dir, const std::string& name) {
    const fs::path out = dir / (name + ".out");
    const std::string cmd = "'" GW_BINARY_DIR "/glimmerwick' " + args + " > '" + out.string() +
                            "' 2> '" + (dir / (name + ".err")).string() + "'";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out)};
}

// The first line of `expected` that does not appear, in order, among `lines`; empty if all do.
std::string firstMissing(const std::vector<std::string>& expected,
                         const std::vector<std::string>& lines) {
    auto at = lines.begin();
    for (const std::string& want : expected) {
        at = std::find(at, lines.end(), want);
        if (at == lines.end()) return want;
        ++at;
    }
    return {};
}

std::vector<std::string> playthroughs() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kScripts))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PlaythroughTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gw-playthrough-" + GetParam());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Same seed, same script: the same trace to the byte, holding every line the playthrough
// must produce.
TEST_P(PlaythroughTest, TwoRunsGiveTheSameTraceWithItsLines) {
    const std::string args = "--headless --seed 1 --trace --script '" +
                             (kScripts / (GetParam() + ".txt")).string() + "'";
    const GameRun first = runGame(args, dir_, "first");
    const GameRun second = runGame(args, dir_, "second");
    ASSERT_EQ(first.status, 0) << slurp(dir_ / "first.err");
    EXPECT_TRUE(first.out == second.out) << "the two traces differ";
    const auto expected = linesOf(slurp(kScripts / (GetParam() + ".trace")));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(firstMissing(expected, linesOf(first.out)), "") << first.out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlaythroughTest, ::testing::ValuesIn(playthroughs()),
                         [](const auto& info) { return info.param; });

// Whatever levels are built, the demo's own input, recorded, replays to the same trace: the
// runner steps the same frames from a script as from inside the game.
TEST(RecordedPlaythroughTest, DemoInputRecordedReplaysToTheSameTrace) {
    const fs::path dir = fs::temp_directory_path() / "gw-playthrough-recorded";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string recording = (dir / "demo.txt").string();
    const GameRun demo =
        runGame("--headless --seed 5 --trace --autoplay --record '" + recording + "'", dir, "demo");
    ASSERT_EQ(demo.status, 0) << demo.out;
    const GameRun replay =
        runGame("--headless --seed 5 --trace --script '" + recording + "'", dir, "replay");
    ASSERT_EQ(replay.status, 0);
    // The demo's own report lines are not trace lines.
    const std::regex traceLine(R"(^\d+\.\d{3} .*)");
    std::vector<std::string> demoTrace;
    for (const std::string& line : linesOf(demo.out))
        if (std::regex_match(line, traceLine)) demoTrace.push_back(line);
    EXPECT_EQ(demoTrace, linesOf(replay.out));
    fs::remove_all(dir);
}

}  // namespace
