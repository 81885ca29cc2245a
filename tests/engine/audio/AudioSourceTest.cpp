/*
 * Checks how a sound source starts, restarts, changes and ends its voices, with a backend that
 * records plays and keeps time without making sound. Calls on the source pass through the audio
 * system installed in the world to that backend, and the tests compare the source's own state with
 * the backend's lists of plays and voices. Time advances when the world runs frames, a quarter of
 * a second each, so the end of a clip falls on an exact frame. A few tests install no backend
 * first or swap it midway, to check who owns which voice.
 */
#include "engine/audio/AudioSource.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::NullAudioBackend;

constexpr double kFrame = 0.25;  // exact in binary, so clip ends fall on known frames

// The clip has a length but no samples, which is enough here because the backend keeps time
// without sounding.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds) {
    return AudioClip::WithLength(name, seconds);
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The reference is taken before ownership moves to the audio system. The backend stays at the
    // same address, so the reference holds for as long as the system keeps that backend.
    NullAudioBackend& InstallNull() {
        auto backend = std::make_unique<NullAudioBackend>(world.time());
        NullAudioBackend& ref = *backend;
        AudioSystem::Install(world, std::move(backend));
        return ref;
    }
    void Step(int frames = 1) { world.RunFrames(frames, kFrame); }

    // The order of these members matters. The world needs the directory's path, the backend needs
    // the world's clock, and the source needs the speaker. Destruction runs in reverse, so the
    // world is gone before its directory.
    testing_support::TempDirectory dir;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    NullAudioBackend& audio = InstallNull();
    engine::GameObject& speaker = world.CreateObject("Speaker");
    AudioSource& source = speaker.AddComponent<AudioSource>();
};

TEST(AudioClip, LengthComesFromSamplesOrIsGiven) {
    // 4000 samples at 8000 a second last 0.5 s.
    EXPECT_FLOAT_EQ(AudioClip::FromSamples("beep", 8000, std::vector<float>(4000, 0.5f))->length(), 0.5f);
    EXPECT_FLOAT_EQ(AudioClip::WithLength("song", 12.5f)->length(), 12.5f);
    EXPECT_EQ(AudioClip::WithLength("song", 12.5f)->name(), "song");
    // A negative length becomes 0, and so does the length of a clip with sample rate 0, where
    // dividing would give no usable number.
    EXPECT_FLOAT_EQ(AudioClip::WithLength("bad", -3)->length(), 0.0f);
    EXPECT_FLOAT_EQ(AudioClip::FromSamples("bad", 0, std::vector<float>(10))->length(), 0.0f);
}

struct EndCase {
    float pitch;
    int framesPlaying;  // frames of 0.25 s after which a 1 s clip still sounds; the next one ends it
};

class ClipEnd : public AudioSourceTest, public ::testing::WithParamInterface<EndCase> {};

// A 1 s clip at pitch 2 lasts 0.5 s, or two frames: it sounds after one and is over after the
// second. At pitch 0.5 it lasts 2 s, or eight frames, so it still sounds after seven.
TEST_P(ClipEnd, ClipAndOneShotEndAfterLengthOverPitch) {
    source.setPitch(GetParam().pitch);
    source.setClip(Clip("tone", 1.0f));
    source.Play();
    source.PlayOneShot(Clip("shot", 1.0f), 1.0f);

    Step(GetParam().framesPlaying);
    EXPECT_TRUE(source.isPlaying());
    // One voice for the clip and one for the one-shot. They have the same length and pitch, so one
    // more frame ends both.
    EXPECT_EQ(audio.voices().size(), 2u);

    Step();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_TRUE(audio.voices().empty());
}

INSTANTIATE_TEST_SUITE_P(Pitches, ClipEnd,
                         ::testing::Values(EndCase{1.0f, 3}, EndCase{2.0f, 1}, EndCase{0.5f, 7}));

TEST_F(AudioSourceTest, LoopingClipNeverEndsAndWrapsItsTime) {
    source.setClip(Clip("song", 1.0f));
    source.setLoop(true);
    source.Play();
    Step(10);  // 2.5 s
    EXPECT_TRUE(source.isPlaying());
    // Of 2.5 s played, two full passes are taken off, which leaves 0.5.
    EXPECT_FLOAT_EQ(source.time(), 0.5f);
    EXPECT_EQ(audio.plays().size(), 1u);  // looped by the voice, never restarted
}

