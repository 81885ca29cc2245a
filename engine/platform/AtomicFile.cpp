#include "engine/platform/AtomicFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {
namespace {

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

// Writes `content` to a new temporary file beside `path`, synced and closed; returns its
// name, or an empty string (the file removed, `error` set) when any step failed.
std::string WriteTemporary(const std::filesystem::path& path, std::string_view content, std::string* error,
                           unsigned mode) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // A unique name per attempt, so that two writers never share a temporary file.
    std::random_device rd;
    std::string temp = (dir / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                               std::to_string(rd())))
                           .string();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create temporary file"));
        return {};
    }
    auto fail = [&](std::string text) {
        ::close(fd);
        ::unlink(temp.c_str());
        SetError(error, std::move(text));
        return std::string();
    };
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ErrnoText("write failed"));
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(ErrnoText("fsync failed"));
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        SetError(error, ErrnoText("close failed"));
        return {};
    }
    return temp;
}

void SyncDirectoryOf(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // The new name is in place; a directory that cannot be synced only weakens durability.
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error,
                     unsigned mode) {
    const std::string temp = WriteTemporary(path, content, error, mode);
    if (temp.empty()) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string text = ErrnoText("rename failed");
        ::unlink(temp.c_str());
        SetError(error, std::move(text));
        return false;
    }
    SyncDirectoryOf(path);
    return true;
}

CreateResult CreateFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error,
                              unsigned mode) {
    const std::string temp = WriteTemporary(path, content, error, mode);
    if (temp.empty()) return CreateResult::Failed;
    int rc = ::link(temp.c_str(), path.c_str());
    // A file system without hard links may still rename without replacing.
    if (rc != 0 && errno != EEXIST) {
        rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    }
    const int failure = rc == 0 ? 0 : errno;
    ::unlink(temp.c_str());
    if (failure == EEXIST) return CreateResult::AlreadyExists;
    if (failure != 0) {
        errno = failure;
        SetError(error, ErrnoText("cannot create"));
        return CreateResult::Failed;
    }
    SyncDirectoryOf(path);
    return CreateResult::Created;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, ErrnoText("cannot open"));
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        SetError(error, ErrnoText("read failed"));
        return std::nullopt;
    }
    return out.str();
}

std::filesystem::path KeepAside(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    target += ".bad-" + UtcStamp();
    // Two damaged files in one second must not overwrite each other.
    for (int i = 1; std::filesystem::exists(target); ++i) {
        target = path;
        target += ".bad-" + UtcStamp() + "-" + std::to_string(i);
    }
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) return {};
    return target;
}

}  // namespace engine
