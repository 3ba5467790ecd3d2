/*
 * Runs the built game headless in autoplay and checks the table it prints at the end. runGame
 * returns the exit status with all the text, tableRow picks one place's row out of it, and the
 * test expects the four places it names to be completed with at least one touch and in under 600
 * seconds.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// The built game, its error output mixed in so that a failure shows everything it said.
struct GameRun {
    int status = -1;
    std::string out;
};

GameRun runGame(const std::string& args) {
    const std::string writable =
        (std::filesystem::temp_directory_path() / "gw-autoplay-test").string();
    const std::string command =
        std::string(GW_BINARY_DIR "/glimmerwick ") + args + " --writable " + writable + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    // Reads until the game closes its output; calling pclose sooner would cut off a game that is
    // still writing.
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Removes what the run saved, so the next one does not start from its progress.
    std::filesystem::remove_all(writable);
    return run;
}

// The row of the closing table for a place: "LEVEL PLACE SECONDS TOUCHES COMPLETED".
struct Row {
    bool found = false;
    int level = -1;
    double seconds = 0;
    int touches = 0;
    std::string completed;
};

Row tableRow(const std::string& out, const std::string& place) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Row row;
        std::string name;
        // Log lines in the same output drop out because their words do not fit the five types in
        // order; "0 bedroom 41.5 30 yes" would fit.
        if (words >> row.level >> name >> row.seconds >> row.touches >> row.completed &&
            name == place) {
            row.found = true;
            return row;
        }
    }
    return {};
}

TEST(RoomAutoplay, PlaysEveryBuiltLevelToItsEndFromTheTitleScreen) {
    const GameRun run = runGame("--headless --autoplay");
    EXPECT_EQ(run.status, 0) << run.out;

    struct Expected {
        const char* place;
        int level;
    };
    for (const Expected e : {Expected{"bedroom", 0}, Expected{"bathroom", 2}, Expected{"dining", 3},
                             Expected{"kitchen", 5}}) {
        SCOPED_TRACE(e.place);
        const Row row = tableRow(run.out, e.place);
        ASSERT_TRUE(row.found) << run.out;
        EXPECT_EQ(row.level, e.level);
        EXPECT_EQ(row.completed, "yes");
        EXPECT_GT(row.touches, 0);
        EXPECT_GT(row.seconds, 0);
        EXPECT_LT(row.seconds, 600);
        EXPECT_NE(run.out.find(std::string("(") + e.place + ") completed"), std::string::npos);
    }
}

}  // namespace
