#pragma once
// The real shop in a window of a test's own: a private Xvfb display with the environment the
// game's window wants there, the OpenGL renderer, the null audio backend and the local
// leaderboard answering in lockstep (a screenshot sees the board a frame's request asked for),
// on a stepped clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "GlWorld.hpp"
#include "XvfbServer.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "game/online/LeaderboardService.hpp"
#include "support/ScopedEnv.hpp"

namespace e2e {

// Declared in this order so that the display and the environment come first and go last.
struct ShopDisplay {
    ShopDisplay(int width, int height) : xvfb{width, height} {}
    XvfbServer xvfb;
    testing_support::ScopedEnv display{"DISPLAY", xvfb.displayName()};
    testing_support::ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
    testing_support::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    testing_support::ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
    testing_support::ScopedEnv sound{"ALSOFT_DRIVERS", "null"};
};

// Opens the window and the world with the shop's services; null (with `error`) on failure.
inline engine::RenderSystem* OpenShopGlWorld(int width, int height, const std::filesystem::path& dataDirectory,
                                             std::unique_ptr<engine::Window>& window,
                                             std::unique_ptr<engine::World>& world, std::string& error) {
    engine::RenderSystem* render = OpenGlWorld(width, height, dataDirectory, window, world, error).render;
    if (!render) return nullptr;
    engine::AudioSystem::Install(*world, std::make_unique<engine::NullAudioBackend>(world->time()));
    LeaderboardService::Install(*world, leaderboard::MakeLocalClient(dataDirectory, leaderboard::LocalAnswers::Lockstep),
                                leaderboard::DefaultBoards());
    return render;
}

// Keeps the frame drawn last as esgabus-`name`.png beside the test's other temporary files,
// says where, and reads it back.
inline engine::PixelBuffer KeepFrame(engine::RenderSystem& render, const std::string& name) {
    const std::string path = ::testing::TempDir() + "esgabus-" + name + ".png";
    std::string error;
    EXPECT_TRUE(render.WriteScreenshotPng(path, &error)) << error;
    std::fprintf(stderr, "frame kept as %s\n", path.c_str());
    return render.ReadPixels();
}

}  // namespace e2e
