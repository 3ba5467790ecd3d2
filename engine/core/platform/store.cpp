/*
 * Keeps named booleans in a map and mirrors them in one JSON file. Construction runs load(), which
 * follows links, checks, reads and parses the file; after that each setBool() changes the map and
 * has save() write the whole map out through writeFileAtomically(). An empty target_ is the shared
 * sign for memory-only mode: load() clears it when the file must not be touched, and save() and
 * the destructor then write nothing. unsaved_ carries a failed write over to the next change or to
 * the destructor. The write path goes through the StoreFiles object, while reading calls the
 * system directly.
 */
#include "engine/core/platform/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/platform/log.h"
#include "engine/core/platform/trace.h"

namespace engine {

int StoreFiles::open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags, mode);
}
ssize_t StoreFiles::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int StoreFiles::fsync(int fd) {
    return ::fsync(fd);
}
int StoreFiles::close(int fd) {
    return ::close(fd);
}
int StoreFiles::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}
// O_DIRECTORY makes the call fail when the path is not a folder, so the later fsync cannot land on
// something else.
int StoreFiles::openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
StoreFiles& StoreFiles::system() {
    static StoreFiles files;
    return files;
}

namespace {

namespace fs = std::filesystem;

// A bare name such as "save.json" has an empty parent path, which open() and stat() would reject;
// "." names the same folder in a form they accept.
std::string folderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// What sort of thing other than a regular file lies at a path, for messages.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    // A symbolic link ends up here too, because writeFileAtomically() passes a mode from lstat(),
    // which does not follow links.
    return "not a regular file";
}

// The file a path names once symbolic links are followed; a link to a file not yet made names
// that file.
std::string followLinks(std::string path) {
    // The hop limit ends the walk when links form a circle; the path reached by then is returned
    // and the caller's stat() decides what to do with it.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char target[4096];
        // readlink() does not terminate the text, so one byte is kept back for the NUL added
        // below.
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) return path;
        target[n] = '\0';
        fs::path next(target);
        // A relative target counts from the folder of the link, not from the working directory:
        // "/a/save.json" pointing to "../b/s.json" becomes "/a/../b/s.json".
        path = next.is_absolute() ? next.string() : (fs::path(folderOf(path)) / next).string();
    }
    return path;
}

// Loops because write() may take fewer bytes than it was given. On false, errno holds the reason,
// so callers must copy it before they make another call. Size 0 succeeds without writing.
bool writeAll(StoreFiles& files, int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = files.write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno; without this the message would show whatever
            // error came before.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Accepts one JSON object whose values are all booleans, and nothing else.
class StoreSax : public nlohmann::json_sax<nlohmann::json> {
  public:
    explicit StoreSax(std::map<std::string, bool>& out) : out_(out) {}
    std::string problem;

    bool null() override { return refuse("is not true or false"); }
    bool boolean(bool value) override {
        // A key that occurs twice keeps its last value: {"a":true,"a":false} stores false.
        out_[key_] = value;
        return true;
    }
    bool number_integer(number_integer_t) override { return refuse("is not true or false"); }
    bool number_unsigned(number_unsigned_t) override { return refuse("is not true or false"); }
    bool number_float(number_float_t, const string_t&) override {
        return refuse("is not true or false");
    }
    bool string(string_t&) override { return refuse("is not true or false"); }
    bool binary(binary_t&) override { return refuse("is not true or false"); }
    bool start_object(std::size_t) override {
        // The outermost object raises the depth from 0 to 1 and is accepted. In {"a":{}} the inner
        // one finds depth 1 and is refused, with "a" named in the message.
        if (depth_++ == 0) return true;
        return refuse("is nested deeper than a store file is");
    }
    bool key(string_t& key) override {
        // The reader reports a key and its value in separate calls, so the key is held here for
        // boolean() to store under and for refuse() to name.
        key_ = key;
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            problem = "not a JSON object";
            return false;
        }
        return refuse("is not true or false");
    }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (problem.empty()) problem = "not valid JSON";
        return false;
    }

  private:
    // Returning false makes the reader stop at once, so the first refused value is the one
    // reported: {"a":1,"b":2} gives: value of "a" is not true or false.
    bool refuse(const char* why) {
        problem = depth_ == 0 ? "not a JSON object" : "value of \"" + key_ + "\" " + why;
        return false;
    }
    std::map<std::string, bool>& out_;
    std::string key_;
    int depth_ = 0;
};

}  // namespace

