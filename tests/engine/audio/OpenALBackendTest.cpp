/*
 * Plays generated tones through the OpenAL backend and checks its voices, buffers and playback
 * positions. The fixture opens OpenAL Soft's null device, which mixes in real time on a thread of
 * its own, so the tests poll for a condition or use wide bounds and do not expect exact times. A
 * voice goes from Start to its end or to Stop, and Update then gives back what ended voices held.
 * The last tests check which backend the game's factory picks with a device and without one.
 */
#include "engine/audio/OpenALBackend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/Log.hpp"

namespace {

using engine::AudioClip;
using engine::OpenALBackend;
using engine::VoiceId;
using engine::VoiceParams;

constexpr int kRate = 44100;

// Makes a quiet 440 Hz sine with real samples. The count is cut to a whole number, so 0.05 s gives
// about 2205 samples.
std::shared_ptr<const AudioClip> Beep(const std::string& name, float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * static_cast<float>(
                                std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / kRate));
    return AudioClip::FromSamples(name, kRate, std::move(samples));
}

// Polls until `done` holds, for at most a few seconds of real time: the device mixes on its
// own thread at its own pace, which a loaded machine slows down.
bool WaitFor(const std::function<bool()>& done) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait. The condition is tested before the deadline, so one that already holds returns at
    // once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Each test gets its own backend and is skipped if no device opens, so the test bodies can use the
// pointer without checking it.
class OpenALBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OpenAL Soft reads its drivers when it first opens a device: its null device mixes
        // in real time without a sound card.
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string why;
        created = OpenALBackend::CreateOrNull(&why);
        // Skipping in SetUp also keeps the test body from running, which would otherwise use a
        // null backend.
        if (!created) GTEST_SKIP() << "no OpenAL device, not even the null one: " << why;
        // A borrowed pointer to the concrete type, while the unique_ptr keeps ownership. The two
        // must be cleared together.
        backend = dynamic_cast<OpenALBackend*>(created.get());
        ASSERT_NE(backend, nullptr);
    }

    std::unique_ptr<engine::AudioBackend> created;
    OpenALBackend* backend = nullptr;
};

TEST_F(OpenALBackendTest, PlaysAClipUntilStopped) {
    VoiceId voice = backend->Start(Beep("beep", 2.0f), VoiceParams{});
    // Start answers 0 when it gives no voice, so a usable id differs from 0.
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_EQ(backend->voiceCount(), 1);

    // The device needs a moment before it has mixed anything, so the position is polled and not
    // read once.
    EXPECT_TRUE(WaitFor([&] { return backend->Position(voice) > 0.05; }));
    EXPECT_LT(backend->Position(voice), 2.0);
    EXPECT_TRUE(backend->IsPlaying(voice));

    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
    // A voice that is gone reports position 0, not the place where it was stopped.
    EXPECT_EQ(backend->Position(voice), 0.0);
    EXPECT_EQ(backend->voiceCount(), 0);
}

TEST_F(OpenALBackendTest, AClipEndsByItselfAndUpdateFreesItsVoice) {
    VoiceId voice = backend->Start(Beep("tick", 0.05f), VoiceParams{});
    ASSERT_NE(voice, 0u);
    // No Update runs during the wait, so the end of the clip has to show through IsPlaying alone.
    ASSERT_TRUE(WaitFor([&] { return !backend->IsPlaying(voice); }));
    EXPECT_EQ(backend->Position(voice), 0.0);
    EXPECT_EQ(backend->voiceCount(), 1);  // ended, but its source is given back only by Update
    backend->Update(0.016f);
    EXPECT_EQ(backend->voiceCount(), 0);
}

TEST_F(OpenALBackendTest, OverlappingOneShotsEachSoundOnTheirOwnVoiceAndShareTheClip) {
    auto coin = Beep("coin", 2.0f);
    VoiceParams shot{.volumeScale = 0.5f, .oneShot = true};
    VoiceId first = backend->Start(coin, shot);
    VoiceId second = backend->Start(coin, shot);
    VoiceId third = backend->Start(Beep("claim", 2.0f), shot);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(backend->voiceCount(), 3);
    // Three voices play two clips, and the two coins share one buffer.
    EXPECT_EQ(backend->bufferCount(), 2);  // one upload per clip, not per play

    backend->Stop(first);
    backend->Update(0.016f);
    EXPECT_FALSE(backend->IsPlaying(first));
    EXPECT_TRUE(backend->IsPlaying(second));
    EXPECT_TRUE(backend->IsPlaying(third));
}

