#include "engine/core/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Reports a real I/O failure once and removes the half-made temporary file; an abandoned
// write (tests) leaves it behind on purpose, as a crash would.
bool fail(const std::string& path, const std::string& tempPath, const char* what, int err) {
    log("store: could not write \"%s\" (%s: %s)", path.c_str(), what, std::strerror(err));
    ::unlink(tempPath.c_str());
    return false;
}

// Why `text` is not a JSON object of booleans, or nothing when it is one.
std::optional<std::string> parseValues(const std::string& text, std::map<std::string, bool>& out) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "not a JSON object";
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_boolean()) return "value of \"" + key + "\" is not true or false";
        out[key] = value.get<bool>();
    }
    return std::nullopt;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents,
                         WriteStep stopBefore) {
    const std::string tempPath = path + ".tmp";
    if (stopBefore == WriteStep::OpenTemp) return false;

    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(path, tempPath, "open", errno);
    // An abandoned write still closes the descriptor: a crashed process loses it too.
    auto abandon = [fd] {
        ::close(fd);
        return false;
    };
    if (stopBefore == WriteStep::WriteHalf) return abandon();

    const size_t half = contents.size() / 2;
    if (!writeAll(fd, contents.data(), half)) {
        int err = errno;
        ::close(fd);
        return fail(path, tempPath, "write", err);
    }
    if (stopBefore == WriteStep::WriteRest) return abandon();

    if (!writeAll(fd, contents.data() + half, contents.size() - half)) {
        int err = errno;
        ::close(fd);
        return fail(path, tempPath, "write", err);
    }
    if (stopBefore == WriteStep::SyncTemp) return abandon();

    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail(path, tempPath, "fsync", err);
    }
    if (stopBefore == WriteStep::CloseTemp) return abandon();

    if (::close(fd) != 0) return fail(path, tempPath, "close", errno);
    if (stopBefore == WriteStep::Rename) return false;

    if (::rename(tempPath.c_str(), path.c_str()) != 0) return fail(path, tempPath, "rename", errno);
    if (stopBefore == WriteStep::SyncDir) return false;

    // Without this the rename itself may not survive a power loss.
    const std::string folder = folderOf(path);
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        log("store: could not sync folder \"%s\" (%s)", folder.c_str(), std::strerror(errno));
        return false;
    }
    bool synced = ::fsync(dirFd) == 0;
    int err = errno;
    ::close(dirFd);
    if (!synced) {
        log("store: could not sync folder \"%s\" (%s)", folder.c_str(), std::strerror(err));
        return false;
    }
    return true;
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    load();
}

bool KeyValueStore::getBool(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second;
}

bool KeyValueStore::has(const std::string& key) const {
    return values_.count(key) != 0;
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    values_[key] = value;
    trace::line("store", trace::quote(key) + (value ? " true" : " false"));
    save();
}

void KeyValueStore::load() {
    if (path_.empty()) return;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;  // first run: nothing stored yet

    std::string reason;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        std::map<std::string, bool> parsed;
        if (auto problem = parseValues(text.str(), parsed)) {
            reason = *problem;
        } else {
            values_ = std::move(parsed);
            return;
        }
    }

    // Keep the unreadable file for inspection rather than overwriting it with the next write.
    const std::string keptPath = path_ + ".corrupt";
    fs::rename(path_, keptPath, ec);  // replaces an older .corrupt file
    if (ec) {
        log("store: \"%s\" could not be read (%s); could not keep it as \"%s\" (%s), starting "
            "empty",
            path_.c_str(), reason.c_str(), keptPath.c_str(), ec.message().c_str());
    } else {
        log("store: \"%s\" could not be read (%s); kept as \"%s\", starting empty", path_.c_str(),
            reason.c_str(), keptPath.c_str());
    }
}

void KeyValueStore::save() {
    if (path_.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    // Replacing bad UTF-8 in a key keeps a stray name from throwing out of a plain write.
    writeFileAtomically(path_,
                        doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace engine
