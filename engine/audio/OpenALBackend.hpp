#pragma once
// OpenALBackend: plays voices on the default sound device through OpenAL Soft. Each clip is
// uploaded once, as one buffer that every voice of it shares, and stays while the clip lives;
// voices are sources taken from a pool and given back when they end, so overlapping one-shots
// each sound on a source of their own. Sources play unattenuated at the listener: the game's
// sound is not placed in space.
//
// A clip without samples (made from a length only) plays as silence of its length, so that a
// playlist of such clips still moves on. Playback runs on the device's own clock; Update only
// frees the voices that have ended.
//
// No OpenAL type appears here: the library state lives in the private State.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.hpp"
#include "engine/time/Time.hpp"

namespace engine {

class OpenALBackend final : public AudioBackend {
public:
    // The backend on the default device, or none when no device (or no context on it) can be
    // had; then `why`, when given, says what failed.
    static std::unique_ptr<AudioBackend> CreateOrNull(std::string* why);

    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    // Starts at once. Returns 0 when every source of the pool is taken, or when the device
    // refuses the clip's samples (logged as an error).
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    // Gains below 0 count as 0.
    void SetGain(VoiceId voice, float gain) override;
    // Pitches below 0 count as 0, which holds the voice where it is.
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLooping(VoiceId voice, bool loop) override;
    // Asks the device, so a voice reads as ended as soon as its clip has played out.
    bool IsPlaying(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    // Gives the sources of ended voices back to the pool and frees the buffers of clips that
    // nobody holds any more. `realSeconds` is not needed: the device keeps its own time.
    void Update(float realSeconds) override;

    // Voices started and not yet freed by Stop or Update.
    int voiceCount() const;
    // Clips uploaded and still held in the cache.
    int bufferCount() const;
    // The most voices that can sound at once.
    static constexpr int kMaxVoices = 32;

private:
    struct State;
    explicit OpenALBackend(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

// The sound the game plays through: OpenAL on the default device when one opens, else the
// null backend on `time`, after one warning that the game plays silently.
std::unique_ptr<AudioBackend> MakeAudioBackend(const TimeState& time);

}  // namespace engine
