// A long tune is rendered in stretches on several threads side by side. Each stretch must
// hold exactly the samples that adding the notes one after the other gives: a stretch that
// started a note afresh, or lost or doubled a sample at its edge, would be heard as a click
// and show here. The values below are the shop's two tunes as made in one pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/Synth.hpp"

namespace {

using engine::Synth;
using engine::TuneDesc;
using engine::Waveform;

// FNV-1a over the bits of every sample.
uint64_t Fingerprint(const std::vector<float>& samples) {
    uint64_t hash = 1469598103934665603ull;
    for (float sample : samples) {
        uint32_t bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

TEST(TuneRendering, TheShopsTunesAreTheSameToTheBitAsMadeInOnePass) {
    struct Case {
        const char* name;
        TuneDesc desc;
        size_t samples;
        uint64_t fingerprint;
    };
    const Case cases[] = {
        {"square lead",
         {.key = 60,
          .bpm = 124,
          .bars = 16,
          .progression = {0, 5, 3, 4},
          .seed = 7,
          .lead = Waveform::Square},
         1365677,
         0xc599d9f8c3af9737ull},
        {"bell lead",
         {.key = 65, .bpm = 108, .bars = 16, .progression = {0, 3, 1, 4}, .seed = 23, .lead = Waveform::Bell},
         1568000,
         0x810f6a1d3827977aull},
    };
    for (const Case& c : cases) {
        const auto clip = Synth::Tune(c.name, c.desc);
        EXPECT_EQ(clip->samples().size(), c.samples) << c.name;
        EXPECT_EQ(Fingerprint(clip->samples()), c.fingerprint) << c.name;
    }
}

}  // namespace
