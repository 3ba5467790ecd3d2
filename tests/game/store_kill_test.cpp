#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/platform/store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKillsPerSeed = 50;
// The self-playing demo writes its first flags at once and the last ones within about this
// long (real time, sanitizer build); kills are spread over it.
constexpr double kLongestRunSeconds = 1.0;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The values of the trace's `store "KEY" VALUE` lines, the last one of each key.
void noteStoreLines(const std::string& trace, std::map<std::string, bool>& last) {
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(" store \"");
        if (at == std::string::npos) continue;
        const auto keyEnd = line.find('"', at + 8);
        if (keyEnd == std::string::npos) continue;
        const std::string value = line.substr(keyEnd + 2);
        if (value != "true" && value != "false") continue;  // a line cut by the kill
        last[line.substr(at + 8, keyEnd - at - 8)] = value == "true";
    }
}

class StoreKillTest : public ::testing::TestWithParam<uint32_t> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("gw-kill-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the demo against the store and SIGKILLs it after `seconds`; returns its trace.
    std::string runAndKill(double seconds) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        const std::string store = (dir_ / "store.json").string();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execl(GW_BINARY_DIR "/glimmerwick", "glimmerwick", "--headless", "--autoplay",
                    "--trace", "--store", store.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string trace;
        const auto killAt = std::chrono::steady_clock::now() +
                            std::chrono::microseconds(static_cast<long>(seconds * 1e6));
        char buffer[8192];
        bool killed = false;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                killAt - std::chrono::steady_clock::now());
            if (!killed && left.count() <= 0) {
                ::kill(child, SIGKILL);
                killed = true;
            }
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, killed ? 1000 : static_cast<int>(std::max<long>(left.count(), 0))) <=
                0)
                continue;
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            trace.append(buffer, static_cast<size_t>(n));
        }
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return trace;
    }

    fs::path dir_;
};

// However a run ends, the next start finds a store that parses and holds every flag whose
// write the trace reported (the trace is flushed after the frame that wrote it).
TEST_P(StoreKillTest, EveryRestartFindsAWholeStoreWithNoCommittedFlagLost) {
    std::mt19937 dice(GetParam());
    std::uniform_real_distribution<double> moment(0.0, kLongestRunSeconds);
    int runsThatWrote = 0;
    for (int kill = 0; kill < kKillsPerSeed; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        std::map<std::string, bool> committed;
        noteStoreLines(runAndKill(moment(dice)), committed);
        runsThatWrote += committed.empty() ? 0 : 1;
        const fs::path store = dir_ / "store.json";
        if (committed.empty() && !fs::exists(store)) continue;

        ASSERT_TRUE(fs::exists(store));
        std::map<std::string, bool> onDisk;
        ASSERT_EQ(engine::parseStoreText(slurp(store), onDisk), "") << slurp(store);
        for (const auto& [key, value] : committed) {
            ASSERT_TRUE(onDisk.count(key)) << key << " lost\n" << slurp(store);
            // A later write the kill kept from the trace may have changed a flag; the only
            // writes after a level's `true` in a run are other levels' flags.
            if (value) {
                EXPECT_TRUE(onDisk[key]) << key << " lost\n" << slurp(store);
            }
        }
        ASSERT_FALSE(fs::exists(dir_ / "store.json.corrupt"));
    }
    EXPECT_GT(runsThatWrote, kKillsPerSeed / 2) << "the kills came too early to prove anything";
}

// Four seeds of 50 kills: 200 kills, run in parallel by CTest.
INSTANTIATE_TEST_SUITE_P(KillSeeds, StoreKillTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
