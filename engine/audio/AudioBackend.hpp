#pragma once
// AudioBackend: what actually makes sound. It plays voices: one clip each, with a gain, a
// pitch and a loop flag that may change while the voice sounds, and a state that tells
// whether it still plays. This is the shape of an OpenAL source; the null backend keeps the
// same bookkeeping without a sound card. An AudioSource owns one voice for its clip and one
// per overlapping one-shot.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.hpp"

namespace engine {

// Names one voice of a backend; 0 names none. Ids are not reused while the backend lives.
using VoiceId = uint32_t;

// How a voice starts. The gain heard is Gain(); volume and volumeScale are kept apart so
// that a backend can report what the caller asked for.
struct VoiceParams {
    float volume = 1;       // the source's volume, 0 to 1
    float volumeScale = 1;  // a one-shot's scale of the source's volume; 1 for the source's clip
    bool mute = false;      // silent, yet playing on
    float pitch = 1;        // playback speed; 2 plays twice as fast and an octave up
    bool loop = false;
    bool oneShot = false;  // an overlapping one-shot rather than the source's own clip

    float Gain() const { return mute ? 0.0f : volume * volumeScale; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts `clip` from its beginning on a new voice. Returns 0 (and plays nothing) when
    // `clip` is none or no voice can be had.
    virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
    // Ends the voice at once. Unknown or ended voices are ignored.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    // Switching looping off lets the voice play to the end of its current pass, then end.
    virtual void SetLooping(VoiceId voice, bool loop) = 0;
    // True from Start until the voice ends or is stopped.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip's current pass; 0 for a voice that no longer plays.
    virtual double Position(VoiceId voice) const = 0;
    // Once a frame, with the frame's real (unscaled) seconds: advances playback and frees the
    // voices that have ended.
    virtual void Update(float realSeconds) = 0;
};

}  // namespace engine
