#include "engine/core/store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "tests/engine/support/lines.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

using testing_support::linesContaining;

// A fresh folder per test and the trace captured, so log lines and store writes can be read.
class StoreTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ =
            fs::path(testing::TempDir()) / ("gw_store_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "progress.json").string();
        trace::setSink(&trace_);
    }
    void TearDown() override {
        trace::setSink(nullptr);
        fs::remove_all(dir_);
    }

    std::vector<std::string> logLines() const { return linesContaining(trace_.str(), " log "); }

    fs::path dir_;
    std::string path_;
    std::ostringstream trace_;
};

TEST_F(StoreTest, ValuesSurviveReopeningTheFile) {
    {
        KeyValueStore store(path_);
        EXPECT_FALSE(fs::exists(path_)) << "opening must not create the file";
        store.setBool("level 1 done", true);
        store.setBool("sound off", false);
    }
    KeyValueStore reopened(path_);
    EXPECT_TRUE(reopened.getBool("level 1 done"));
    EXPECT_TRUE(reopened.has("sound off"));
    EXPECT_FALSE(reopened.getBool("sound off"));
    EXPECT_FALSE(reopened.has("never written"));
    EXPECT_FALSE(reopened.getBool("never written"));
    EXPECT_TRUE(logLines().empty()) << "a missing file is a first run, not an error:\n"
                                    << trace_.str();
}

TEST_F(StoreTest, EveryWriteIsTracedEvenWhenTheValueIsUnchanged) {
    KeyValueStore store(path_);
    store.setBool("star", true);
    store.setBool("star", true);
    store.setBool("star", false);
    EXPECT_EQ(linesContaining(trace_.str(), "store \"star\" true").size(), 2u) << trace_.str();
    EXPECT_EQ(linesContaining(trace_.str(), "store \"star\" false").size(), 1u) << trace_.str();
}

TEST_F(StoreTest, InMemoryStoreWritesNoFile) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);  // a stray relative write would land here
    {
        KeyValueStore store;
        store.setBool("intro seen", true);
        EXPECT_TRUE(store.getBool("intro seen"));
    }
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_EQ(linesContaining(trace_.str(), "store \"intro seen\" true").size(), 1u);
}

TEST_F(StoreTest, WriteIntoMissingFolderFailsWithOneLogLine) {
    EXPECT_FALSE(writeFileAtomically((dir_ / "no such folder" / "x.json").string(), "{}"));
    EXPECT_EQ(logLines().size(), 1u) << trace_.str();
}

// A crash at any point of a write leaves either the old file or the complete new one.
class InterruptedWriteTest : public StoreTest, public testing::WithParamInterface<WriteStep> {};

TEST_P(InterruptedWriteTest, KeepsWhatWasAlreadyStored) {
    const WriteStep step = GetParam();
    {
        KeyValueStore store(path_);
        store.setBool("old", true);
    }
    const std::string before = readFile(path_);

    const bool finished = writeFileAtomically(path_, R"({"old": true, "new": true})", step);
    EXPECT_EQ(finished, step == WriteStep::Done);

    const bool renamed = step > WriteStep::Rename;
    if (!renamed) {
        EXPECT_EQ(readFile(path_), before);
    }

    KeyValueStore reopened(path_);
    EXPECT_TRUE(reopened.getBool("old"));
    EXPECT_EQ(reopened.has("new"), renamed);
    if (renamed) {
        EXPECT_TRUE(reopened.getBool("new"));
    }
    EXPECT_TRUE(logLines().empty()) << "a leftover temporary file is not corruption:\n"
                                    << trace_.str();

    // The next write goes through even with a half-written temporary file lying around.
    reopened.setBool("later", true);
    KeyValueStore third(path_);
    EXPECT_TRUE(third.getBool("old"));
    EXPECT_TRUE(third.getBool("later"));
}

std::string stepName(const testing::TestParamInfo<WriteStep>& info) {
    static const char* const kNames[] = {"OpenTemp",  "WriteHalf", "WriteRest", "SyncTemp",
                                         "CloseTemp", "Rename",    "SyncDir",   "Done"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(StoreEveryStep, InterruptedWriteTest,
                         testing::Values(WriteStep::OpenTemp, WriteStep::WriteHalf,
                                         WriteStep::WriteRest, WriteStep::SyncTemp,
                                         WriteStep::CloseTemp, WriteStep::Rename,
                                         WriteStep::SyncDir, WriteStep::Done),
                         stepName);

struct CorruptCase {
    const char* label;
    std::string contents;
};

TEST_F(StoreTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::vector<CorruptCase> cases = {
        {"truncated", R"({"level 1 done": tr)"},
        {"empty", ""},
        {"garbage", std::string("\x89\x00\xff junk", 9)},
        {"array", "[true, false]"},
        {"number value", R"({"level 1 done": 1})"},
        {"string value", R"({"level 1 done": "true"})"},
    };
    const std::string keptPath = path_ + ".corrupt";
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(path_, c.contents);
        writeFile(keptPath, "an older corrupt file");
        trace_.str("");

        KeyValueStore store(path_);
        EXPECT_FALSE(store.has("level 1 done"));
        EXPECT_EQ(readFile(keptPath), c.contents);
        EXPECT_FALSE(fs::exists(path_));
        const auto logged = logLines();
        ASSERT_EQ(logged.size(), 1u) << trace_.str();
        EXPECT_NE(logged[0].find("could not be read"), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("progress.json.corrupt"), std::string::npos) << logged[0];

        store.setBool("after", true);
        EXPECT_TRUE(KeyValueStore(path_).getBool("after"));
        EXPECT_EQ(readFile(keptPath), c.contents) << "a later write must not touch the kept file";
        fs::remove(path_);
    }
}

}  // namespace
}  // namespace engine
