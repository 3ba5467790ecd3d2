#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>

namespace engine {

// The file-system calls a store write is made of, one per step, so that tests can fail any
// step in turn. Each returns what the POSIX call of its name returns and sets errno alike.
class StoreFiles {
  public:
    virtual ~StoreFiles() = default;
    virtual int open(const std::string& path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    // Opens a folder for the fsync that makes a rename survive a power loss.
    virtual int openFolder(const std::string& path);

    static StoreFiles& system();
};

// Points at which an atomic file write can be interrupted; used by tests to simulate a crash
// or power loss in the middle of a write.
enum class WriteStep { OpenTemp, WriteHalf, WriteRest, SyncTemp, CloseTemp, Rename, SyncDir, Done };

// Writes `contents` to `path` so that the file holds either its old or its new contents at
// every moment: temporary file beside it, fsync, rename over the old one, fsync the folder.
// Only a regular file (or none) at `path` is ever replaced. `stopBefore` (tests only) abandons
// the write just before that step, as a crash would. Returns false when the write failed or
// was abandoned; `why` (when given) then says what failed, else the failure is logged.
bool writeFileAtomically(const std::string& path, const std::string& contents,
                         WriteStep stopBefore = WriteStep::Done,
                         StoreFiles& files = StoreFiles::system(), std::string* why = nullptr);

// Why `text` is not a store file (a JSON object of booleans, nothing after it, nested no
// deeper than that), or empty when it is one, its values then in `out`. Never throws.
std::string parseStoreText(std::string_view text, std::map<std::string, bool>& out);

// Boolean key-value store persisted in one JSON file. Every write replaces the file
// atomically; a write that fails is tried again with the next write and when the store
// closes. A file that was read and cannot be parsed is moved aside (its name plus ".corrupt")
// and the store starts empty. A file that cannot be read, or a path that is not a regular
// file (a folder, a device, a pipe), is left untouched and the store plays on in memory. A
// symbolic link is followed: the file it names is the one replaced. Each problem is reported
// in one log line.
class KeyValueStore {
  public:
    // An empty path keeps the values in memory only.
    explicit KeyValueStore(std::string path = {}, StoreFiles& files = StoreFiles::system());
    ~KeyValueStore();

    bool getBool(const std::string& key) const;  // false when absent
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const;
    const std::string& path() const { return path_; }
    // The file written, once links are followed; empty when the store is in memory only.
    const std::string& target() const { return target_; }
    // Whether the file holds every value set so far.
    bool saved() const { return unsaved_ == false; }

    static constexpr size_t kMaxFileBytes = 1 << 20;

  private:
    void load();
    bool save();

    std::string path_;
    std::string target_;
    StoreFiles& files_;
    std::map<std::string, bool> values_;
    bool unsaved_ = false;
    bool failureReported_ = false;
};

}  // namespace engine
