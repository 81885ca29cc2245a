// Deferred clips: the length is known at once, the samples are made once, when first asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/Synth.hpp"

namespace {

TEST(DeferredClip, RendersOnceOnFirstUseAndKnowsItsLengthBefore) {
    // Atomic because the rendering may run on one of the reader threads.
    std::atomic<int> renders{0};
    auto clip = engine::AudioClip::Deferred("Tone", 100, 2.0f, [&renders] {
        ++renders;
        // 200 samples at 100 a second agree with the 2 s declared up front.
        return std::vector<float>(200, 0.25f);
    });
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    EXPECT_EQ(clip->sampleRate(), 100);
    EXPECT_EQ(renders.load(), 0) << "nothing is made before the samples are asked for";
    std::vector<std::thread> readers;
    // Four readers may ask at the same moment. All are joined before the count is read, so a
    // second rendering could not slip in after the check.
    for (int i = 0; i < 4; ++i) readers.emplace_back([&clip] { EXPECT_EQ(clip->samples().size(), 200u); });
    for (auto& t : readers) t.join();
    EXPECT_EQ(renders.load(), 1) << "readers on several threads share one rendering";
    EXPECT_FLOAT_EQ(clip->samples()[7], 0.25f);
}

TEST(DeferredClip, ADeferredTuneSoundsLikeTheTuneMadeAtOnce) {
    const engine::TuneDesc desc{.key = 62, .bpm = 120, .bars = 2, .progression = {0, 3, 4, 0}, .seed = 5,
                                .lead = engine::Waveform::Square};
    auto eager = engine::Synth::Tune("Eager", desc);
    auto deferred = engine::Synth::DeferredTune("Deferred", desc);
    EXPECT_NEAR(deferred->length(), eager->length(), 1e-3f);
    // The samples must match exactly, seeded parts included, while the lengths may differ by a
    // rounding step.
    EXPECT_EQ(deferred->samples(), eager->samples());
}

}  // namespace