TEST_F(OpenALBackendTest, AFullPoolRefusesVoicesUntilOneIsFreed) {
    auto clip = Beep("hum", 2.0f);
    std::vector<VoiceId> voices;
    // Ended voices hold their source until Update, which is not called here. The pool therefore
    // stays full even if a slow machine lets the first clips run out.
    for (int i = 0; i < OpenALBackend::kMaxVoices; ++i) voices.push_back(backend->Start(clip, VoiceParams{}));
    for (VoiceId voice : voices) ASSERT_NE(voice, 0u);
    EXPECT_EQ(backend->Start(clip, VoiceParams{}), 0u);

    // Stop frees the source at once, so the next Start succeeds without an Update in between.
    backend->Stop(voices[3]);
    VoiceId again = backend->Start(clip, VoiceParams{});
    EXPECT_NE(again, 0u);
    EXPECT_TRUE(backend->IsPlaying(again));
    EXPECT_FALSE(backend->IsPlaying(voices[3]));  // the source is reused, the old id is not
}

TEST_F(OpenALBackendTest, ALoopingVoicePlaysOnUntilLoopingIsSwitchedOff) {
    VoiceId voice = backend->Start(Beep("loop", 0.05f), VoiceParams{.loop = true});
    ASSERT_NE(voice, 0u);
    Sleep(200);  // four passes
    // Update frees ended voices, so a loop that looked ended between two passes would be lost
    // here.
    backend->Update(0.2f);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_LT(backend->Position(voice), 0.05);  // within the current pass

    backend->SetLooping(voice, false);
    // The voice is not cut off: it plays the rest of its pass and then ends by itself.
    EXPECT_TRUE(WaitFor([&] { return !backend->IsPlaying(voice); }));
}

TEST_F(OpenALBackendTest, PitchSetsThePaceOfPlayback) {
    auto clip = Beep("song", 5.0f);
    VoiceId normal = backend->Start(clip, VoiceParams{});
    VoiceId fast = backend->Start(clip, VoiceParams{.pitch = 2.0f});
    VoiceId held = backend->Start(clip, VoiceParams{});
    // Held right after its start, so the position checked at the end may be a little above 0 but
    // must stay under 0.05.
    backend->SetPitch(held, -1.0f);  // below 0 holds the voice where it is
    ASSERT_TRUE(WaitFor([&] { return backend->Position(normal) > 0.2; }));
    // The device goes on mixing between the two reads, so the ratio is not exactly 2. With the
    // slow voice at 0.2, the fast one must lie between 0.3 and 0.55.
    double slow = backend->Position(normal), quick = backend->Position(fast);
    EXPECT_GT(quick, 1.5 * slow);
    EXPECT_LT(quick, 2.5 * slow + 0.05);
    EXPECT_TRUE(backend->IsPlaying(held));
    EXPECT_LT(backend->Position(held), 0.05);
}

TEST_F(OpenALBackendTest, ClipsWithoutSamplesPlayAsSilenceOfTheirLength) {
    VoiceId timed = backend->Start(AudioClip::WithLength("placeholder", 0.1f), VoiceParams{});
    // Even a clip of length 0 gets a voice of its own. It ends by itself, and the caller needs no
    // special case for it.
    VoiceId empty = backend->Start(AudioClip::WithLength("nothing", 0.0f), VoiceParams{});
    ASSERT_NE(timed, 0u);
    ASSERT_NE(empty, 0u);
    EXPECT_TRUE(backend->IsPlaying(timed));
    EXPECT_TRUE(WaitFor([&] { return !backend->IsPlaying(timed) && !backend->IsPlaying(empty); }));
}

