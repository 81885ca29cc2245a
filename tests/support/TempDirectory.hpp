#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it
// when the test ends.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace testing_support {

class TempDirectory {
public:
    TempDirectory() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        path_ =
            std::filesystem::temp_directory_path() / ("esgabus-platform-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
