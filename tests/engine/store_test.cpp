/*
 * Checks that a store of named true/false values, kept in one JSON file, loses nothing when writes
 * are cut short, file calls fail, or the path holds something unusable. Each test works in its own
 * folder, writes through a store or straight to disk, then reopens or parses the file and counts
 * the captured log lines. One parameterised suite stops a write at a given step, as a crash would;
 * the other makes a file call fail while the store lives on. Many stores sit in an inner block
 * because closing one retries unsaved values, which must happen before the file is checked.
 */
#include "engine/core/platform/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/platform/trace.h"
#include "tests/engine/support/lines.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so a test that
// cares about the difference must also ask whether the file exists.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller's next line. Existing contents are replaced, and a failure is not reported.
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
        // Names of parameterised tests contain slashes, as in
        // "StoreEveryStep/InterruptedWriteTest", which would otherwise turn into nested folders.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ =
            fs::path(testing::TempDir()) / ("gw_store_" + std::to_string(::getpid()) + "_" + name);
        // The process id keeps test programs running side by side apart, but ids are reused, so a
        // folder left by an earlier run is cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "progress.json").string();
        trace::setSink(&trace_);
    }
    void TearDown() override {
        // The sink points at a member of this fixture, so it must be detached before the fixture
        // is destroyed.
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
    // A stored false and a missing key both read as false; only has() tells them apart.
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
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before TearDown deletes dir_.
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_EQ(linesContaining(trace_.str(), "store \"intro seen\" true").size(), 1u);
}

TEST_F(StoreTest, WriteIntoMissingFolderFailsWithOneLogLine) {
    // No store is involved here, so the one log line comes from the write function itself.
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

    // The write stops before the step it is given. Stopping at Rename leaves the old file, while
    // stopping at SyncDir comes after the rename and leaves the new one, yet both return false. A
    // false result therefore does not mean that the old contents are still there.
    const bool finished = writeFileAtomically(path_, R"({"old": true, "new": true})", step);
    EXPECT_EQ(finished, step == WriteStep::Done);

    // This comparison relies on WriteStep listing its steps in the order they run.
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
    // The store that wrote "later" is still open, so this one can only see the value if setBool
    // put it on disk at once rather than on closing.
    KeyValueStore third(path_);
    EXPECT_TRUE(third.getBool("old"));
    EXPECT_TRUE(third.getBool("later"));
}

std::string stepName(const testing::TestParamInfo<WriteStep>& info) {
    // Indexed by the enumerator's value, so the names must keep the order of WriteStep, and a new
    // step needs its name here as well as an entry in the list of values below.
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
    // A std::string rather than a plain pointer, because some contents hold NUL bytes and others
    // are built at run time.
    std::string contents;
};