TEST_F(AudioSourceTest, LoopSwitchedOffPlaysToTheEndOfThePass) {
    source.setClip(Clip("song", 1.0f));
    source.setLoop(true);
    source.Play();
    // Six frames make 1.5 s, so the time within the pass is 0.5. The next frame brings it to 0.75,
    // and the one after reaches the end.
    Step(6);  // half way through the second pass
    source.setLoop(false);
    Step();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.75f);
    Step();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipFromItsBeginning) {
    source.setClip(Clip("song", 1.0f));
    source.Play();
    Step(2);
    EXPECT_FLOAT_EQ(source.time(), 0.5f);

    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(audio.voices().size(), 1u);  // the first play ended
    // 0.75 s after the restart but 1.25 s after the first play, so a clip still timed from the
    // first play would be over by now.
    Step(3);
    EXPECT_TRUE(source.isPlaying());  // a full second from the restart, not from the first play
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheClipPlaying) {
    source.setVolume(0.8f);
    source.setPitch(1.5f);
    source.setClip(Clip("song", 10.0f));
    source.Play();
    // Lets two frames pass, so that the one-shots are recorded with frame 2 and not with the
    // starting value 0.
    Step(2);
    source.PlayOneShot(Clip("coin", 1.0f), 0.5f);
    source.PlayOneShot(Clip("claim", 1.0f), 1.0f);

    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(audio.voices().size(), 3u);
    auto shots = audio.oneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "coin");
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.5f);
    EXPECT_FLOAT_EQ(shots[0].sourceVolume, 0.8f);
    // The level is the source's volume times the shot's own scale, 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(shots[0].level(), 0.4f);
    EXPECT_FLOAT_EQ(shots[0].pitch, 1.5f);
    EXPECT_EQ(shots[0].frame, 2u);
    EXPECT_FALSE(shots[0].loop);
    EXPECT_EQ(shots[1].clip, "claim");
    EXPECT_EQ(shots[1].frame, 2u);

    // Stop ends the one-shots together with the clip, though they were started separately.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(audio.voices().empty());
}

TEST_F(AudioSourceTest, OneShotIgnoresTheLoopFlag) {
    source.setLoop(true);
    source.PlayOneShot(Clip("coin", 0.5f), 1.0f);
    // A one-shot alone does not make the source count as playing; isPlaying speaks for the clip.
    EXPECT_FALSE(source.isPlaying());
    Step(2);
    EXPECT_TRUE(audio.voices().empty());
}

TEST_F(AudioSourceTest, VolumePitchAndMuteReachSoundingVoicesAtOnce) {
    source.setClip(Clip("song", 10.0f));
    source.Play();
    source.PlayOneShot(Clip("coin", 10.0f), 0.5f);

    source.setVolume(0.4f);
    // Read without a frame in between, so the new volume must have reached the voices already. The
    // clip's gain is 0.4, and the one-shot's is 0.4 * 0.5 = 0.2.
    auto voices = audio.voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0].gain, 0.4f);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.2f);

    source.setPitch(2.0f);
    source.setMute(true);
    Step();
    voices = audio.voices();
    ASSERT_EQ(voices.size(), 2u);  // muted, still playing
    EXPECT_FLOAT_EQ(voices[0].gain, 0.0f);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.0f);
    EXPECT_FLOAT_EQ(voices[1].pitch, 2.0f);
    // A muted voice keeps moving: one frame of 0.25 s at pitch 2 covers 0.5 s of the clip.
    EXPECT_FLOAT_EQ(source.time(), 0.5f);

    source.setMute(false);
    EXPECT_FLOAT_EQ(audio.voices()[1].gain, 0.2f);
}

