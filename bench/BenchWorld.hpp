#pragma once
// A headless world for a benchmark, with its own throw-away data directory, on a heap set up as
// the game sets up its own at start-up (large pages where the system gives them).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/World.hpp"
#include "engine/platform/LargePages.hpp"

class BenchWorld {
public:
    explicit BenchWorld(const std::string& tag = "bench")
        : largePages_(engine::UseLargePagesForHeap()),
          dir_(std::filesystem::temp_directory_path() / ("esgabus-" + tag + "-" + std::to_string(getpid()))),
          world_(Make(dir_)) {}
    ~BenchWorld() {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    engine::World& world() { return *world_; }
    // Whether the heap gets large pages (see engine/platform/LargePages.hpp).
    bool largePages() const { return largePages_; }

private:
    static std::unique_ptr<engine::World> Make(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        return std::make_unique<engine::World>(engine::WorldConfig{.dataDirectory = dir});
    }
    bool largePages_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
};