TEST_F(StoreTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Contents with a NUL inside are given an explicit length, or the string would end at the
    // first NUL. The last case is a valid empty object apart from its size: kMaxFileBytes spaces
    // and two braces, two bytes over the limit. The empty file counts as corrupt too, whereas a
    // missing file is a normal first run.
    const std::vector<CorruptCase> cases = {
        {"truncated", R"({"level 1 done": tr)"},
        {"empty", ""},
        {"garbage", std::string("\x89\x00\xff junk", 9)},
        {"array", "[true, false]"},
        {"number value", R"({"level 1 done": 1})"},
        {"string value", R"({"level 1 done": "true"})"},
        {"bytes after a NUL", std::string("{\"level 1 done\": true}\0garbage", 31)},
        {"object in an object", R"({"level 1 done": {"a": true}})"},
        {"deep nesting", R"({"level 1 done": )" + std::string(30000, '[') + "]"},
        {"larger than a store file", "{" + std::string(KeyValueStore::kMaxFileBytes, ' ') + "}"},
    };
    const std::string keptPath = path_ + ".corrupt";
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(path_, c.contents);
        // An older kept file is present in every round, so the check below also shows that the
        // newest unreadable file replaces it.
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

// Fails the first call of one kind once armed, as a full disk or a broken device would.
class FailingFiles : public StoreFiles {
  public:
    // The order matters: FailedStepTest takes OpenFolder and what follows it as calls made after
    // the rename, and callName indexes its names by these values.
    enum Call { Open, Write, SyncFile, CloseFile, Rename, OpenFolder, SyncFolder, kCalls };
    // While this is set, every call of that kind fails; the test resets it to let calls through
    // again.
    std::optional<Call> failing;

    int open(const std::string& path, int flags, mode_t mode) override {
        return fails(Open) ? -1 : StoreFiles::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        return fails(Write) ? -1 : StoreFiles::write(fd, data, size);
    }
    int fsync(int fd) override {
        // Files and folders are synced through the same call, so the descriptor is looked up to
        // let SyncFile and SyncFolder fail separately.
        struct stat st;
        const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        return fails(folder ? SyncFolder : SyncFile) ? -1 : StoreFiles::fsync(fd);
    }
    int close(int fd) override {
        struct stat st;
        // The kind must be found before closing, since a closed descriptor can no longer be looked
        // up. The real close runs even when a failure is to be reported, so no descriptor leaks,
        // and errno is set after it, so it cannot be overwritten. Closing a folder is not made to
        // fail.
        const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        const int result = StoreFiles::close(fd);  // the descriptor is gone either way
        return !folder && fails(CloseFile) ? -1 : result;
    }
    int rename(const std::string& from, const std::string& to) override {
        return fails(Rename) ? -1 : StoreFiles::rename(from, to);
    }
    int openFolder(const std::string& path) override {
        return fails(OpenFolder) ? -1 : StoreFiles::openFolder(path);
    }

  private:
    bool fails(Call call) {
        // An empty optional differs from every call, so nothing fails while the object is not
        // armed.
        if (failing != call) return false;
        errno = EIO;
        return true;
    }
};

// Parses the file directly instead of opening a second store, which would move an unreadable file
// aside and so change what is being checked. An empty problem text means that parsing succeeded.
std::map<std::string, bool> fileValues(const std::string& path) {
    std::map<std::string, bool> values;
    const std::string problem = parseStoreText(readFile(path), values);
    EXPECT_EQ(problem, "") << readFile(path);
    return values;
}

class FailedStepTest : public StoreTest, public testing::WithParamInterface<FailingFiles::Call> {};

// Whichever step fails: the file is the complete old or new version, the game's value stays,
// one log line says so, and the next write that succeeds stores everything.
TEST_P(FailedStepTest, LosesNothingAndIsRetried) {
    // Declared before the store so that it outlives it: the store still makes file calls while
    // closing if values are unsaved.
    FailingFiles files;
    KeyValueStore store(path_, files);
    store.setBool("isFirst", true);
    const std::map<std::string, bool> before{{"isFirst", true}};
    ASSERT_EQ(fileValues(path_), before);

    files.failing = GetParam();
    store.setBool("isLevelDone2", true);
    store.setBool("isLevelDone5", true);  // a second failure is not logged again
    EXPECT_TRUE(store.getBool("isLevelDone2"));
    EXPECT_TRUE(store.getBool("isLevelDone5"));
    const auto onDisk = fileValues(path_);
    const std::map<std::string, bool> after{
        {"isFirst", true}, {"isLevelDone2", true}, {"isLevelDone5", true}};
    // With Rename failing, the disk still holds only isFirst; with OpenFolder failing, the new
    // file is already in place with all three values. saved() is false in both cases, because a
    // write counts only once its last step has succeeded.
    const bool renamed = GetParam() >= FailingFiles::OpenFolder;
    EXPECT_EQ(onDisk, renamed ? after : before);
    EXPECT_EQ(store.saved(), false);
    const auto logged = logLines();
    ASSERT_EQ(logged.size(), 1u) << trace_.str();
    EXPECT_NE(logged[0].find("could not save"), std::string::npos) << logged[0];
    // Unlike an interrupted write, a failed one gets to clean up, so no temporary file may remain.
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));

    files.failing.reset();
    // Setting one unrelated key must bring the two earlier values along, since a write stores the
    // whole map and not just the change.
    store.setBool("isLevelDone0", false);
    auto expected = after;
    expected["isLevelDone0"] = false;
    EXPECT_EQ(fileValues(path_), expected);
    EXPECT_TRUE(store.saved());
    EXPECT_EQ(logLines().size(), 1u) << trace_.str();
}

