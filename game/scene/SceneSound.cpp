#include "game/scene/SceneSound.hpp"

#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/Synth.hpp"
#include "engine/core/World.hpp"
#include "game/settings/SoundManager.hpp"

using engine::AudioClip;
using engine::Synth;

namespace {

using Clip = std::shared_ptr<const AudioClip>;

// Every sound of the shop, synthesised once per process: clips are immutable and shared, so
// a scene built again (a reload, every scene test) reuses them instead of composing anew.
struct ShopClips {
    Clip tuneA, tuneB;
    Clip interact, claim, getMoney, wrongOrder, completed;
};

const ShopClips& Clips() {
    static const ShopClips clips = [] {
        // Two tunes that differ in key, tempo, chords and lead, so the playlist's turns are heard.
        const engine::TuneDesc tuneA{.key = 60,  // C major
                                     .bpm = 124,
                                     .bars = 16,                   // 31 s
                                     .progression = {0, 5, 3, 4},  // I vi IV V
                                     .seed = 7,
                                     .lead = engine::Waveform::Square};
        const engine::TuneDesc tuneB{.key = 65,  // F major
                                     .bpm = 108,
                                     .bars = 16,                   // 35.6 s
                                     .progression = {0, 3, 1, 4},  // I IV ii V
                                     .seed = 23,
                                     .lead = engine::Waveform::Bell};
        // The tunes are made when first played: a headless run never plays samples, and the
        // window's start is not held up by the synthesis.
        return ShopClips{.tuneA = Synth::DeferredTune("Shop Tune A", tuneA),
                         .tuneB = Synth::DeferredTune("Shop Tune B", tuneB),
                         .interact = Synth::Click("Interact"),
                         .claim = Synth::RisingBlip("Claim"),
                         .getMoney = Synth::CoinArpeggio("GetMoney"),
                         .wrongOrder = Synth::LowBuzz("WrongOrder"),
                         .completed = Synth::Fanfare("Completed")};
    }();
    return clips;
}

}  // namespace

void AddSceneSound(engine::World& world, engine::GameObject& managers) {
    auto& sound = managers.AddComponent<SoundManager>();
    auto& bgm = world.CreateObject("BGMSource", &managers.transform()).AddComponent<engine::AudioSource>();
    auto& sfx = world.CreateObject("SFXSource", &managers.transform()).AddComponent<engine::AudioSource>();
    sound.BGMSource = bgm;
    sound.SFXSource = sfx;
    const ShopClips& clips = Clips();
    // The shop's playlist: two tunes, picked at random one after the other.
    sound.BGMSounds.push_back({"Shop", {clips.tuneA, clips.tuneB}});
    sound.SFXSounds.push_back({"Interact", {clips.interact}});
    sound.SFXSounds.push_back({"Claim", {clips.claim}});
    sound.SFXSounds.push_back({"GetMoney", {clips.getMoney}});
    sound.SFXSounds.push_back({"WrongOrder", {clips.wrongOrder}});
    sound.SFXSounds.push_back({"Completed", {clips.completed}});
}