std::string parseStoreText(std::string_view text, std::map<std::string, bool>& out) {
    // The JSON reader stops at a NUL byte as at the end; a store file is text throughout.
    if (text.find('\0') != std::string_view::npos) return "holds a NUL byte";
    // Values are collected in a local map and moved out only on success, so a text that fails
    // halfway leaves `out` as it was.
    std::map<std::string, bool> values;
    StoreSax sax(values);
    // The last argument turns on strict reading: anything but white space after the closing brace
    // is an error.
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax,
                                              nlohmann::json::input_format_t::json, true);
    if (!ok) return sax.problem.empty() ? "not valid JSON" : sax.problem;
    out = std::move(values);
    return {};
}

bool writeFileAtomically(const std::string& path, const std::string& contents, WriteStep stopBefore,
                         StoreFiles& files, std::string* why) {
    const std::string tempPath = path + ".tmp";
    // Takes the error number as an argument because the callers' clean-up calls may change errno
    // before the message is built. It returns false so that callers can return its result
    // directly.
    auto fail = [&](const char* what, int err) {
        const std::string reason = std::string(what) + ": " + std::strerror(err);
        if (why) {
            *why = reason;
        } else {
            log("store: could not write \"%s\" (%s)", path.c_str(), reason.c_str());
        }
        return false;
    };
    auto failAndClean = [&](const char* what, int err) {
        ::unlink(tempPath.c_str());
        return fail(what, err);
    };

    // Only a regular file is ever replaced: never a device, a folder or a pipe someone named.
    struct stat st;
    // Uses lstat(), so a symbolic link at `path` is refused as well; a caller that wants links
    // followed must resolve them first, as load() does. A path where nothing exists passes, since
    // lstat() then fails.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(kindOf(st.st_mode), ENOTSUP);
    if (stopBefore == WriteStep::OpenTemp) return false;

    // A temporary file left by a crash is replaced; a link planted there is not followed.
    ::unlink(tempPath.c_str());
    // O_EXCL insists on creating the file itself: if something reappears under the name after the
    // unlink, the open fails instead of writing into it.
    const int fd = files.open(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open", errno);
    // An abandoned write still closes the descriptor: a crashed process loses it too.
    auto abandon = [&files, fd] {
        files.close(fd);
        return false;
    };
    // Stopping here leaves an empty temporary file and stopping before WriteRest leaves half of
    // one; neither is cleaned up, just as after a crash, and `path` still has its old contents.
    if (stopBefore == WriteStep::WriteHalf) return abandon();

    // Two writes give the interruption points something to fall between. For 11 bytes the first
    // takes 5 and the second 6.
    const size_t half = contents.size() / 2;
    if (!writeAll(files, fd, contents.data(), half)) {
        // close() may change errno, so the write's error is saved first.
        const int err = errno;
        files.close(fd);
        return failAndClean("write", err);
    }
    if (stopBefore == WriteStep::WriteRest) return abandon();
    if (!writeAll(files, fd, contents.data() + half, contents.size() - half)) {
        const int err = errno;
        files.close(fd);
        return failAndClean("write", err);
    }
    if (stopBefore == WriteStep::SyncTemp) return abandon();
    // The data must reach the disk before the rename does; otherwise a power loss could leave the
    // new name on an empty or partial file.
    if (files.fsync(fd) != 0) {
        const int err = errno;
        files.close(fd);
        return failAndClean("fsync", err);
    }
    if (stopBefore == WriteStep::CloseTemp) return abandon();
    // Some file systems report a failed write only on close, so the old file is not replaced until
    // close has succeeded.
    if (files.close(fd) != 0) return failAndClean("close", errno);
    if (stopBefore == WriteStep::Rename) return false;

    // From here on `path` names the new contents. Both names lie in the same folder, which lets
    // rename() swap them in one step.
    if (files.rename(tempPath, path) != 0) return failAndClean("rename", errno);
    if (stopBefore == WriteStep::SyncDir) return false;

    // Without this the rename itself may not survive a power loss.
    const std::string folder = folderOf(path);
    const int dirFd = files.openFolder(folder);
    // A failure from here on returns false although the new contents are already in place; the
    // caller's retry just writes them again. There is no temporary file left to remove.
    if (dirFd < 0) return fail("open folder", errno);
    const bool synced = files.fsync(dirFd) == 0;
    // Saved before close() can overwrite it; it is used only when the fsync failed.
    const int err = errno;
    files.close(dirFd);
    if (!synced) return fail("fsync folder", err);
    return true;
}

// `files` is kept by reference and is used again in the destructor, so it must outlive the store.
// Loading happens here, so problems with the file show up at construction.
KeyValueStore::KeyValueStore(std::string path, StoreFiles& files)
    : path_(std::move(path)), files_(files) {
    load();
}

KeyValueStore::~KeyValueStore() {
    // unsaved_ is still set only when the latest save() failed, so a store whose last write
    // succeeded does not touch the disk here.
    if (!unsaved_ || target_.empty()) return;
    // The last chance for values whose write failed; a failure now can only be told.
    if (!save())
        std::fprintf(stderr, "store: the last changes could not be saved to \"%s\"\n",
                     target_.c_str());
}

bool KeyValueStore::getBool(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second;
}

bool KeyValueStore::has(const std::string& key) const {
    return values_.count(key) != 0;
}

// Writes the file even when the value is unchanged. That also serves as the retry after a failed
// write, since save() writes the whole map and not just this key.
void KeyValueStore::setBool(const std::string& key, bool value) {
    values_[key] = value;
    trace::line("store", trace::quote(key) + (value ? " true" : " false"));
    // Set before save(), which clears it on success; after a failure it stays set, and that is how
    // the destructor knows there is work left.
    unsaved_ = true;
    save();
}

void KeyValueStore::load() {
    if (path_.empty()) return;
    target_ = followLinks(path_);
    // Each way the file cannot be used leaves it as it is; the game plays on in memory.
    auto inMemory = [this](const std::string& why) {
        log("store: \"%s\" %s; it is left untouched and progress is kept in memory only",
            path_.c_str(), why.c_str());
        target_.clear();
    };

    struct stat st;
    if (::stat(target_.c_str(), &st) != 0) {
        // A missing file is the normal first run. Other errors, such as a folder that may not be
        // searched, mean a file may exist, so it must not be overwritten.
        if (errno != ENOENT)
            return inMemory(std::string("cannot be read (") + std::strerror(errno) + ")");
        // First run: nothing stored yet, but the folder must take the first write.
        const std::string folder = folderOf(target_);
        struct stat dir;
        if (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
            return inMemory("is in a folder that does not exist");
        // Creating the temporary file and renaming it need write and search permission on the
        // folder, whatever the file's own mode is.
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return inMemory("is in a folder that cannot be written to");
        return;
    }
    if (!S_ISREG(st.st_mode)) return inMemory(std::string("is ") + kindOf(st.st_mode));

    // Non-blocking, so that a pipe swapped in after the check cannot hang start-up.
    const int fd = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return inMemory(std::string("cannot be read (") + std::strerror(errno) + ")");
    std::string text, reason;
    // The check is repeated on the open descriptor, because the path may have come to name
    // something else since stat().
    bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A file of exactly kMaxFileBytes, 1048576 bytes, is still accepted; one byte more is refused
    // without being read.
    if (readable && static_cast<size_t>(st.st_size) > kMaxFileBytes) {
        reason = "larger than a store file";
    } else if (readable) {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readable = false;
            // The size is checked again while reading, as the file can grow after fstat(). The
            // text therefore passes the limit by at most one buffer before the loop ends.
            if (n <= 0 || text.size() > kMaxFileBytes) break;
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    const int readError = errno;
    ::close(fd);
    if (!readable)
        return inMemory(std::string("cannot be read (") + std::strerror(readError) + ")");
    // values_ is filled only when parsing succeeds, so each failure below leaves the store empty.
    // An empty file is not valid JSON and takes the same route.
    if (reason.empty())
        reason = text.size() > kMaxFileBytes ? "larger than a store file"
                                             : parseStoreText(text, values_);
    if (reason.empty()) return;

    // Keep the unparsable file for inspection rather than overwriting it with the next write.
    const std::string keptPath = target_ + ".corrupt";
    std::error_code ec;
    fs::rename(target_, keptPath, ec);  // replaces an older .corrupt file
    if (ec) {
        log("store: \"%s\" could not be read (%s); could not keep it as \"%s\" (%s), starting "
            "empty",
            path_.c_str(), reason.c_str(), keptPath.c_str(), ec.message().c_str());
        // The unreadable file is still in its place, so the store goes to memory only; keeping
        // target_ would let the next setBool() replace it.
        target_.clear();
    } else {
        log("store: \"%s\" could not be read (%s); kept as \"%s\", starting empty", path_.c_str(),
            reason.c_str(), keptPath.c_str());
    }
}

bool KeyValueStore::save() {
    if (target_.empty()) {
        // With no file to write, nothing counts as pending, and the destructor has no reason to
        // complain.
        unsaved_ = false;
        return true;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    // Replacing bad UTF-8 in a key keeps a stray name from throwing out of a plain write.
    const std::string text =
        doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string why;
    if (writeFileAtomically(target_, text, WriteStep::Done, files_, &why)) {
        unsaved_ = false;
        // A later failure after this success is a new problem and is logged again; repeated
        // failures in between stay silent.
        failureReported_ = false;
        return true;
    }
    if (!failureReported_) {
        log("store: could not save \"%s\" (%s); the values stay in memory and are written again "
            "with the next change",
            target_.c_str(), why.c_str());
        failureReported_ = true;
    }
    return false;
}

}  // namespace engine
