#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

// Points at which an atomic file write can be interrupted; used by tests to simulate a crash
// or power loss in the middle of a write.
enum class WriteStep { OpenTemp, WriteHalf, WriteRest, SyncTemp, CloseTemp, Rename, SyncDir, Done };

// Writes `contents` to `path` so that the file holds either its old or its new contents at
// every moment: temporary file beside it, fsync, rename over the old one, fsync the folder.
// `stopBefore` (tests only) abandons the write just before that step, as a crash would.
// Returns false when the write failed or was abandoned.
bool writeFileAtomically(const std::string& path, const std::string& contents,
                         WriteStep stopBefore = WriteStep::Done);

// Boolean key-value store persisted in one JSON file. Every write replaces the file
// atomically. A file that cannot be parsed is moved aside (its name plus ".corrupt"), reported
// in one log line, and the store starts empty.
class KeyValueStore {
  public:
    // An empty path keeps the values in memory only.
    explicit KeyValueStore(std::string path = {});

    bool getBool(const std::string& key) const;  // false when absent
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const;
    const std::string& path() const { return path_; }

  private:
    void load();
    void save();

    std::string path_;
    std::map<std::string, bool> values_;
};

}  // namespace engine
