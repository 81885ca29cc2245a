#pragma once
// AudioSource: a component that plays sound. It plays its own clip (Play, Stop, isPlaying,
// time) and any number of overlapping one-shots beside it (PlayOneShot). Volume, pitch and
// mute are settings of the source and reach everything it is playing at once, one-shots
// included; loop concerns its own clip. Playback runs on real time, not game time.
//
// The source's voices end when the component is deleted. Disabling it does not stop them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AudioSource final : public Component {
public:
    AudioSource() { SkipFrameCallbacks(); }
    ~AudioSource() override;

    // The clip Play starts; a new clip takes effect at the next Play.
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    // From 0 (silent) to 1 (full); values outside are clamped.
    float volume() const { return volume_; }
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    // Switched off while the clip plays, the clip plays to the end of its pass and stops.
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    // Silences the source without stopping it.
    bool mute() const { return mute_; }
    void setMute(bool mute);

    // Starts the clip from its beginning, ending the previous play of it (one-shots go on).
    // Without a clip it only ends that previous play.
    void Play();
    // Ends the clip and every one-shot of this source.
    void Stop();
    // Whether the source's own clip is playing (one-shots do not count).
    bool isPlaying() const;
    // Seconds into the current pass of the playing clip; 0 when it is not playing.
    float time() const;

    // Plays `clip` once at `volumeScale` times the source's volume, over whatever the source
    // is already playing. A clip of none logs an error and plays nothing.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale);

private:
    // The backend that holds this source's voices: none when there is no audio system, or
    // when the system they were started on has been replaced since.
    AudioBackend* VoiceBackend() const;
    // The backend to start voices on, installing the null backend when there is none.
    AudioBackend& StartBackend();
    VoiceParams Params(float volumeScale, bool oneShot) const;
    // Sets every sounding voice's gain and pitch from the source's settings.
    void ApplySettings();
    // Forgets the one-shots that have ended.
    void PruneOneShots(const AudioBackend& backend);

    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;

    uint64_t systemSerial_ = 0;  // the audio system that the ids below belong to
    VoiceId voice_ = 0;          // the clip's voice
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
