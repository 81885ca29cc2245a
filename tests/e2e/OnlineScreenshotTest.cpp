// The update panel in the real window on a private Xvfb display: the game started with a
// config whose version file names a newer version shows the panel over the menu, the new
// version written in green.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "XvfbServer.hpp"
#include "e2e/GameProcess.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/TempDirectory.hpp"

namespace {

using namespace std::chrono_literals;

// Pixels of the shot within a small distance of #00CC00, the version's green.
int GreenPixels(const std::filesystem::path& png, int& width) {
    int height = 0, channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &width, &height, &channels, 3);
    if (!data) return -1;
    int count = 0;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = data + static_cast<size_t>(i) * 3;
        if (p[0] <= 40 && std::abs(p[1] - 0xCC) <= 40 && p[2] <= 40) ++count;
    }
    stbi_image_free(data);
    return count;
}

TEST(OnlineScreenshot, ANewerVersionShowsTheUpdatePanelWithTheVersionInGreen) {
    e2e::XvfbDisplay display{1280, 720};
    ASSERT_TRUE(display.xvfb.ok()) << display.xvfb.error();
    testing_support::LocalHttpServer server;
    server.server().Get("/version.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("9.9.9\nResep baru: es gabus pelangi.\nPelanggan lebih sabar.", "text/plain");
    });
    ASSERT_GT(server.Start(), 0);
    testing_support::TempDirectory dir;
    const std::string config = (dir.Path() / "game.toml").string();
    game_testing::WriteBytes(config, "[version]\nurl = \"" + server.Url("/version.txt") +
                                         "\"\nlink = \"https://example.org/esgabus\"\n");
    const auto shot = dir.Path() / "update.png";
    const auto data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    testing_support::GameProcess game(
        {"--frames", "240", "--data-dir", data.string(), "--config", config, "--screenshot", shot.string()},
        {"ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"});
    game.WaitForExit(240s);
    ASSERT_EQ(game.exitCode(), 0) << game.All();
    int width = 0;
    const int green = GreenPixels(shot, width);
    ASSERT_EQ(width, 1280);
    EXPECT_GT(green, 150) << "the new version in green";
    // Kept for a reader of the run: the panel as the player sees it.
    std::error_code ec;
    std::filesystem::copy_file(shot, std::filesystem::temp_directory_path() / "esgabus-update-panel.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace
