#pragma once
// A headless world for a benchmark, with its own throw-away data directory.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/World.hpp"

class BenchWorld {
public:
    explicit BenchWorld(const std::string& tag = "bench")
        : dir_(std::filesystem::temp_directory_path() / ("esgabus-" + tag + "-" + std::to_string(getpid()))),
          world_(Make(dir_)) {}
    ~BenchWorld() {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    engine::World& world() { return *world_; }

private:
    static std::unique_ptr<engine::World> Make(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        return std::make_unique<engine::World>(engine::WorldConfig{.dataDirectory = dir});
    }
    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
};
