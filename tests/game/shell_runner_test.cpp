/*
 * Runs the built game as a separate process and checks its exit status, its two output streams and
 * the files it leaves behind. Plain cases go through run(), which uses the system shell and
 * collects output in files; the signal tests fork and read a pipe instead, because they must act
 * while the game is still running. Each test has its own temporary folder for scripts, stores and
 * captured output, cleared before and removed after. Successive run() calls in one test reuse the
 * same capture files, so each result is read into memory before the next run.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    // Keeps -1 unless a normal exit is seen, a value that no test here expects.
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, so the checks that follow fail on the text
// they look for and not here.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The built game run as QA runs it, in a folder of its own.
class ShellRunnerTest : public ::testing::Test {
  protected:
    // The folder is named after the running test. Clearing it first removes anything left by an
    // earlier run that never reached TearDown().
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("gw-runner-" + std::string(info->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A fatal failure in SetUp() makes the test framework skip the test body, so an unbuilt
        // game is reported once and clearly.
        ASSERT_TRUE(fs::exists(binary())) << binary() << " has not been built";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string binary() { return GW_BINARY_DIR "/glimmerwick"; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string writeScript(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path(name)) << text;
        return path(name);
    }

    // `args` are passed through the shell as written; `stdinText` is fed on standard input.
    RunResult run(const std::string& args, const std::string& stdinText = "") {
        // Standard input always comes from a file, empty by default, so a run that reads it meets
        // the end of the input and never waits for a terminal.
        const std::string in = writeScript("stdin.txt", stdinText);
        // The paths added here are in single quotes, while args goes in bare so that the shell
        // splits it into options. Callers must therefore quote any path inside args themselves.
        const std::string cmd = "'" + binary() + "' " + args + " < '" + in + "' > '" +
                                path("out.txt") + "' 2> '" + path("err.txt") + "'";
        RunResult r;
        const int raw = std::system(cmd.c_str());
        // The raw value from system() packs the exit code with other state, so it has to be
        // unpacked; -1 stands for a shell that did not exit normally.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(path("out.txt"));
        r.err = slurp(path("err.txt"));
        return r;
    }

  private:
    fs::path dir_;
};

TEST_F(ShellRunnerTest, ExitStatusAndOutputFollowTheScriptAndTheOptions) {
    // The first wait passes the title screen's touch gate, the tap hits the play button, and the
    // second wait leaves time for the map and its ad request to appear.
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
        // Pieces of text to find in each stream, in no particular order. An empty list checks
        // nothing, so the labels on and off case rests on its exit status alone.
        std::vector<std::string> out, err;
    };
    // Mistakes in the options or the script must end with status 2 and a message on standard
    // error, while help and version end with 0 and write to standard output. The double spaces
    // after option names in the help case match the gap before the description, so a name followed
    // directly by other text would not do.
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
        {"-h is --help", "-h", "", 0, {"usage: glimmerwick", "--hand-over  "}, {}},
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
    // The last wait is a whole day of game time, there to keep the child busy until the signal
    // arrives.
    const std::string script = writeScript("long.txt", "wait 1.2\necho started\nwait 86400\n");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child points its standard output at the pipe and becomes the game. If that fails,
    // _exit(127) ends it without running the test program's own exit handlers.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(binary().c_str(), "glimmerwick", "--headless", "--trace", "--script",
                script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has just closed its copy of the write end. If it stayed open, read() would never
    // report the end of the output after the child is gone.
    std::string seen;
    // Collects output until the marker text is seen, the pipe closes or the time is up, whichever
    // comes first.
    auto readFor = [&](double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            // Waiting at most 100 ms at a time lets the loop check its deadline even when the
            // child writes nothing.
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) return;
            seen.append(buffer, static_cast<size_t>(n));
            if (seen.find("echo started") != std::string::npos) return;
        }
    };
    readFor(60);
    // The script's 1.2 second wait must appear as the time stamp 1.200 in front of the echo.
    EXPECT_NE(seen.find("1.200 echo started"), std::string::npos) << seen;
    EXPECT_NE(seen.find("input on"), std::string::npos) << seen;
    ::kill(child, SIGTERM);
    int status = 0;
    // The read end stays open until the child has exited; were it closed sooner, the child's last
    // flush would write to a pipe with no reader.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(out[0]);
    // A normal exit shows that the game handled the signal itself and was not simply killed by it.
    // With SIGTERM as 15, the status is 143.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// SIGTERM and SIGINT end the self-playing demo after the frame, headless or with no display:
// the store is saved and the status is 128 + the signal. The demo is caught mid-level by a
// pipe too small for its trace: it stops at a write until the signal has been sent.
TEST_F(ShellRunnerTest, SignalsEndTheDemoAfterTheFrameWithTheStoreSaved) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int signal;
    };
    const std::string store = path("store.json");
    const Case cases[] = {
        {"--autoplay, SIGTERM", {"--headless", "--autoplay", "--trace"}, SIGTERM},
        {"--autoplay, SIGINT", {"--headless", "--autoplay", "--trace"}, SIGINT},
        {"the no-display demo, SIGTERM", {"--trace", "--writable", path("demo")}, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts without a store, so the key found at the end must have been saved by
        // this very run.
        fs::remove(store);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        ::fcntl(out[1], F_SETPIPE_SZ, 4096);
        // The first entry is the program name, as execv() expects, and the options of the case
        // follow the common ones.
        std::vector<std::string> args = {"glimmerwick", "--store", store};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // no display, whatever the machine has
            // These pointers lead into the strings of args, which must stay unchanged until
            // execv() takes them. The list has to end with a null pointer.
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary().c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string seen;
        char buffer[4096];
        // Up to the first level's scene; then the child fills the pipe and waits in a frame.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Stops reading as soon as the first level's scene is seen. Reading on would keep emptying
        // the pipe and let the demo run further.
        while (seen.find("scene Bedroom_Clean") == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<size_t>(n));
        }
        ASSERT_NE(seen.find("scene Bedroom_Clean"), std::string::npos) << seen;
        ::usleep(300 * 1000);
        ::kill(child, c.signal);
        // Draining the pipe frees a child that is blocked in a write, so it can finish its frame,
        // save and exit. The loop ends when the child's end closes; calling waitpid() without it
        // could wait forever.
        while (true) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<size_t>(n));
        }
        ::close(out[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        // The demo prints this summary when it has played to the end, so its absence shows that
        // the signal cut the run short.
        EXPECT_EQ(seen.find("levels completed"), std::string::npos) << "stopped mid-run";
        EXPECT_NE(slurp(store).find("\"isFirst\": true"), std::string::npos) << slurp(store);
    }
}

// With no display, options that name work do that work headless; only a bare start plays
// the demo.
TEST_F(ShellRunnerTest, WithNoDisplayTheNamedWorkRunsHeadless) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The variable set above is inherited by every run() in this test. Only EXPECT checks are used
    // here, so a failed one does not skip the line at the end that removes it again for later
    // tests.
    const std::string script = writeScript("echo.txt", "wait 1.1\necho the script ran\n");
    const RunResult r = run("--trace --script '" + script + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1.100 echo the script ran"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("autoplay:"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    // Exactly one line end means that the notice about the display is the only thing on standard
    // error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

    // Status 2 and the line number show that the script on standard input was really read, where a
    // demo would have ignored it.
    const RunResult bad = run("--script - --hand-over", "fly\n");
    EXPECT_EQ(bad.status, 2) << bad.err;
    EXPECT_NE(bad.err.find("stdin:1: unknown command 'fly'"), std::string::npos) << bad.err;

    // These two options only say where files go and name no work, so this still counts as a bare
    // start and plays the demo.
    const RunResult demo =
        run("--writable '" + path("demo") + "' --store '" + path("store.json") + "'");
    EXPECT_EQ(demo.status, 0) << demo.err;
    // For the demo the notice is expected on standard output, whereas the script run above has it
    // on standard error.
    EXPECT_NE(demo.out.find("glimmerwick: no display ("), std::string::npos) << demo.out;
    EXPECT_NE(demo.out.find("a screenshot per level in " + path("demo") + "/screens/\n"),
              std::string::npos)
        << demo.out;
    EXPECT_NE(demo.out.find("7 of 7 levels completed"), std::string::npos) << demo.out;
    // A picture per row of the table: the two dish-washing passes apart.
    for (const char* picture :
         {"level-0", "level-1", "level-2", "level-3", "level-4-machine", "level-4-hand", "level-5"})
        EXPECT_TRUE(fs::exists(path("demo") + "/screens/" + picture + ".png")) << picture;
    ::unsetenv("SDL_VIDEODRIVER");
}

// The share screenshot of a run given no --writable lands in the system's temporary folder,
// never in the folder the run was started from (a checkout, say).
TEST_F(ShellRunnerTest, ShareScreenshotWithoutWritableStaysOutOfTheStartingFolder) {
    // Every tap comes after a wait long enough for the new screen to accept touches; the last wait
    // leaves time for the screenshot to be written.
    const std::string share = writeScript("share.txt",
                                          "wait 1.5\ntap 695 367\nwait 2\n"  // the map
                                          "tap 256 459\nwait 2.5\n"          // the bedroom
                                          "tap 60 710\nwait 0.6\ntap 60 395\nwait 1\n");
    const fs::path started = fs::current_path();
    // The working folder belongs to the whole process and is inherited by the game, so it is moved
    // into the test's folder for this one run and put back before any check. A stray picture would
    // then land where the last check looks for it.
    fs::current_path(path(""));
    const RunResult r = run("--headless --trace --script '" + share + "'");
    fs::current_path(started);
    EXPECT_EQ(r.status, 0) << r.err;
    // The folder name includes the user's numeric id, which the game shares with this test because
    // it runs as the same user.
    const std::string expected = (fs::temp_directory_path() /
                                  ("glimmerwick-" + std::to_string(::getuid())) / "ScreenShot.png")
                                     .string();
    EXPECT_NE(r.out.find("png \"" + expected + "\""), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(path("ScreenShot.png")));
}

TEST_F(ShellRunnerTest, ALaterRunWithTheSameStoreFindsTheFirstRunKeys) {
    // Both runs use identical options, so the store left by the first is the only thing that can
    // make the second behave differently.
    const std::string args = "--headless --trace --store '" + path("store.json") + "'";
    const RunResult first = run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("store \"isFirst\" true"), std::string::npos) << first.out;

    const RunResult later = run(args);
    ASSERT_EQ(later.status, 0) << later.err;
    // The later run finds the key and does not write it again.
    EXPECT_EQ(later.out.find("store \"isFirst\""), std::string::npos) << later.out;
    // The level flag, by contrast, is written as false even though the store already exists, so
    // progress starts afresh with each run.
    EXPECT_NE(later.out.find("store \"isLevelDone5\" false"), std::string::npos);
    // The key must also still be in the file after the second run has saved its own changes.
    EXPECT_NE(slurp(path("store.json")).find("\"isFirst\": true"), std::string::npos)
        << slurp(path("store.json"));
}

}  // namespace