TEST_F(AudioSourceTest, VolumeIsClampedToZeroToOne) {
    source.setVolume(1.5f);
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
    source.setVolume(-0.5f);
    EXPECT_FLOAT_EQ(source.volume(), 0.0f);
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeWhileGameTimeIsFrozen) {
    world.time().timeScale = 0;
    source.setClip(Clip("song", 1.0f));
    source.Play();
    // Four frames of 0.25 s cover the whole clip in real time, while the scaled time adds up to 0.
    Step(4);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClip) {
    // Made before the calls, so that it catches the error the missing one-shot clip logs.
    engine::LogCapture log;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot(nullptr, 1.0f);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Audio: PlayOneShot on \"Speaker\""));
}

TEST_F(AudioSourceTest, DeletingTheSourceEndsItsVoices) {
    auto& other = world.CreateObject("Radio").AddComponent<AudioSource>();
    // A looping clip does not end by itself, and a 5 s one-shot outlasts the single frame run
    // below, so empty voices can come only from the deletions.
    for (AudioSource* s : {&source, &other}) {
        s->setClip(Clip("song", 1.0f));
        s->setLoop(true);
        s->Play();
        s->PlayOneShot(Clip("coin", 5.0f), 1.0f);
    }
    world.Destroy(speaker);
    world.Destroy(other);  // the component alone
    Step();
    EXPECT_TRUE(audio.voices().empty());
}

TEST_F(AudioSourceTest, DeletingAnInactiveObjectEndsItsVoicesToo) {
    // Never active, so it never got OnDisable or OnDestroy: deletion alone must end the loop.
    engine::GameObject& hidden = world.CreateObject("Hidden");
    // Deactivated before the component is added, so the component does not become active even for
    // a moment.
    hidden.SetActive(false);
    auto& quiet = hidden.AddComponent<AudioSource>();
    quiet.setClip(Clip("song", 1.0f));
    quiet.setLoop(true);
    quiet.Play();
    world.Destroy(hidden);
    Step();
    EXPECT_TRUE(audio.voices().empty());
}

TEST(AudioSystem, FirstPlayInstallsTheNullBackend) {
    // Declared before the world, so that the directory outlives it.
    testing_support::TempDirectory dir;
    engine::World world(engine::WorldConfig{.dataDirectory = dir.Path()});
    auto& source = world.CreateObject("Speaker").AddComponent<AudioSource>();
    source.setClip(Clip("song", 1.0f));
    source.setVolume(0.5f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(AudioSystem::Of(world), nullptr);  // asking does not install

    source.Play();
    AudioSystem* system = AudioSystem::Of(world);
    ASSERT_NE(system, nullptr);
    auto* null = dynamic_cast<NullAudioBackend*>(&system->backend());
    ASSERT_NE(null, nullptr);
    ASSERT_EQ(null->plays().size(), 1u);
    EXPECT_FLOAT_EQ(null->plays()[0].sourceVolume, 0.5f);
    // Three frames reach 0.75 s and the fourth reaches 1 s. If the clock moved twice a frame, the
    // clip would be over after two.
    world.RunFrames(3, kFrame);
    EXPECT_TRUE(source.isPlaying());
    world.Step(kFrame);  // advanced once a frame by the installed system
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ReplacedSystemLeavesTheNewBackendsVoicesAlone) {
    source.setClip(Clip("song", 10.0f));
    source.Play();

    // From the install on, the fixture's audio member refers to the replaced backend, so the
    // checks read the new one through this reference.
    auto replacement = std::make_unique<NullAudioBackend>(world.time());
    NullAudioBackend& fresh = *replacement;
    AudioSystem::Install(world, std::move(replacement));
    EXPECT_FALSE(source.isPlaying());

    // The new backend numbers its voices from 1 again, like the old one did.
    auto& radio = world.CreateObject("Radio").AddComponent<AudioSource>();
    radio.setClip(Clip("news", 10.0f));
    radio.Play();
    // The source's old voice may carry the same number as the radio's new one. Stopping and
    // silencing the source must not reach the radio, whose gain therefore stays at 1.
    source.Stop();
    source.setVolume(0.0f);
    EXPECT_TRUE(radio.isPlaying());
    ASSERT_EQ(fresh.voices().size(), 1u);
    EXPECT_FLOAT_EQ(fresh.voices()[0].gain, 1.0f);

    source.Play();
    // The volume is still 0 from above, yet a silent voice counts as playing.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(fresh.voices().size(), 2u);
}

}  // namespace
