#include "engine/platform/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>

namespace engine {
namespace {

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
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

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error,
                                         std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer that never comes. It changes nothing
    // for the regular files that are read below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open"));
        return std::nullopt;
    }
    auto fail = [&](std::string text) -> std::optional<std::string> {
        ::close(fd);
        SetError(error, std::move(text));
        return std::nullopt;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(ErrnoText("cannot look at the file"));
    if (!S_ISREG(info.st_mode)) return fail(std::string("not a regular file (") + KindOf(info.st_mode) + ")");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    std::string content;
    content.resize(static_cast<size_t>(info.st_size));
    size_t have = 0;
    for (;;) {
        // One byte of room past the limit tells a file that grew while it was read.
        if (have == content.size()) content.resize(std::min(maxBytes + 1, have + 4096));
        if (have == content.size()) return fail("larger than " + std::to_string(maxBytes) + " bytes");
        ssize_t n = ::read(fd, content.data() + have, content.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ErrnoText("read failed"));
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    content.resize(have);
    return content;
}

std::filesystem::path KeepAside(const std::filesystem::path& path, std::string* error, KeepAsideBy by) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        SetError(error, ErrnoText("cannot look at the file"));
        return {};
    }
    // A FIFO, a device or a socket holds no bytes of the player's to keep; moving a device node
    // about would only spread it.
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISSOCK(info.st_mode)) {
        SetError(error, std::string("not kept aside: ") + KindOf(info.st_mode) + " holds nothing to keep");
        return {};
    }
    const std::string stamp = UtcStamp();
    bool linking = by == KeepAsideBy::Link;
    // Two damaged files in one second must not overwrite each other: a taken name is skipped,
    // never replaced (link and RENAME_NOREPLACE fail on it instead of racing a look first).
    for (int i = 0; i < 1000; ++i) {
        std::filesystem::path target = path;
        target += ".bad-" + stamp + (i > 0 ? "-" + std::to_string(i) : "");
        if (linking) {
            // link(2) names the entry itself: a symbolic link is kept as the link it is.
            if (::link(path.c_str(), target.c_str()) == 0) return target;
            if (errno == EEXIST) continue;
            // A directory or a file system without hard links: moving is all that is left.
            if (errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP && errno != EXDEV) break;
            linking = false;
        }
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) break;
        // A file system that cannot refuse to replace: look first, then move.
        struct stat taken {};
        if (::lstat(target.c_str(), &taken) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        break;
    }
    SetError(error, ErrnoText("cannot keep it aside"));
    return {};
}

namespace {

// The writer's pid in a name that WriteFileAtomic made (".<name>.tmp-<pid>-<random>"), or 0.
pid_t TemporaryWriter(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) return 0;
    size_t dash = name.find('-', at + 5);
    if (dash == std::string::npos || dash == at + 5 || dash + 1 == name.size()) return 0;
    auto digits = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return to - from <= 10;
    };
    if (!digits(at + 5, dash) || !digits(dash + 1, name.size())) return 0;
    long long pid = std::stoll(name.substr(at + 5, dash - at - 5));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::filesystem::path& dir) {
    // A temporary file is being written only for the milliseconds of one small write, by a
    // living process. One whose writer is gone is stale; so is one older than a minute, which
    // covers a writer's pid that another process has taken since (and this process's own pid,
    // which a killed earlier run may have had).
    constexpr std::time_t kStaleSeconds = 60;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path path = it->path();
        pid_t writer = TemporaryWriter(path.filename().string());
        if (writer == 0) continue;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        bool writerGone = writer != getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
        if (!writerGone && now - info.st_mtime < kStaleSeconds) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace engine
