/*
 * Checks how the sound manager picks, starts and follows its clips, without real audio: a null
 * backend records each play with its clip, frame, pitch and level. A test builds the manager with
 * its two sources through Make, then runs frames of fixed length with Step. The first frame starts
 * the music, so random picks for it have to be scripted between those two calls. The results are
 * read from the backend's records, the sources and the captured log, and the expected frame
 * numbers follow from the clip lengths.
 */
#include "game/settings/SoundManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/RandomSource.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::LogLevel;
using engine::NullAudioBackend;

// Clips of 0.5, 0.75 and 1.0 seconds last 2, 3 and 4 frames.
constexpr double kFrame = 0.25;  // exact in binary, so clip ends fall on known frames

std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
    return AudioClip::WithLength(name, seconds);
}

// The sound manager as the scene sets it up: one object with the two sources and the manager.
class SoundManagerTest : public ::testing::Test {
protected:
    // Sources and lists are filled in within the Build that adds the manager, and no frame has run
    // when this returns. A second call points musicSource and effectSource at the new object's
    // sources.
    SoundManager& Make(std::vector<BGM> music, std::vector<SFX> effects = {},
                       const std::string& name = "Sound") {
        SoundManager* made = nullptr;
        world.Build([&] {
            engine::GameObject& go = world.CreateObject(name);
            auto& bgm = go.AddComponent<AudioSource>();
            auto& sfx = go.AddComponent<AudioSource>();
            made = &go.AddComponent<SoundManager>();
            made->BGMSource = bgm;
            made->SFXSource = sfx;
            musicSource = &bgm;
            effectSource = &sfx;
            made->BGMSounds = std::move(music);
            made->SFXSounds = std::move(effects);
        });
        return *made;
    }
    NullAudioBackend& InstallNull() {
        auto backend = std::make_unique<NullAudioBackend>(world.time());
        // The reference is taken before the pointer is moved. Moving a unique_ptr leaves the
        // object where it is, so the reference stays good while the audio system owns the backend.
        NullAudioBackend& ref = *backend;
        engine::AudioSystem::Install(world, std::move(backend));
        return ref;
    }
    void Step(int frames = 1) { world.RunFrames(frames, kFrame); }
    // Names of the music clips started so far, with their frames.
    std::vector<std::pair<std::string, uint64_t>> MusicStarts() const {
        // Effects are played as one-shots, so what remains is the music. A looping clip is listed
        // once, however many passes it makes.
        std::vector<std::pair<std::string, uint64_t>> out;
        for (const auto& p : audio.plays())
            if (!p.oneShot) out.emplace_back(p.clip, p.frame);
        return out;
    }
    int Warnings() const { return log.Count(LogLevel::Warning); }

    // The order of these members matters: the world takes its path from the directory, and
    // InstallNull needs the finished world. Destruction runs the other way, so the directory
    // outlives the world.
    testing_support::TempDirectory dir;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    NullAudioBackend& audio = InstallNull();
    engine::LogCapture log;
    // The sources of the manager made last, as the scene wired them.
    AudioSource* musicSource = nullptr;
    AudioSource* effectSource = nullptr;
};

using Starts = std::vector<std::pair<std::string, uint64_t>>;

TEST_F(SoundManagerTest, EmptyMusicListPlaysNothingAndWarnsNothing) {
    SoundManager& sound = Make({});
    Step(8);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_FALSE(musicSource->isPlaying());
    EXPECT_FALSE(sound.currentBGM.has_value());
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SoundManagerTest, NoMusicBeforeTheFirstFrame) {
    SoundManager& sound = Make({{"Main", {Clip("Theme")}}});
    EXPECT_FALSE(sound.currentBGM.has_value());
    EXPECT_TRUE(audio.plays().empty());
    Step();
    EXPECT_EQ(MusicStarts(), (Starts{{"Theme", 1}}));
}

TEST_F(SoundManagerTest, OneClipEntryLoopsWithoutEnd) {
    SoundManager& sound = Make({{"Main", {Clip("Theme", 1.0f)}}});
    Step(40);  // ten passes of the clip
    // The source's own loop does the repeating. If the manager started the clip again after each
    // pass, there would be ten entries here.
    EXPECT_EQ(MusicStarts(), (Starts{{"Theme", 1}}));
    EXPECT_TRUE(musicSource->isPlaying());
    EXPECT_TRUE(musicSource->loop());
    EXPECT_EQ(sound.currentBGM, 0u);
}

