// `glimmerwick --check-assets`: every file the game names, checked in a folder of real art.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/shared_samples.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPlaceholders = GW_BINARY_DIR "/placeholder-assets";
const fs::path kShared = GW_SOURCE_DIR "/../shared";

// The status stays -1 without a normal exit. The tests below expect 0 for a complete folder, 1 for
// faults in the art and 2 for a refused command line.
struct CheckRun {
    int status = -1;
    std::string out, err;
};

// Reads in binary so that the bytes stay as they are on disk; a file that cannot be opened gives
// an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AssetCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("gw-asset-check-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that never reached TearDown may have left its folder behind, and copying the
        // placeholders onto old files would throw.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Goes through the shell, so paths in `args` must come from quoted(). Output and errors land
    // in separate files, which keeps error text out of the JSON; both files are overwritten by the
    // next call, hence they are read before returning.
    CheckRun check(const std::string& args) {
        const std::string cmd = "'" GW_BINARY_DIR "/glimmerwick' " + args + " > '" +
                                (dir_ / "out.txt").string() + "' 2> '" +
                                (dir_ / "err.txt").string() + "'";
        // This is a wait status, not the exit code: on Linux an exit with 1 arrives as 256 and has
        // to be unpacked.
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir_ / "out.txt"),
                slurp(dir_ / "err.txt")};
    }
    static std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }
    fs::path dir_;
};

// Compares both ways: each listed file must be ok, and each file in the folder must be listed, so
// a placeholder that the game no longer names fails too.
TEST_F(AssetCheckTest, PlaceholderFolderPassesAndEveryFileInItIsOneTheGameNames) {
    const CheckRun run = check("--check-assets " + quoted(kPlaceholders) + " --json");
    // Has to stop the test, because parsing output that is not JSON would throw and hide the
    // program's own message.
    ASSERT_EQ(run.status, 0) << run.err << run.out.substr(0, 2000);
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_TRUE(report["passed"].get<bool>());
    std::set<std::string> listed, scenes;
    for (const auto& f : report["files"]) {
        listed.insert(f["name"].get<std::string>());
        scenes.insert(f["scene"].get<std::string>());
        EXPECT_EQ(f["status"], "ok") << f.dump();
        EXPECT_FALSE(f["sizeFarOff"].get<bool>()) << f.dump();
    }
    // The placeholders are drawn for the manifests, the sounds of the sources, the particle
    // files and the skeletons the game loads: the walk through the game finds each of them.
    for (const auto& entry : fs::directory_iterator(kPlaceholders)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.') continue;  // the build's own stamp
        EXPECT_TRUE(listed.count(name)) << name << " is not listed";
    }
    for (const char* scene : {"Main_Screen", "Level_Screen", "Bedroom_Clean", "Aquarium_Clean",
                              "Bath_Clean", "DinningHall_Clean", "Dish_Wash_Popup", "Hand_Dishwash",
                              "Machine_Dishwash", "Kitchen_Clean"})
        EXPECT_TRUE(scenes.count(scene)) << scene;

    const CheckRun table = check("--check-assets " + quoted(kPlaceholders));
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("Everything the game needs is there and readable."),
              std::string::npos);
}

