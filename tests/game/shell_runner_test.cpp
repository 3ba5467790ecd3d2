#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The built game run as QA runs it, in a folder of its own.
class ShellRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("gw-runner-" + std::string(info->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_TRUE(fs::exists(binary())) << binary() << " has not been built";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string binary() { return GW_BINARY_DIR "/glimmerwick"; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string writeScript(const std::string& name, const std::string& text) {
        std::ofstream(path(name)) << text;
        return path(name);
    }

    // `args` are passed through the shell as written; `stdinText` is fed on standard input.
    RunResult run(const std::string& args, const std::string& stdinText = "") {
        const std::string in = writeScript("stdin.txt", stdinText);
        const std::string cmd = "'" + binary() + "' " + args + " < '" + in + "' > '" +
                                path("out.txt") + "' 2> '" + path("err.txt") + "'";
        RunResult r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(path("out.txt"));
        r.err = slurp(path("err.txt"));
        return r;
    }

  private:
    fs::path dir_;
};

TEST_F(ShellRunnerTest, ExitStatusAndOutputFollowTheScriptAndTheOptions) {
    const std::string toTheMap = writeScript("map.txt",
                                             "# title, then the map\n"
                                             "wait 1.5\n"
                                             "tap 695 367\n"
                                             "wait 1.5\n");
    const std::string badLine = writeScript("bad.txt", "wait 1\n\nfly 1 2\nwait 1\n");
    struct Case {
        const char* name;
        std::string args, stdinText;
        int status;
        std::vector<std::string> out, err;
    };
    const Case cases[] = {
        {"no script: the first frame",
         "--headless --trace",
         "",
         0,
         {"android-log main", "scene Main_Screen none"},
         {}},
        {"script file",
         "--headless --trace --script '" + toTheMap + "'",
         "",
         0,
         {"scene Level_Screen fade 1.000", "ad-show \"gameover\""},
         {}},
        {"script on standard input",
         "--headless --trace --script -",
         "wait 1.1\necho ready\n",
         0,
         {"input on", "echo ready"},
         {}},
        {"bad script line is named",
         "--headless --trace --script '" + badLine + "'",
         "",
         2,
         {},
         {badLine + ":3: unknown command 'fly'"}},
        {"bad line on standard input",
         "--headless --script -",
         "wait x\n",
         2,
         {},
         {"stdin:1: 'x' is not a number"}},
        {"unknown option",
         "--headless --fly",
         "",
         2,
         {},
         {"unknown option '--fly'", "usage: glimmerwick"}},
        {"bad frame size",
         "--headless --frame-size 0x0",
         "",
         2,
         {},
         {"--frame-size", "usage: glimmerwick"}},
        {"missing script file",
         "--headless --script '" + path("none.txt") + "'",
         "",
         2,
         {},
         {"none.txt"}},
        {"help",
         "--help",
         "",
         0,
         {"usage: glimmerwick", "--frame-size WxH  ", "--autoplay  ", "--labels  ",
          "--check-assets DIR [--json]  "},
         {}},
        {"labels on and off, in a script and as an option",
         "--headless --labels --script -",
         "labels off\nlabels on\nwait 0.1\n",
         0,
         {},
         {}},
        {"labels takes on or off",
         "--headless --script -",
         "labels maybe\n",
         2,
         {},
         {"stdin:1: 'labels' takes on or off, not 'maybe'"}},
        {"version", "--version", "", 0, {"glimmerwick 1."}, {}},
        {"script that is a folder",
         "--headless --script '" + path("") + "'",
         "",
         2,
         {},
         {"it is a folder", "usage: glimmerwick"}},
        {"autoplay does not take a script",
         "--headless --autoplay --script '" + toTheMap + "'",
         "",
         2,
         {},
         {"--autoplay plays by itself"}},
        {"assets that are not a folder",
         "--headless --assets '" + toTheMap + "'",
         "",
         2,
         {},
         {"--assets", "is not a folder"}},
        {"writable that is a file",
         "--headless --writable '" + toTheMap + "'",
         "",
         2,
         {},
         {"--writable", "is not a folder"}},
        {"writable that cannot be made",
         "--headless --writable /proc/no-such-folder",
         "",
         2,
         {},
         {"--writable", "cannot be written to"}},
        {"frame size reaches the log line",
         "--headless --trace --frame-size 1280x720",
         "",
         0,
         {"log \"velmora(tempScreenSize Height 720.000000)\""},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run(c.args, c.stdinText);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const auto& needle : c.out)
            EXPECT_NE(r.out.find(needle), std::string::npos) << needle << "\n" << r.out;
        for (const auto& needle : c.err)
            EXPECT_NE(r.err.find(needle), std::string::npos) << needle << "\n" << r.err;
    }
}

// A tool tailing the trace through a pipe sees each event within a frame, while the game runs;
// SIGTERM ends the run at once with the trace flushed and status 128 + 15.
TEST_F(ShellRunnerTest, TraceIsLiveThroughAPipeAndFlushedOnSigterm) {
    const std::string script = writeScript("long.txt", "wait 1.2\necho started\nwait 86400\n");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(binary().c_str(), "glimmerwick", "--headless", "--trace", "--script",
                script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string seen;
    auto readFor = [&](double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) return;
            seen.append(buffer, static_cast<size_t>(n));
            if (seen.find("echo started") != std::string::npos) return;
        }
    };
    readFor(60);
    EXPECT_NE(seen.find("1.200 echo started"), std::string::npos) << seen;
    EXPECT_NE(seen.find("input on"), std::string::npos) << seen;
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(out[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

TEST_F(ShellRunnerTest, ALaterRunWithTheSameStoreFindsTheFirstRunKeys) {
    const std::string args = "--headless --trace --store '" + path("store.json") + "'";
    const RunResult first = run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("store \"isFirst\" true"), std::string::npos) << first.out;

    const RunResult later = run(args);
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(later.out.find("store \"isFirst\""), std::string::npos) << later.out;
    EXPECT_NE(later.out.find("store \"isLevelDone5\" false"), std::string::npos);
    EXPECT_NE(slurp(path("store.json")).find("\"isFirst\": true"), std::string::npos)
        << slurp(path("store.json"));
}

}  // namespace