TEST_F(SoundManagerTest, SeveralClipsPlayOneAfterAnotherPickedAtRandomRepeatsIncluded) {
    Make({{"Main", {Clip("A", 0.5f), Clip("B", 1.0f), Clip("C", 0.75f)}}});
    // The draws are indexes into A, B and C, one for each start, so 1, 1, 2, 0 gives B, B, C, A.
    world.random().Script({1, 1, 2, 0});
    Step(12);
    // B lasts 4 frames, so the next pick falls in frame 5; the repeated B to frame 9; C (3
    // frames) to frame 12.
    EXPECT_EQ(MusicStarts(), (Starts{{"B", 1}, {"B", 5}, {"C", 9}, {"A", 12}}));
    EXPECT_FALSE(world.random().HasScript());
    // A looping clip would never end, and the next pick would never come.
    for (const auto& p : audio.plays()) EXPECT_FALSE(p.loop);
    EXPECT_FALSE(musicSource->loop());
}

struct NotFoundCase {
    const char* label;
    int clips;            // clips of the entry playing when the unknown name is asked for
    bool playsOnForEver;  // the music still sounds long after
};

class BGMNotFound : public SoundManagerTest, public ::testing::WithParamInterface<NotFoundCase> {};

TEST_P(BGMNotFound, WarnsAndLeavesTheSourceAlone) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int i = 0; i < GetParam().clips; ++i) clips.push_back(Clip("M" + std::to_string(i), 1.0f));
    SoundManager& sound = Make({{"Main", clips}});
    // Makes the entry with three clips begin with M0, so both cases expect the same start.
    world.random().Script({0});
    Step(2);
    bool loopBefore = musicSource->loop();

    // An unknown name clears currentBGM but leaves the source as it is. A single clip therefore
    // goes on looping by itself, while a playlist falls silent after its clip because no entry is
    // left to pick the next one from.
    sound.PlayBGM("Nope");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "BGM: Nope Not Found"));
    EXPECT_EQ(Warnings(), 1);
    EXPECT_FALSE(sound.currentBGM.has_value());
    EXPECT_TRUE(musicSource->isPlaying());
    EXPECT_EQ(musicSource->loop(), loopBefore);
    EXPECT_FLOAT_EQ(musicSource->time(), 0.5f);  // not restarted

    Step(2);  // the first clip's pass ends here
    Step(20);
    EXPECT_EQ(musicSource->isPlaying(), GetParam().playsOnForEver);
    EXPECT_EQ(MusicStarts(), (Starts{{"M0", 1}}));  // nothing started after
}

INSTANTIATE_TEST_SUITE_P(Music, BGMNotFound,
                         ::testing::Values(NotFoundCase{"OneClipKeepsLooping", 1, true},
                                           NotFoundCase{"PlaylistEndsWithItsClip", 3, false}),
                         [](const auto& c) { return std::string(c.param.label); });

TEST_F(SoundManagerTest, EntryWithoutClipsLetsTheLoopEndThenStaysSilent) {
    SoundManager& sound = Make({{"Main", {Clip("Theme", 1.0f)}}, {"Silence", {}}});
    Step(6);  // half way through the second pass

    sound.PlayBGM("Silence");
    // The name is found, so the entry becomes current although it has no clips. An unknown name
    // would clear currentBGM and warn.
    EXPECT_EQ(sound.currentBGM, 1u);
    // Switching the loop off lets the running pass finish. Six frames are 1.5 seconds, so 0.5
    // seconds or two frames remain: the clip still plays after the first Step and has stopped
    // after the second.
    EXPECT_FALSE(musicSource->loop());
    EXPECT_TRUE(musicSource->isPlaying());
    Step();
    EXPECT_TRUE(musicSource->isPlaying());
    Step();
    EXPECT_FALSE(musicSource->isPlaying());
    Step(20);
    EXPECT_FALSE(musicSource->isPlaying());
    EXPECT_EQ(MusicStarts(), (Starts{{"Theme", 1}}));
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SoundManagerTest, NamingThePlayingEntryPicksAgainFromTheBeginning) {
    SoundManager& sound = Make({{"Main", {Clip("A", 1.0f), Clip("B", 1.0f), Clip("C", 1.0f)}}});
    // One draw is for the start in the first frame, the other for the call below.
    world.random().Script({0, 0});
    Step(2);
    EXPECT_FLOAT_EQ(musicSource->time(), 0.5f);

    // The new pick starts within the call and not in the next frame, so its start is recorded in
    // frame 2, the last frame that ran.
    sound.PlayBGM("Main");
    EXPECT_FLOAT_EQ(musicSource->time(), 0.0f);
    EXPECT_TRUE(musicSource->isPlaying());
    EXPECT_EQ(MusicStarts(), (Starts{{"A", 1}, {"A", 2}}));
    EXPECT_EQ(audio.voices().size(), 1u);  // the first play ended
}

