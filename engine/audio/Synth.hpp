#pragma once
// Synth: small, deterministic synthesis of mono clips at 44100 Hz, so that the game's sounds
// are made at scene build instead of shipped as files. A Synth is a mixing buffer of a fixed
// length: add tones (an oscillator under an envelope), chords, melodies and noise bursts,
// then take the mix as a clip, scaled to a chosen peak. The same calls give the same samples
// on every run; noise comes from the seed it is given, never from a shared generator.
//
//   engine::Synth synth(0.3f);
//   synth.AddTone({.duration = 0.1f, .frequency = 660, .wave = engine::Waveform::Square, .envelope = {}});
//   auto clip = synth.ToClip("Beep", 0.8f);
//
// Ready-made effects (Click, RisingBlip, CoinArpeggio, LowBuzz, Fanfare) and a small composer
// of cheerful music loops (Tune) are built from the same pieces.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

enum class Waveform {
    Sine,
    Triangle,
    Square,  // band-limited at its edges, so high notes do not alias into a hiss
    Saw,     // band-limited like Square
    Bell,    // frequency modulation at an inharmonic ratio whose brightness dies away
};

// Attack, decay and release in seconds; sustain is a level from 0 to 1. The release begins
// when the sound's duration is over and rings past it.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.8f;
    float release = 0.05f;
};

// One oscillator note.
struct Tone {
    float start = 0;         // seconds into the clip
    float duration = 0.1f;   // seconds until the release begins
    float frequency = 440;   // Hz at the start
    float endFrequency = 0;  // Hz at the end of the duration, gliding evenly in pitch; 0 keeps `frequency`
    float gain = 0.5f;
    Waveform wave = Waveform::Sine;
    Envelope envelope;
};

// White noise through a one-pole low-pass: a click, a hiss, a hi-hat.
struct NoiseBurst {
    float start = 0;
    float duration = 0.05f;
    float gain = 0.3f;
    float brightness = 1;  // from 0 (dull) to 1 (white): the low-pass coefficient
    uint32_t seed = 1;     // the same seed gives the same noise
    Envelope envelope;
};

// One note of a melody, timed in beats.
struct Note {
    int pitch;           // MIDI note number: 60 is middle C, 69 is A at 440 Hz
    float beat;          // start, in beats from the melody's start
    float beats;         // length in beats, until the release begins
    float velocity = 1;  // scales the voice's gain
};

// A cheerful loop: a melody over a bass line with a soft chord pad and a light hi-hat, in a
// major key, four beats a bar. Phrases of four bars follow the form A A B A; each phrase
// walks the chord progression once and ends on its last chord, so the end of the loop leads
// back into its beginning.
struct TuneDesc {
    // MIDI pitch of the tonic: the melody sits from there up (a bell lead an octave higher, where
    // bells ring best), the chord pad an octave down and the bass two octaves down.
    int key = 60;
    float bpm = 120;
    int bars = 16;                      // the loop lasts bars * 4 * 60 / bpm seconds
    int progression[4] = {0, 5, 3, 4};  // scale degrees (0 = I) of the chords of each phrase
    uint32_t seed = 1;                  // picks the melody's rhythm and notes
    Waveform lead = Waveform::Square;
    Waveform bass = Waveform::Triangle;
};

class Synth {
public:
    static constexpr int kSampleRate = 44100;

    // A silent mix of `seconds` (negative counts as 0). Sound that would fall outside it is cut.
    explicit Synth(float seconds);

    void AddTone(const Tone& tone);
    // One tone of `voice` per MIDI pitch, all at the voice's start; the voice's frequencies
    // are replaced.
    void AddChord(std::span<const int> pitches, const Tone& voice);
    // Each note as a tone of `voice`, starting `start` seconds into the clip at `bpm` beats
    // a minute; the voice's start, duration and frequencies are replaced.
    void AddMelody(std::span<const Note> notes, float start, float bpm, const Tone& voice);
    void AddNoise(const NoiseBurst& noise);

    // The mix so far, unscaled.
    const std::vector<float>& samples() const { return mix_; }
    float seconds() const { return static_cast<float>(mix_.size()) / kSampleRate; }
    // The mix as a clip, scaled so that its loudest sample is `peak` (kept within 0 to 1);
    // a silent mix stays silent.
    std::shared_ptr<const AudioClip> ToClip(std::string name, float peak) const;

    // Frequency in Hz of a MIDI pitch, equal-tempered on A 440.
    static float Frequency(int pitch);

    // A short, soft pop: a sine that drops in pitch over a tick of noise (0.12 s).
    static std::shared_ptr<const AudioClip> Click(std::string name);
    // Two quick notes, the second a fifth above the first (0.24 s).
    static std::shared_ptr<const AudioClip> RisingBlip(std::string name);
    // A bright major arpeggio in a bell timbre that rings out, like a coin (0.7 s).
    static std::shared_ptr<const AudioClip> CoinArpeggio(std::string name);
    // Two low, buzzing notes falling a tritone, then sinking (0.6 s).
    static std::shared_ptr<const AudioClip> LowBuzz(std::string name);
    // A rising major triad, then the octave held over the full chord (1.2 s).
    static std::shared_ptr<const AudioClip> Fanfare(std::string name);
    // The loop described by `desc`; bars below 1 count as 1.
    static std::shared_ptr<const AudioClip> Tune(std::string name, const TuneDesc& desc);
    // The same tune, its samples made only when something first plays them: the length is
    // known at once, the synthesis (tens of milliseconds) waits until then.
    static std::shared_ptr<const AudioClip> DeferredTune(std::string name, const TuneDesc& desc);
    // Seconds a tune of `desc` lasts.
    static float TuneLength(const TuneDesc& desc);

private:
    std::vector<float> mix_;
};

}  // namespace engine
