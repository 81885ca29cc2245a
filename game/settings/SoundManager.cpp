#include "game/settings/SoundManager.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Application.hpp"

engine::Ref<SoundManager> SoundManager::Instance;

namespace {

// The first entry named exactly `name`, or none.
template <class Entry>
std::optional<std::size_t> FindEntry(const std::vector<Entry>& entries, std::string_view name) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return i;
    return std::nullopt;
}

// Index 0 of a single clip without a draw; else a uniform pick among all of them, so a clip
// may follow itself.
std::size_t PickClip(std::size_t count) {
    if (count == 1) return 0;
    return static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(count)));
}

}  // namespace

void SoundManager::Awake() {
    if (Instance) {
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
}

void SoundManager::Start() {
    if (!BGMSounds.empty()) PlayBGM(BGMSounds.front().name);
}

void SoundManager::Update() {
    // The sources are scene data that must be set; one that is missing (or destroyed with
    // another object) leaves the music silent instead of bringing the game down every frame.
    engine::AudioSource* source = BGMSource.get();
    if (!currentBGM || !source) return;
    if (!source->isPlaying() && !source->loop()) PlayNextBGMClip();
}

void SoundManager::PlaySFX(std::string_view name, bool randomPitch, float volume) {
    std::optional<std::size_t> found = FindEntry(SFXSounds, name);
    if (!found) {
        engine::Log::Warning("SFX: " + std::string(name) + " Not Found");
        return;
    }
    const SFX& entry = SFXSounds[*found];
    engine::AudioSource* source = SFXSource.get();
    if (entry.clip.empty() || !source) return;
    const auto& clip = entry.clip[PickClip(entry.clip.size())];
    source->setPitch(randomPitch ? engine::Random::Range(0.875f, 1.125f) : 1.0f);
    source->PlayOneShot(clip, volume);
}

void SoundManager::PlayBGM(std::string_view name) {
    currentBGM = FindEntry(BGMSounds, name);
    if (!currentBGM) {
        engine::Log::Warning("BGM: " + std::string(name) + " Not Found");
        return;
    }
    if (engine::AudioSource* source = BGMSource.get()) {
        source->setLoop(false);
        PlayNextBGMClip();
    }
}

void SoundManager::SetBGMVolume(float volume) {
    if (engine::AudioSource* source = BGMSource.get()) source->setVolume(volume);
}

void SoundManager::SetSFXVolume(float volume) {
    if (engine::AudioSource* source = SFXSource.get()) source->setVolume(volume);
}

void SoundManager::ToggleMuteBGM() {
    if (engine::AudioSource* source = BGMSource.get()) source->setMute(!source->mute());
}

void SoundManager::ToggleMuteSFX() {
    if (engine::AudioSource* source = SFXSource.get()) source->setMute(!source->mute());
}

void SoundManager::PlayNextBGMClip() {
    engine::AudioSource* source = BGMSource.get();
    if (!currentBGM || *currentBGM >= BGMSounds.size() || !source) return;
    const BGM& entry = BGMSounds[*currentBGM];
    if (entry.clip.empty()) return;
    source->setClip(entry.clip[PickClip(entry.clip.size())]);
    source->setLoop(entry.clip.size() == 1);
    source->Play();
}
