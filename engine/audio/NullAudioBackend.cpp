/*
 * Simulates playback as a list of voices whose positions move only when Update is called, so
 * between two updates a voice counts as playing however much time has passed. Start adds both a
 * sounding voice and a lasting record of how it was started; Stop and Update remove the voice but
 * leave the record. The setters and queries look voices up by id, and for an id that is gone they
 * do nothing or answer false or 0.
 */
#include "engine/audio/NullAudioBackend.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioBackend::NullAudioBackend(const TimeState& time) : time_(time) {}

VoiceId NullAudioBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    if (!clip) return 0;
    VoiceId id = nextId_++;
    // The record copies the clip's name before the voice below takes the pointer by move; in the
    // other order this would read through an empty pointer.
    plays_.push_back({.clip = clip->name(),
                      .volumeScale = params.volumeScale,
                      .sourceVolume = params.volume,
                      .pitch = params.pitch,
                      .loop = params.loop,
                      .mute = params.mute,
                      .oneShot = params.oneShot,
                      .frame = time_.frameCount});
    voices_.push_back({id, std::move(clip), params.Gain(), params.pitch, params.loop, params.oneShot, 0.0});
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice)) v->gain = gain;
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = pitch;
}

void NullAudioBackend::SetLooping(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) v->loop = loop;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

double NullAudioBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->position : 0.0;
}

void NullAudioBackend::Update(float realSeconds) {
    for (Voice& v : voices_) {
        // A pitch of 0 or less holds the voice where it is instead of running it backwards.
        v.position += std::max(0.0, static_cast<double>(realSeconds) * v.pitch);
    }
    // A position exactly at the length counts as the end. A looping clip of 2 seconds at position
    // 4.5 wraps to 0.5, however many passes one long frame covered; the length check before it
    // keeps fmod from dividing by 0.
    std::erase_if(voices_, [](Voice& v) {
        double length = v.clip->length();
        if (v.position < length) return false;
        if (!v.loop || length <= 0) return true;  // an empty clip has nothing to repeat
        v.position = std::fmod(v.position, length);
        return false;
    });
}

std::vector<NullAudioBackend::PlayRecord> NullAudioBackend::oneShots() const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : plays_)
        if (r.oneShot) out.push_back(r);
    return out;
}

std::vector<NullAudioBackend::VoiceView> NullAudioBackend::voices() const {
    std::vector<VoiceView> out;
    out.reserve(voices_.size());
    for (const Voice& v : voices_)
        out.push_back({v.id, v.clip->name(), v.gain, v.pitch, v.loop, v.oneShot, v.position});
    return out;
}

// The pointer leads into voices_, so it holds only until Start, Stop or Update changes that
// vector.
NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

}  // namespace engine
