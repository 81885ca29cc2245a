#pragma once
// Test fixture of the engine: one World per test on a stepped clock, with its own temporary
// data directory and a LogCapture recording everything logged while the test runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine_testing {

inline constexpr double kFrame = 1.0 / 60.0;

// A fresh directory under the system's temporary directory, removed with its contents at the end.
class ScratchDirectory {
public:
    ScratchDirectory() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        path_ =
            std::filesystem::temp_directory_path() / ("esgabus-engine-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class EngineTestWorld : public ::testing::Test {
protected:
    // Steps `count` frames of `delta` real seconds each.
    void Frames(int count, double delta = kFrame) { world.RunFrames(count, delta); }
    // Number of the last frame begun; 0 before the first Step.
    uint64_t FrameNumber() const { return world.time().frameCount; }
    // Every logged line, for failure messages.
    std::string LogText() const {
        std::string out;
        for (const auto& e : log.Entries()) out += e.text + "\n";
        return out;
    }

    // Declared in this order so that the world goes first, then the capture, then the directory.
    ScratchDirectory dataDir;
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dataDir.Path()}};
};

}  // namespace engine_testing