TEST_F(SoundManagerTest, FirstOfTwoEntriesWithTheSameNameIsUsed) {
    SoundManager& sound = Make({{"Main", {Clip("First")}}, {"Main", {Clip("Second")}}},
                               {{"Interact", {Clip("Tap")}}, {"Interact", {Clip("Knock")}}});
    Step();
    sound.PlayBGM("Main");
    sound.PlaySFX("Interact", false, 1);
    sound.PlaySFX("Interact", false, 1);
    // The call comes after frame 1 and before frame 2, so both starts carry the number 1.
    EXPECT_EQ(MusicStarts(), (Starts{{"First", 1}, {"First", 1}}));
    auto shots = audio.oneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "Tap");
    EXPECT_EQ(shots[1].clip, "Tap");
}

class SFXNotFound : public SoundManagerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SFXNotFound, WarnsWithTheNameAsPassedAndPlaysNothing) {
    SoundManager& sound = Make({}, {{"Interact", {Clip("Tap")}}});
    Step();
    const std::string name = GetParam();
    // Asks for a random pitch, so the pitch of 1 checked below shows that a failed lookup ends the
    // call before the pitch is set.
    sound.PlaySFX(name, true, 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "SFX: " + name + " Not Found"));
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(audio.oneShots().empty());
    EXPECT_FLOAT_EQ(effectSource->pitch(), 1.0f);  // nothing touched
}

// Names have to match exactly: a different case or a trailing space is enough to miss the entry.
INSTANTIATE_TEST_SUITE_P(Names, SFXNotFound,
                         ::testing::Values("interact", "INTERACT", "Interact ", "", "Claim"));

TEST_F(SoundManagerTest, EffectEntryWithoutClipsPlaysAndLogsNothing) {
    SoundManager& sound = Make({}, {{"Completed", {}}});
    Step();
    // The entry exists, so there is no warning as for an unknown name; with no clip to pick, the
    // call just ends.
    sound.PlaySFX("Completed", true, 1);
    EXPECT_TRUE(audio.oneShots().empty());
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SoundManagerTest, EffectPicksAClipAtRandomThenSetsThePitch) {
    SoundManager& sound = Make({}, {{"Claim", {Clip("C0"), Clip("C1"), Clip("C2")}}});
    Step();
    world.random().Script({2, 1.1});  // first the clip, then the pitch
    sound.PlaySFX("Claim", true, 1);
    sound.PlaySFX("Claim", false, 1);  // scripted nothing: a real draw for the clip
    auto shots = audio.oneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "C2");
    EXPECT_FLOAT_EQ(shots[0].pitch, 1.1f);
    // The pitch belongs to the source and stays there after a call. A call without random pitch
    // has to set it back to 1, or the 1.1 of the call before would carry over.
    EXPECT_EQ(shots[1].pitch, 1.0f);  // exactly 1 after a random pitch
    EXPECT_EQ(effectSource->pitch(), 1.0f);
}

TEST_F(SoundManagerTest, RandomPitchStaysWithinItsRange) {
    SoundManager& sound = Make({}, {{"Interact", {Clip("Tap", 0.1f)}}});
    Step();
    for (int i = 0; i < 200; ++i) sound.PlaySFX("Interact", true, 1);
    // Both starting values lie outside the range, so the first shot replaces them. With no shots
    // at all, the last two checks would fail.
    float lowest = 2;
    float highest = 0;
    for (const auto& shot : audio.oneShots()) {
        lowest = std::min(lowest, shot.pitch);
        highest = std::max(highest, shot.pitch);
    }
    EXPECT_GE(lowest, 0.875f);
    EXPECT_LE(highest, 1.125f);
    // If the draw is even over 0.875 to 1.125, a tenth of it lies below 0.9 and a tenth above 1.1.
    // The chance that 200 draws all miss one of these ends is 0.9 to the power of 200, less than
    // one in a billion.
    EXPECT_LT(lowest, 0.9f);  // the whole range is used, not one end of it
    EXPECT_GT(highest, 1.1f);
}

TEST_F(SoundManagerTest, TwoEffectsInOneFrameBothSound) {
    SoundManager& sound =
        Make({{"Main", {Clip("Theme", 10.0f)}}}, {{"GetMoney", {Clip("Coin")}}, {"Interact", {Clip("Tap")}}});
    Step(3);
    sound.PlaySFX("GetMoney", false, 1);
    sound.PlaySFX("Interact", false, 1);
    auto shots = audio.oneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "Coin");
    EXPECT_EQ(shots[1].clip, "Tap");
    EXPECT_EQ(shots[0].frame, shots[1].frame);
    // An effect of one second lasts four frames and the theme forty, so all three still sound
    // after one more frame.
    Step();
    EXPECT_EQ(audio.voices().size(), 3u);  // both effects over the music
    EXPECT_TRUE(musicSource->isPlaying());
}