TEST_F(OpenALBackendTest, BuffersGoOnceTheirClipIsGone) {
    auto clip = Beep("short", 0.02f);
    VoiceId voice = backend->Start(clip, VoiceParams{});
    // Drops the test's own reference while the voice is still using the clip.
    clip.reset();  // the voice keeps it while it sounds
    ASSERT_TRUE(WaitFor([&] { return !backend->IsPlaying(voice); }));
    // The sound has ended, but the buffer stays until Update lets go of the voice and, with it,
    // the clip.
    EXPECT_EQ(backend->bufferCount(), 1);
    backend->Update(0.016f);
    EXPECT_EQ(backend->bufferCount(), 0);

    // A new clip, perhaps at the freed address, gets a buffer of its own.
    VoiceId next = backend->Start(Beep("next", 1.0f), VoiceParams{});
    EXPECT_TRUE(backend->IsPlaying(next));
}

TEST_F(OpenALBackendTest, NoClipAndUnknownVoicesAreIgnored) {
    // Without a clip there is nothing to play, and the answer is the same 0 that a full pool
    // gives.
    EXPECT_EQ(backend->Start(nullptr, VoiceParams{}), 0u);
    // No voice with this number was started, so the calls must neither fail nor create one.
    backend->Stop(77);
    backend->SetGain(77, 0.5f);
    backend->SetPitch(77, 2.0f);
    backend->SetLooping(77, true);
    EXPECT_FALSE(backend->IsPlaying(0));
    EXPECT_FALSE(backend->IsPlaying(77));
    EXPECT_EQ(backend->Position(77), 0.0);
    EXPECT_EQ(backend->voiceCount(), 0);
}

TEST_F(OpenALBackendTest, TwoBackendsKeepTheirOwnVoices) {
    // Installing a new audio system makes the new backend before the old one goes.
    std::string why;
    std::unique_ptr<engine::AudioBackend> other = OpenALBackend::CreateOrNull(&why);
    ASSERT_NE(other, nullptr) << why;
    VoiceId mine = backend->Start(Beep("mine", 3.0f), VoiceParams{});
    VoiceId theirs = other->Start(Beep("theirs", 3.0f), VoiceParams{.loop = true});
    EXPECT_TRUE(backend->IsPlaying(mine));
    EXPECT_TRUE(other->IsPlaying(theirs));

    // Destroys the first backend while the second is playing, and clears the borrowed pointer that
    // would otherwise dangle. Closing one device must not silence the other.
    created.reset();
    backend = nullptr;
    EXPECT_TRUE(other->IsPlaying(theirs));
    // With looping off, the 3 s clip still has most of its length to play, so Update must not free
    // it yet.
    other->SetLooping(theirs, false);
    other->Update(0.016f);
    EXPECT_TRUE(other->IsPlaying(theirs));
    other->Stop(theirs);
    EXPECT_FALSE(other->IsPlaying(theirs));
}

TEST_F(OpenALBackendTest, TheGamePlaysThroughOpenALWhenADeviceOpens) {
    // Created before the backend is chosen, so that a warning logged during the choice is counted.
    engine::LogCapture log;
    engine::TimeState time;
    auto chosen = engine::MakeAudioBackend(time);
    EXPECT_NE(dynamic_cast<OpenALBackend*>(chosen.get()), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(OpenALBackendFallback, WithoutADeviceTheGamePlaysSilentlyAfterOneWarning) {
    // OpenAL reads its drivers once a process, so the missing device needs a fresh process:
    // the "threadsafe" death test runs this one test anew in one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports twice, by its exit code and by the text on stderr, and both must
    // match. It leaves through _Exit, which skips destructors and exit handlers, so nothing done
    // at shutdown can change the result.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            engine::LogCapture log;
            engine::TimeState time;
            auto chosen = engine::MakeAudioBackend(time);
            bool silent = dynamic_cast<engine::NullAudioBackend*>(chosen.get()) != nullptr;
            bool warned =
                log.Count(engine::LogLevel::Warning) == 1 &&
                log.Has(engine::LogLevel::Warning,
                        "Audio: no sound device (the default device did not open); playing silently");
            std::fprintf(stderr, "%s\n", silent && warned ? "fell back" : "did not fall back");
            std::_Exit(silent && warned ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "fell back");
}

}  // namespace
