#pragma once
// What the fuzz targets share: a quiet log, a scratch folder for targets that read files, a
// check that stops the run on a broken property, and a reader that cuts an input into values.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.hpp"

// Stops the run, naming the property, so that libFuzzer (or the replay) keeps the input.
#define FUZZ_CHECK(condition, what)                                                                 \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "fuzz: property broken at %s:%d: %s\n", __FILE__, __LINE__, what); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)

namespace fuzz {

// Installs a sink that drops every message: a target logs on every damaged input, and
// millions of lines would only slow the run. Call once, from a static.
inline bool QuietLog() {
    engine::Log::SetEchoToStderr(false);
    engine::Log::AddSink([](const engine::LogEntry&) {});
    return true;
}

// A folder of this process, emptied by Clear before each input and removed at exit (libFuzzer
// may end without running it: scripts/fuzz.sh sets TMPDIR to a folder it removes itself). It
// is in $TMPDIR when that is set, else in /dev/shm when there is one: the atomic writes fsync,
// and on tmpfs that costs nothing.
class Scratch {
public:
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }
    const std::filesystem::path& Dir() const { return dir_; }
    // Removes everything inside the folder.
    void Clear() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    }
    // Writes `bytes` to Dir()/name, plainly (the target's input, not a file of the game's).
    void Put(const std::string& name, std::string_view bytes, unsigned mode = 0600) const {
        const std::filesystem::path file = dir_ / name;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        FUZZ_CHECK(out != nullptr, "cannot create a scratch file");
        FUZZ_CHECK(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size(),
                   "cannot write a scratch file");
        FUZZ_CHECK(std::fclose(out) == 0, "cannot close a scratch file");
        std::filesystem::permissions(file, static_cast<std::filesystem::perms>(mode));
    }

    // Empties the folder and puts the input in it as `name`; returns the file's path.
    std::filesystem::path Only(const std::string& name, std::string_view bytes, unsigned mode = 0600) const {
        Clear();
        Put(name, bytes, mode);
        return dir_ / name;
    }
    // The file a damaged `name` was kept aside as ("<name>.bad-<time>"), if there is one.
    std::optional<std::filesystem::path> KeptAside(const std::string& name) const {
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with(name + ".bad-")) return entry.path();
        }
        return std::nullopt;
    }

private:
    Scratch() {
        std::error_code ec;
        const char* tmpdir = std::getenv("TMPDIR");
        std::filesystem::path base = tmpdir && *tmpdir ? std::filesystem::path(tmpdir)
                                     : std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "esgabus-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder");
        dir_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;
};

// The whole file as bytes; empty when it cannot be read.
inline std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Cuts an input into values from its front; once it runs dry every value reads as zero or
// empty, so any input is a valid script.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return size_ == 0; }
    uint8_t Byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    uint32_t U32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
        return value;
    }
    // A text of the length the next byte gives (at most `max`), or shorter at the end.
    std::string Text(size_t max) {
        size_t length = Byte() % (max + 1);
        if (length > size_) length = size_;
        std::string text(reinterpret_cast<const char*>(data_), length);
        data_ += length;
        size_ -= length;
        return text;
    }
    // Everything that is left.
    std::string Rest() {
        std::string text(reinterpret_cast<const char*>(data_), size_);
        data_ += size_;
        size_ = 0;
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace fuzz
