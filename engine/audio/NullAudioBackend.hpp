#pragma once
// NullAudioBackend: plays without a sound card. Every voice advances by the frame's real
// seconds times its pitch, so a clip that does not loop ends after length / pitch seconds and
// a looping one never ends, exactly as playlists need headless. Every start is recorded, so
// tests (and the headless game's log, if wanted) can read what played and how.
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/time/Time.hpp"

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    // One started voice, as it was when it started.
    struct PlayRecord {
        std::string clip;        // the clip's name
        float volumeScale = 1;   // the one-shot's scale; 1 for a source's own clip
        float sourceVolume = 1;  // the source's volume
        float pitch = 1;
        bool loop = false;
        bool mute = false;
        bool oneShot = false;
        uint64_t frame = 0;  // the world's frame count when it started

        // The level it sounded at: 0 when muted, else the source's volume times the scale.
        float level() const { return mute ? 0.0f : sourceVolume * volumeScale; }
    };
    // A voice sounding now.
    struct VoiceView {
        VoiceId id = 0;
        std::string clip;
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        bool oneShot = false;
        double position = 0;  // seconds into the current pass
    };

    // `time` stamps each record with its frame; it must outlive the backend (the world's
    // time does, the backend being one of its services).
    explicit NullAudioBackend(const TimeState& time);

    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLooping(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Update(float realSeconds) override;

    // Every start since creation or the last ClearRecord, in order.
    const std::vector<PlayRecord>& plays() const { return plays_; }
    // The one-shots among plays(), in order.
    std::vector<PlayRecord> oneShots() const;
    void ClearRecord() { plays_.clear(); }
    // The voices sounding now, oldest first.
    std::vector<VoiceView> voices() const;

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        float gain;
        float pitch;
        bool loop;
        bool oneShot;
        double position;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    const TimeState& time_;
    std::vector<Voice> voices_;
    std::vector<PlayRecord> plays_;
    VoiceId nextId_ = 1;
};

}  // namespace engine