std::string callName(const testing::TestParamInfo<FailingFiles::Call>& info) {
    static const char* const kNames[] = {"Open",   "Write",      "SyncFile",  "CloseFile",
                                         "Rename", "OpenFolder", "SyncFolder"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(StoreEveryCall, FailedStepTest,
                         testing::Values(FailingFiles::Open, FailingFiles::Write,
                                         FailingFiles::SyncFile, FailingFiles::CloseFile,
                                         FailingFiles::Rename, FailingFiles::OpenFolder,
                                         FailingFiles::SyncFolder),
                         callName);

TEST_F(StoreTest, UnsavedValuesAreWrittenWhenTheStoreClosesOrTheFailureIsToldOnStderr) {
    FailingFiles files;
    {
        KeyValueStore store(path_, files);
        files.failing = FailingFiles::Rename;
        store.setBool("isLevelDone5", true);  // the last flag of a run
        // Calls work again before the block ends, so the write made on closing can succeed without
        // another setBool.
        files.failing.reset();
    }
    EXPECT_TRUE(KeyValueStore(path_).getBool("isLevelDone5"));

    testing::internal::CaptureStderr();
    {
        KeyValueStore store(path_, files);
        // This time the failure stays armed past the end of the block, so the closing write fails
        // too. Capturing starts before the block because the message appears only when the store
        // is destroyed.
        files.failing = FailingFiles::SyncFile;
        store.setBool("isLevelDone4", true);
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("could not be saved to \"" + path_ + "\""), std::string::npos) << errors;
    EXPECT_FALSE(KeyValueStore(path_).has("isLevelDone4"));
}

// Only a regular file is ever read, renamed or replaced; anything else is left as it is, one
// line says why, and the game plays on in memory. Opening a pipe must not block start-up.
TEST_F(StoreTest, PathThatIsNotARegularFileIsLeftUntouchedAndTheStorePlaysInMemory) {
    const std::string folder = (dir_ / "a folder").string();
    fs::create_directory(folder);
    const std::string pipe = (dir_ / "a pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string loop = (dir_ / "loop").string();
    // The link's target is its own name, so following it never reaches a file.
    fs::create_symlink("loop", loop);
    struct Case {
        std::string path;
        const char* says;
        fs::file_type type;
    };
    const Case cases[] = {
        {folder, "is a folder", fs::file_type::directory},
        {pipe, "is a pipe", fs::file_type::fifo},
        {"/dev/null", "is a device", fs::file_type::character},
        {loop, "cannot be read", fs::file_type::symlink},
        {(dir_ / "missing" / "store.json").string(), "folder that does not exist",
         fs::file_type::not_found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        trace_.str("");
        {
            KeyValueStore store(c.path);
            store.setBool("isFirst", true);
            EXPECT_TRUE(store.getBool("isFirst"));
            EXPECT_EQ(store.target(), "");
        }
        // symlink_status looks at the link itself; following the loop would only give an error.
        EXPECT_EQ(fs::symlink_status(c.path).type(), c.type);
        EXPECT_FALSE(fs::exists(c.path + ".corrupt"));
        EXPECT_FALSE(fs::exists(c.path + ".tmp"));
        const auto logged = logLines();
        ASSERT_EQ(logged.size(), 1u) << trace_.str();
        EXPECT_NE(logged[0].find(c.says), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("in memory"), std::string::npos) << logged[0];
    }
    EXPECT_TRUE(fs::is_empty(folder));
    // A write straight to something not a regular file is refused too.
    EXPECT_FALSE(writeFileAtomically(pipe, "{}"));
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

TEST_F(StoreTest, SymbolicLinkIsFollowedAndStaysALink) {
    fs::create_directory(dir_ / "real");
    const fs::path target = dir_ / "real" / "target.json";
    writeFile(target, R"({"isFirst": true})");
    const fs::path link = dir_ / "link.json";
    // A relative target is resolved from the link's own folder, not from the working folder.
    fs::create_symlink("real/target.json", link);
    {
        KeyValueStore store(link.string());
        EXPECT_TRUE(store.getBool("isFirst"));
        store.setBool("isLevelDone2", true);
    }
    // Renaming a new file onto the link's path would have replaced the link with a regular file
    // and left the target old.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileValues(target.string()),
              (std::map<std::string, bool>{{"isFirst", true}, {"isLevelDone2", true}}));
    EXPECT_FALSE(fs::exists(dir_ / "link.json.tmp"));
    EXPECT_TRUE(logLines().empty()) << trace_.str();
}

// Whether every folder from the root down to `dir` lets other users through.
bool othersCanReach(const fs::path& dir) {
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        if ((fs::status(p, ec).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
        // The parent of the root is the root itself, so without this the loop would never end for
        // an absolute path.
        if (p == p.root_path()) break;
    }
    return true;
}

// Saved progress that cannot be read (no permission) is not corruption: it is left alone and
// never overwritten. Run as an unprivileged user, for whom mode 000 means something; as root
// the case drops to user 65534, which must reach the file, so it works in a folder of the
// system's temporary folder rather than the build tree (a clone may lie where only its owner
// can enter).
TEST_F(StoreTest, FileThatCannotBeReadIsLeftAloneAndNotOverwritten) {
    fs::path dir = dir_;
    if (::geteuid() == 0) {
        // mkdtemp writes the chosen name over the X characters, so it needs a string it can
        // change.
        std::string pattern = (fs::path("/tmp") / "gw_store_unreadable_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) GTEST_SKIP() << "cannot make a folder in /tmp";
        dir = pattern;
        // mkdtemp opens the folder to its owner only, which would shut out the user the test
        // switches to.
        fs::permissions(dir, fs::perms::all);
        if (!othersCanReach(dir)) {
            fs::remove_all(dir);
            GTEST_SKIP() << "another user cannot reach " << dir << ", so no unprivileged user "
                         << "can be tried here";
        }
    }
    const std::string path = (dir / "progress.json").string();
    const std::string saved = R"({"isFirst": true, "isLevelDone2": true})";
    writeFile(path, saved);
    fs::permissions(path, fs::perms::none);
    // Anyone may now rename or replace files in this folder, so the saved file survives only if
    // the store itself refrains from doing so.
    fs::permissions(dir, fs::perms::all);
    // The block runs in a child process, so dropping root there leaves the test program's own user
    // unchanged. Exit code 3 marks a failed switch of user and 1 a store that misbehaved.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(3);
            trace_.str("");
            KeyValueStore store(path);
            store.setBool("isLevelDone5", true);
            const auto logged = logLines();
            const bool told = logged.size() == 1 &&
                              logged[0].find("cannot be read") != std::string::npos &&
                              logged[0].find("in memory") != std::string::npos;
            std::_Exit(told && store.getBool("isLevelDone5") && !fs::exists(path + ".corrupt") ? 0
                                                                                               : 1);
        },
        testing::ExitedWithCode(0), "");
    // An unprivileged user needs the permission back to read the file for the comparison.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(path), saved);
    // The folder made in /tmp lies outside dir_, so TearDown would not remove it.
    if (dir != dir_) fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