struct LevelCase {
    float effectVolume;
    float volume;
    float level;
};

class EffectLevel : public SoundManagerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EffectLevel, IsTheEffectVolumeTimesTheCallsVolume) {
    SoundManager& sound = Make({}, {{"GetMoney", {Clip("Coin")}}});
    Step();
    sound.SetSFXVolume(GetParam().effectVolume);
    sound.PlaySFX("GetMoney", false, GetParam().volume);
    auto shots = audio.oneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0].level(), GetParam().level);
    // The music list is empty, so the effect's voice is the only one and stands at index 0.
    EXPECT_FLOAT_EQ(audio.voices()[0].gain, GetParam().level);
}

// The row with 0.5 twice tells a product from the smaller of the two values. The row with 0 shows
// that an effect at no volume is still played and recorded.
INSTANTIATE_TEST_SUITE_P(Volumes, EffectLevel,
                         ::testing::Values(LevelCase{1, 1, 1}, LevelCase{0.5f, 1, 0.5f},
                                           LevelCase{1, 0.5f, 0.5f}, LevelCase{0.5f, 0.5f, 0.25f},
                                           LevelCase{0, 1, 0}));

TEST_F(SoundManagerTest, MusicVolumeAndMuteActAtOnceAndThePlaylistGoesOn) {
    SoundManager& sound = Make({{"Main", {Clip("A", 0.5f), Clip("B", 0.5f)}}});
    // Picks A for frame 1 and B for its successor. A lasts two frames, so B starts in frame 3.
    world.random().Script({0, 1});
    Step();
    sound.SetBGMVolume(0.25f);
    EXPECT_FLOAT_EQ(musicSource->volume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.voices()[0].gain, 0.25f);

    sound.ToggleMuteBGM();
    EXPECT_TRUE(musicSource->mute());
    EXPECT_FLOAT_EQ(audio.voices()[0].gain, 0.0f);
    Step(2);  // A ends; B follows, silently
    EXPECT_EQ(MusicStarts(), (Starts{{"A", 1}, {"B", 3}}));
    // The mute sits on the source and not on the clip, so it carries over to the clip that
    // follows.
    EXPECT_TRUE(audio.plays().back().mute);
    EXPECT_TRUE(musicSource->isPlaying());

    sound.ToggleMuteBGM();
    EXPECT_FALSE(musicSource->mute());
    // Muting leaves the volume alone, so the gain returns to the 0.25 set before.
    EXPECT_FLOAT_EQ(audio.voices()[0].gain, 0.25f);
}

TEST_F(SoundManagerTest, MutedEffectsPlaySilently) {
    SoundManager& sound = Make({}, {{"Interact", {Clip("Tap")}}});
    Step();
    sound.ToggleMuteSFX();
    sound.PlaySFX("Interact", false, 1);
    auto shots = audio.oneShots();
    // Muting does not skip the effect: the play is still recorded, at level 0.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0].level(), 0.0f);
    sound.ToggleMuteSFX();
    EXPECT_FALSE(effectSource->mute());
}

TEST_F(SoundManagerTest, SecondManagerDestroysItsOwnObjectAndPlaysNothing) {
    SoundManager& first = Make({{"Main", {Clip("Theme")}}}, {}, "Sound");
    Step();
    SoundManager& second = Make({{"Other", {Clip("Intruder")}}}, {}, "Sound (2)");
    EXPECT_EQ(SoundManager::Instance.get(), &first);
    // The duplicate is marked as soon as it is built, before a frame runs. Its reference must not
    // be used after the Step below, which removes the object.
    EXPECT_TRUE(second.gameObject().destroyPending());
    Step(3);
    EXPECT_EQ(world.objectCount(), 1);
    EXPECT_EQ(SoundManager::Instance.get(), &first);
    EXPECT_EQ(MusicStarts(), (Starts{{"Theme", 1}}));
}

TEST_F(SoundManagerTest, DestroyedInstanceCountsAsNone) {
    SoundManager& first = Make({});
    Step();
    // The object is gone after the next frame, and from then on the reference to the first manager
    // must not be used.
    world.Destroy(first.gameObject());
    Step();
    EXPECT_FALSE(SoundManager::Instance);
    SoundManager& next = Make({});
    // A manager left behind in Instance would make this one a duplicate, and it would destroy its
    // own object.
    EXPECT_EQ(SoundManager::Instance.get(), &next);
    EXPECT_FALSE(next.gameObject().destroyPending());
}

}  // namespace
