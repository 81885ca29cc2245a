/*
 * Turns a component's settings into calls on the voices it has started. Settings are stored first
 * and passed on only if the current audio system holds those voices; voices started later pick
 * them up through Params. Starting goes through StartBackend, which may install a system, while
 * stopping, queries and setting changes go through VoiceBackend, which never does.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {

AudioSource::~AudioSource() {
    // The world deletes its objects before its services, so the system is still there; a
    // looping clip would otherwise sound on after its source is gone.
    if (AudioBackend* backend = VoiceBackend()) {
        backend->Stop(voice_);
        for (const OneShot& shot : oneShots_) backend->Stop(shot.voice);
    }
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplySettings();
}

void AudioSource::setPitch(float pitch) {
    pitch_ = pitch;
    ApplySettings();
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    ApplySettings();
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    // One-shots are left out, as they never loop.
    if (AudioBackend* backend = VoiceBackend()) backend->SetLooping(voice_, loop_);
}

void AudioSource::Play() {
    AudioBackend& backend = StartBackend();
    backend.Stop(voice_);
    // Without a clip, or when no voice can be had, this is 0, which names no voice, so later calls
    // with it are ignored.
    voice_ = clip_ ? backend.Start(clip_, Params(1.0f, false)) : 0;
}

void AudioSource::Stop() {
    AudioBackend* backend = VoiceBackend();
    if (!backend) return;
    backend->Stop(voice_);
    voice_ = 0;
    for (const OneShot& shot : oneShots_) backend->Stop(shot.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioBackend* backend = VoiceBackend();
    return backend && backend->IsPlaying(voice_);
}

float AudioSource::time() const {
    const AudioBackend* backend = VoiceBackend();
    return backend ? static_cast<float>(backend->Position(voice_)) : 0.0f;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Error("Audio: PlayOneShot on \"" + gameObject().name + "\" without a clip");
        return;
    }
    AudioBackend& backend = StartBackend();
    // Dropping ended one-shots before each new one keeps the list from growing with every sound
    // played.
    PruneOneShots(backend);
    if (VoiceId voice = backend.Start(std::move(clip), Params(volumeScale, true)))
        oneShots_.push_back({voice, volumeScale});
}

// Serials start at 1 and systemSerial_ at 0, so a source that has started nothing gets null here,
// even with a system present.
AudioBackend* AudioSource::VoiceBackend() const {
    AudioSystem* system = AudioSystem::Of(world());
    if (!system || system->serial() != systemSerial_) return nullptr;
    return &system->backend();
}

AudioBackend& AudioSource::StartBackend() {
    AudioSystem& system = AudioSystem::Require(world());
    if (system.serial() != systemSerial_) {
        // Ids of a replaced backend mean nothing to this one.
        systemSerial_ = system.serial();
        voice_ = 0;
        oneShots_.clear();
    }
    return system.backend();
}

// At volume 0.5 a one-shot scaled by 0.5 is heard at gain 0.25.
VoiceParams AudioSource::Params(float volumeScale, bool oneShot) const {
    return {.volume = volume_,
            .volumeScale = volumeScale,
            .mute = mute_,
            .pitch = pitch_,
            .loop = oneShot ? false : loop_,
            .oneShot = oneShot};
}

void AudioSource::ApplySettings() {
    AudioBackend* backend = VoiceBackend();
    if (!backend) return;
    PruneOneShots(*backend);
    backend->SetGain(voice_, Params(1.0f, false).Gain());
    backend->SetPitch(voice_, pitch_);
    for (const OneShot& shot : oneShots_) {
        // The scale kept with each one-shot is applied again, so a change of volume preserves its
        // loudness relative to the source.
        backend->SetGain(shot.voice, Params(shot.volumeScale, true).Gain());
        backend->SetPitch(shot.voice, pitch_);
    }
}

void AudioSource::PruneOneShots(const AudioBackend& backend) {
    std::erase_if(oneShots_, [&backend](const OneShot& shot) { return !backend.IsPlaying(shot.voice); });
}

}  // namespace engine
