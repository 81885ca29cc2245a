#pragma once
// The real shop in a window of a test's own: a private Xvfb display with the environment the
// game's window wants there, the OpenGL renderer, the null audio backend (and no sound device
// looked for) and the local leaderboard answering in lockstep (a screenshot sees the board a
// frame's request asked for), on a stepped clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "GlWorld.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "game/online/LeaderboardService.hpp"
#include "support/ScopedEnv.hpp"

namespace e2e {

// GlWorldTest with the shop's services: call OpenShopWorld() (under ASSERT_NO_FATAL_FAILURE)
// from SetUp.
class ShopGlWorldTest : public GlWorldTest {
protected:
    void OpenShopWorld() {
        ASSERT_NO_FATAL_FAILURE(OpenWorld());
        engine::AudioSystem::Install(*world, std::make_unique<engine::NullAudioBackend>(world->time()));
        LeaderboardService::Install(
            *world, leaderboard::MakeLocalClient(dir.Path(), leaderboard::LocalAnswers::Lockstep),
            leaderboard::DefaultBoards());
    }

    testing_support::ScopedEnv sound{"ALSOFT_DRIVERS", "null"};
};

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
