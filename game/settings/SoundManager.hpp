#pragma once
// SoundManager: the game's one player of music and effects, reached through Instance. The
// music source plays one clip at a time from the current music entry: a one-clip entry loops
// on the source, an entry of several clips is an endless playlist picked at random clip by
// clip. Effects are one-shots on the effect source, so they overlap. Entries are found by
// exact, case-sensitive name, the first in list order winning.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/settings/BGM.hpp"
#include "game/settings/SFX.hpp"

class SoundManager : public engine::Component {
public:
    // The first live sound manager; a later one destroys its own object in Awake.
    static engine::Ref<SoundManager> Instance;

    engine::Ref<engine::AudioSource> BGMSource;  // plays the music
    engine::Ref<engine::AudioSource> SFXSource;  // plays the effects as one-shots
    std::vector<BGM> BGMSounds;                  // the first entry starts in the first frame
    std::vector<SFX> SFXSounds;
    // Position in BGMSounds of the music entry now playing; none before the first frame and
    // after PlayBGM with a name that is not found. An index rather than a pointer, so that
    // the list may grow without leaving it dangling.
    std::optional<std::size_t> currentBGM;

    void Awake() override;
    void Start() override;
    // Starts the next clip once the last one of a several-clip entry has ended.
    void Update() override;

    // Plays one clip of the effect entry `name` once, at `volume` times the effect volume, at
    // a random pitch from 0.875 to 1.125 when `randomPitch` is set, else at pitch 1. A name
    // without an entry logs a warning; an entry without clips plays nothing.
    void PlaySFX(std::string_view name, bool randomPitch, float volume);
    // Makes the music entry `name` current and starts one of its clips from the beginning. A
    // name without an entry logs a warning and leaves the music source as it is.
    void PlayBGM(std::string_view name);
    // Volumes from 0 to 1, set on the sources at once.
    void SetBGMVolume(float volume);
    void SetSFXVolume(float volume);
    // Muting silences a source without stopping it: the playlist goes on unheard.
    void ToggleMuteBGM();
    void ToggleMuteSFX();

private:
    void PlayNextBGMClip();
};