// Real exports renamed as the game's files, beside four faults an art drop can have.
TEST_F(AssetCheckTest, NamesEachMissingOrBrokenFileAndFails) {
    GW_NEEDS_SAMPLES("particle-samples");
    GW_NEEDS_SAMPLES("skeleton-samples");
    const fs::path particles = kShared / "particle-samples",
                   skeletons = kShared / "skeleton-samples";
    const fs::path art = dir_ / "art";
    // Creates the folder and copies the files directly inside it; the faults are then made in this
    // copy, leaving the shared placeholders whole for other tests.
    fs::copy(kPlaceholders, art);
    // Some of the target names already exist as placeholders, and without the overwrite option
    // copy_file throws on them.
    auto copy = [&](const fs::path& from, const std::string& as) {
        fs::copy_file(from, art / as, fs::copy_options::overwrite_existing);
    };
    copy(particles / "jazzblues-sparks/particle_texture.plist", "toolComplete.plist");
    copy(particles / "jazzblues-sparks/particle_texture.png", "particle_texture.png");
    copy(particles / "jluc-explosion/explosion.plist", "fountain.plist");
    copy(skeletons / "speedy-3.6/speedy.json", "Octopus.json");
    copy(skeletons / "speedy-3.6/speedy.atlas", "Octopus.atlas");
    // Keeps its own name, unlike the two files above: an atlas names its page picture inside its
    // text, and the report lists the page under that name.
    copy(skeletons / "speedy-3.6/speedy.png", "speedy.png");
    copy(art / "fish_1.png", "BD_Backgrounds.png");  // a picture far from its role's size
    // The four faults: a picture missing, a picture cut short, a particle file cut short, and
    // a skeleton without the animation the game plays on it (speedy has run, run-linear,
    // run-rough; the octopus plays "Animiation_1").
    fs::remove(art / "BD_frame_2.png");
    // The bytes must be read before the stream below opens the same path, since opening empties
    // the file. That stream is a temporary, so it is closed, and the half file written out, by the
    // end of its statement.
    const std::string lamp = slurp(art / "BD_lamp_2.png");
    std::ofstream(art / "BD_lamp_2.png", std::ios::binary) << lamp.substr(0, lamp.size() / 2);
    const std::string star = slurp(particles / "phopen-star/star.plist");
    std::ofstream(art / "fallingstar.plist", std::ios::binary) << star.substr(0, star.size() / 2);

    const CheckRun run = check("--check-assets " + quoted(art) + " --json");
    EXPECT_EQ(run.status, 1) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_FALSE(report["passed"].get<bool>());
    std::set<std::string> failing;
    // Finds a row by kind and name together and returns a copy. When there is none it records a
    // failure and hands back an empty object, whose missing keys read as null, so the comparisons
    // that follow fail as well.
    auto row = [&](const std::string& kind, const std::string& name) {
        for (const auto& f : report["files"])
            if (f["kind"] == kind && f["name"] == name) return f;
        ADD_FAILURE() << kind << " " << name << " is not listed";
        return nlohmann::json::object();
    };
    for (const auto& f : report["files"])
        if (f["status"] != "ok")
            failing.insert(f["kind"].get<std::string>() + " " + f["name"].get<std::string>() + " " +
                           f["status"].get<std::string>());
    // Comparing the whole set catches an extra fault as well as an absent one. The wrongly sized
    // background is not here: its status is still ok and only its sizeFarOff flag is set.
    EXPECT_EQ(failing,
              (std::set<std::string>{
                  "picture BD_frame_2.png missing", "picture BD_lamp_2.png unreadable",
                  "particles fallingstar.plist unreadable", "animation Animiation_1 missing"}));
    EXPECT_EQ(row("picture", "BD_frame_2.png")["scene"], "Bedroom_Clean");
    EXPECT_EQ(row("animation", "Animiation_1")["scene"], "Aquarium_Clean");
    EXPECT_EQ(row("page", "speedy.png")["status"], "ok");
    EXPECT_EQ(row("particle picture", "particle_texture.png")["status"], "ok");
    auto background = row("picture", "BD_Backgrounds.png");
    EXPECT_TRUE(background["sizeFarOff"].get<bool>());
    EXPECT_EQ(background["expected"], nlohmann::json::array({1024, 768}));
    EXPECT_EQ(background["size"], nlohmann::json::array({420, 154}));

    const CheckRun table = check("--check-assets " + quoted(art));
    EXPECT_EQ(table.status, 1);
    for (const char* name :
         {"BD_frame_2.png", "BD_lamp_2.png", "fallingstar.plist", "Animiation_1"})
        EXPECT_NE(table.out.find(name), std::string::npos) << name;
    // Missing are the frame picture and the animation, unreadable are the lamp and the falling
    // star, and far off is the background, 420 by 154 where 1024 by 768 is expected.
    EXPECT_NE(table.out.find("2 missing, 2 unreadable, 1 far off"), std::string::npos) << table.out;
}

// The cases are no folder at all, a folder that SetUp never creates, and an option that does not
// go with the check.
TEST_F(AssetCheckTest, BadCommandLinesAreRefused) {
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--check-assets", "--check-assets takes one folder"},
        {"--check-assets " + quoted(dir_ / "none"), "is not a folder"},
        {"--check-assets " + quoted(kPlaceholders) + " --headless", "takes only --json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CheckRun run = check(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
