#include "engine/audio/Synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <thread>
#include <utility>

namespace engine {
namespace {

constexpr double kRate = Synth::kSampleRate;

// One cycle of sine, looked up with linear interpolation: std::sin per sample would cost
// several times the whole mix, and music is generated while the scene is built.
constexpr int kTableSize = 4096;

const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
        return t;
    }();
    return table;
}

// The correction that rounds off a jump of -2 at phase 0 over one sample (polynomial
// band-limited step): without it square and saw notes alias audibly.
double Blep(double phase, double step) {
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// An envelope in samples, read one sample after the other from the sound's start: up to four
// straight segments (attack, decay, sustain, release), walked by adding a slope, because a
// division per sample costs more than the oscillator.
class EnvelopeCurve {
public:
    EnvelopeCurve(const Envelope& e, int64_t held) {
        const int64_t attack = Samples(e.attack), decay = Samples(e.decay), release = Samples(e.release);
        const float sustain = std::clamp(e.sustain, 0.0f, 1.0f);
        held = std::max<int64_t>(held, 0);
        // The level while held: up the attack, down the decay, then the sustain.
        auto level = [&](int64_t i) {
            if (i < attack) return static_cast<float>(i) / static_cast<float>(attack);
            if (i < attack + decay)
                return 1.0f - (1.0f - sustain) * static_cast<float>(i - attack) / static_cast<float>(decay);
            return sustain;
        };
        const int64_t attackEnd = std::min(attack, held), decayEnd = std::min(attack + decay, held);
        Add(attackEnd, 0.0f, attack > 0 ? 1.0f / static_cast<float>(attack) : 0.0f);
        Add(decayEnd - attackEnd, level(attackEnd),
            decay > 0 ? -(1.0f - sustain) / static_cast<float>(decay) : 0.0f);
        Add(held - decayEnd, sustain, 0.0f);
        const float from = level(held);
        Add(release, from, release > 0 ? -from / static_cast<float>(release) : 0.0f);
        length_ = held + release;
        Enter(0);
    }

    int64_t length() const { return length_; }

    // The level of the next sample; 0 once the release is over.
    float Next() {
        float value = level_;
        level_ += slope_;
        if (--left_ <= 0) Enter(segment_ + 1);
        return value;
    }

private:
    struct Segment {
        int64_t length;
        float start, slope;
    };

    static int64_t Samples(float seconds) { return std::max<int64_t>(std::llround(seconds * kRate), 0); }

    void Add(int64_t length, float start, float slope) {
        if (length > 0) segments_[count_++] = {length, start, slope};
    }

    void Enter(int index) {
        segment_ = index;
        if (index >= count_) {
            level_ = slope_ = 0.0f;
            left_ = std::numeric_limits<int64_t>::max();
            return;
        }
        const Segment& s = segments_[static_cast<std::size_t>(index)];
        level_ = s.start;
        slope_ = s.slope;
        left_ = s.length;
    }

    std::array<Segment, 4> segments_{};
    int count_ = 0;
    int segment_ = 0;
    int64_t length_ = 0;
    int64_t left_ = 0;
    float level_ = 0, slope_ = 0;
};

int64_t StartSample(float seconds) { return std::llround(seconds * kRate); }

// Phases are 32-bit fractions of a turn that wrap by themselves (a phase accumulator): no
// floor or compare per sample, and the top bits index the sine table directly.
constexpr double kTurn = 4294967296.0;  // 2^32
constexpr int kFractionBits = 32 - 12;  // below the 12 bits of the table index
static_assert(kTableSize == 1 << 12);

float SineAt(const std::array<float, kTableSize + 1>& table, uint32_t phase) {
    const std::size_t index = phase >> kFractionBits;
    const float fraction =
        static_cast<float>(phase & ((1u << kFractionBits) - 1)) * (1.0f / (1 << kFractionBits));
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// A step of `turns` (0 or more) as a phase increment; whole turns drop out.
uint32_t PhaseStep(double turns) {
    return static_cast<uint32_t>(static_cast<uint64_t>((turns - std::floor(turns)) * kTurn));
}

// The whole mix as the window to write: what the public Add calls render.
constexpr int64_t kEverything = std::numeric_limits<int64_t>::max();

// Adds the samples of one oscillator note that fall in [from, to) to `mix`. The note is
// still walked from its own start (before `from` its phase, glide and envelope only move on,
// nothing is written), so a window holds exactly the samples the whole note would have put
// there. The waveform is a template argument so that the inner loop carries no switch.
template <Waveform W>
void RenderTone(std::vector<float>& mix, const Tone& tone, int64_t from = 0, int64_t to = kEverything) {
    const auto& table = SineTable();
    const int64_t held = std::llround(tone.duration * kRate);
    EnvelopeCurve envelope(tone.envelope, held);
    const int64_t begin = StartSample(tone.start);
    const int64_t end = std::min({begin + envelope.length(), static_cast<int64_t>(mix.size()), to});
    const int64_t first = std::max<int64_t>(from, 0);  // the first sample written
    const int64_t glideSamples = std::max<int64_t>(held, 1);

    // Turns per sample, at most half a turn: nothing above half the sample rate can be played.
    auto turns = [](float hertz) { return std::clamp(hertz / kRate, 0.0, 0.5); };
    double step = turns(tone.frequency);
    const double target = tone.endFrequency > 0 ? turns(tone.endFrequency) : step;
    // An even glide in pitch is a constant ratio per sample.
    const double glide = step > 0 ? std::pow(target / step, 1.0 / static_cast<double>(glideSamples)) : 1.0;
    const bool glides = glide != 1.0;
    // Bell: a modulator at 3.5 times the carrier, whose depth fades within about a fifth of a
    // second, so a note starts bright and metallic and rings out nearly pure.
    double depth = 2.2 / (2.0 * std::numbers::pi) * kTurn;  // in phase units
    const double depthFade = std::exp(-1.0 / (0.18 * kRate));

    uint32_t phase = 0, modulatorPhase = 0;
    uint32_t phaseStep = PhaseStep(step), modulatorStep = PhaseStep(3.5 * step);
    // What follows each sample, written or not.
    auto moveOn = [&](int64_t i) {
        phase += phaseStep;
        if (glides && i < glideSamples) {
            step *= glide;
            phaseStep = PhaseStep(step);
            modulatorStep = PhaseStep(3.5 * step);
        }
    };
    int64_t i = 0;
    for (; begin + i < std::min(first, end); ++i) {
        if constexpr (W == Waveform::Bell) {
            depth *= depthFade;
            modulatorPhase += modulatorStep;
        }
        envelope.Next();
        moveOn(i);
    }
    for (; begin + i < end; ++i) {
        float value;
        if constexpr (W == Waveform::Sine) {
            value = SineAt(table, phase);
        } else if constexpr (W == Waveform::Bell) {
            const auto bend = static_cast<int64_t>(depth * SineAt(table, modulatorPhase));
            value = SineAt(table, phase + static_cast<uint32_t>(bend));
            depth *= depthFade;
            modulatorPhase += modulatorStep;
        } else {
            const double p = phase / kTurn;
            if constexpr (W == Waveform::Triangle) {
                value = static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
            } else if constexpr (W == Waveform::Square) {
                const double half = p >= 0.5 ? p - 0.5 : p + 0.5;
                value = static_cast<float>((p < 0.5 ? 1.0 : -1.0) + Blep(p, step) - Blep(half, step));
            } else {
                value = static_cast<float>(2.0 * p - 1.0 - Blep(p, step));
            }
        }
        const float level = envelope.Next();
        mix[static_cast<std::size_t>(begin + i)] += tone.gain * level * value;
        moveOn(i);
    }
}

void RenderAnyTone(std::vector<float>& mix, const Tone& tone, int64_t from = 0, int64_t to = kEverything) {
    switch (tone.wave) {
        case Waveform::Sine: RenderTone<Waveform::Sine>(mix, tone, from, to); break;
        case Waveform::Triangle: RenderTone<Waveform::Triangle>(mix, tone, from, to); break;
        case Waveform::Square: RenderTone<Waveform::Square>(mix, tone, from, to); break;
        case Waveform::Saw: RenderTone<Waveform::Saw>(mix, tone, from, to); break;
        case Waveform::Bell: RenderTone<Waveform::Bell>(mix, tone, from, to); break;
    }
}

// Degrees of the major scale as semitones above the tonic; any degree, below 0 included.
int MajorSemitones(int degree) {
    static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return 12 * octave + kMajor[degree - 7 * octave];
}

// The composer's own small generator, so a tune depends on its seed alone.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
        if (state_ == 0) state_ = 1;
    }
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // From 0 to count - 1.
    int Below(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }

private:
    uint32_t state_;
};

// One bar of melody rhythm, as lengths in eighths adding up to 8.
using Rhythm = std::vector<int>;

const std::vector<Rhythm>& Rhythms() {
    static const std::vector<Rhythm> rhythms = {
        {2, 2, 2, 2}, {1, 1, 2, 1, 1, 2}, {2, 1, 1, 2, 2}, {3, 1, 2, 2}, {1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 2},
    };
    return rhythms;
}

// A phrase's notes: one bar per chord of the progression, ending on a long chord tone.
// Degrees are scale steps above the tonic, kept within a tenth so the tune stays singable.
std::vector<Note> ComposePhrase(const TuneDesc& desc, Dice& dice) {
    std::vector<Note> notes;
    int degree = 4;
    for (int bar = 0; bar < 4; ++bar) {
        const int chord = desc.progression[bar];
        const bool last = bar == 3;
        const Rhythm rhythm = last ? Rhythm{2, 2, 4} : Rhythms()[static_cast<std::size_t>(dice.Below(6))];
        int eighth = 0;
        for (std::size_t n = 0; n < rhythm.size(); ++n) {
            const bool strong = eighth % 4 == 0;
            if (strong || (last && n + 1 == rhythm.size())) {
                // Strong beats take the chord tone nearest to a small leap from the last note.
                // The middle of the range pulls, so the tune does not stick at an edge.
                int aim = degree + dice.Below(5) - 2 + (degree > 6 ? -1 : 0) + (degree < 2 ? 1 : 0);
                int best = degree, bestDistance = 100;
                for (int octave = -7; octave <= 14; octave += 7)
                    for (int tone : {0, 2, 4}) {
                        int candidate = chord + tone + octave;
                        if (candidate < 0 || candidate > 9) continue;
                        if (int distance = std::abs(candidate - aim); distance < bestDistance) {
                            best = candidate;
                            bestDistance = distance;
                        }
                    }
                degree = best;
            } else {
                // Weak beats step to a neighbour, or now and then rest.
                static constexpr int kSteps[] = {-1, 1, -1, 1, -2, 2, 0};
                if (dice.Below(10) == 0) {
                    eighth += rhythm[n];
                    continue;
                }
                degree += kSteps[dice.Below(7)];
                if (degree < 0) degree = 2;
                if (degree > 9) degree = 7;
            }
            const float beat = static_cast<float>(bar * 8 + eighth) / 2.0f;
            const float beats = static_cast<float>(rhythm[n]) / 2.0f - 0.12f;
            notes.push_back({desc.key + MajorSemitones(degree), beat, beats, strong ? 1.0f : 0.8f});
            eighth += rhythm[n];
        }
    }
    return notes;
}

// Bass figures for one bar, as scale steps above the chord's root, one per beat.
constexpr int kBassFigures[3][4] = {{0, 4, 7, 4}, {0, 0, 4, 0}, {0, 7, 4, 2}};

// Adds the samples of a noise burst that fall in [from, to) to `mix`, walking the burst
// from its start like RenderTone.
void RenderNoise(std::vector<float>& mix, const NoiseBurst& noise, int64_t from = 0,
                 int64_t to = kEverything) {
    EnvelopeCurve envelope(noise.envelope, std::llround(noise.duration * kRate));
    const int64_t begin = StartSample(noise.start);
    const int64_t end = std::min({begin + envelope.length(), static_cast<int64_t>(mix.size()), to});
    const int64_t first = std::max<int64_t>(from, 0);
    const float brightness = std::clamp(noise.brightness, 0.0f, 1.0f);
    Dice dice(noise.seed);
    float filtered = 0;
    for (int64_t i = 0; begin + i < end; ++i) {
        // The top 24 bits as a value from -1 to 1.
        float white = static_cast<float>(dice.Next() >> 8) / 8388608.0f - 1.0f;
        filtered += brightness * (white - filtered);
        const float level = envelope.Next();
        if (begin + i >= first) mix[static_cast<std::size_t>(begin + i)] += noise.gain * level * filtered;
    }
}

// One sound of a long mix, kept until the mix is rendered.
struct Part {
    bool isNoise = false;
    Tone tone;
    NoiseBurst noise;

    static Part Of(const Tone& t) { return {false, t, {}}; }
    static Part Of(const NoiseBurst& n) { return {true, {}, n}; }
};

// The samples [begin, end) of the mix that `part` reaches.
std::pair<int64_t, int64_t> Extent(const Part& part) {
    const float start = part.isNoise ? part.noise.start : part.tone.start;
    const float duration = part.isNoise ? part.noise.duration : part.tone.duration;
    const Envelope& e = part.isNoise ? part.noise.envelope : part.tone.envelope;
    const int64_t begin = StartSample(start);
    return {begin, begin + EnvelopeCurve(e, std::llround(duration * kRate)).length()};
}

// Adds every part to `mix`, in order. The mix is cut into stretches rendered side by side,
// one thread each; every thread goes through all the parts in order and writes only its own
// stretch, so each sample receives the same additions in the same order as when the parts
// are added one after the other: the result is the same to the bit, only sooner.
void RenderParts(std::vector<float>& mix, const std::vector<Part>& parts) {
    auto renderStretch = [&mix, &parts](int64_t from, int64_t to) {
        for (const Part& part : parts) {
            const auto [begin, end] = Extent(part);
            if (end <= from || begin >= to) continue;
            if (part.isNoise)
                RenderNoise(mix, part.noise, from, to);
            else
                RenderAnyTone(mix, part.tone, from, to);
        }
    };
    const auto size = static_cast<int64_t>(mix.size());
    // A stretch of a few seconds at least, so that walking up to it stays a small share.
    constexpr int64_t kShortest = 4 * static_cast<int64_t>(kRate);
    const int64_t threads =
        std::clamp<int64_t>(std::min<int64_t>(std::thread::hardware_concurrency(), size / kShortest), 1, 8);
    if (threads == 1) {
        renderStretch(0, size);
        return;
    }
    std::vector<std::jthread> workers;
    for (int64_t t = 1; t < threads; ++t)
        workers.emplace_back(renderStretch, size * t / threads, size * (t + 1) / threads);
    renderStretch(0, size / threads);
}

}  // namespace

Synth::Synth(float seconds)
    : mix_(static_cast<std::size_t>(std::max<int64_t>(std::llround(seconds * kRate), 0))) {}

void Synth::AddTone(const Tone& tone) { RenderAnyTone(mix_, tone); }

void Synth::AddChord(std::span<const int> pitches, const Tone& voice) {
    for (int pitch : pitches) {
        Tone tone = voice;
        tone.frequency = Frequency(pitch);
        tone.endFrequency = 0;
        AddTone(tone);
    }
}

void Synth::AddMelody(std::span<const Note> notes, float start, float bpm, const Tone& voice) {
    const float beat = 60.0f / bpm;
    for (const Note& note : notes) {
        Tone tone = voice;
        tone.start = start + note.beat * beat;
        tone.duration = note.beats * beat;
        tone.frequency = Frequency(note.pitch);
        tone.endFrequency = 0;
        tone.gain = voice.gain * note.velocity;
        AddTone(tone);
    }
}

void Synth::AddNoise(const NoiseBurst& noise) { RenderNoise(mix_, noise); }

std::shared_ptr<const AudioClip> Synth::ToClip(std::string name, float peak) const {
    float loudest = 0;
    for (float s : mix_) loudest = std::max(loudest, std::abs(s));
    std::vector<float> out(mix_.size(), 0.0f);
    if (loudest > 0) {
        const float scale = std::clamp(peak, 0.0f, 1.0f) / loudest;
        for (std::size_t i = 0; i < mix_.size(); ++i) out[i] = std::clamp(mix_[i] * scale, -1.0f, 1.0f);
    }
    return AudioClip::FromSamples(std::move(name), kSampleRate, std::move(out));
}

float Synth::Frequency(int pitch) { return static_cast<float>(440.0 * std::exp2((pitch - 69) / 12.0)); }

std::shared_ptr<const AudioClip> Synth::Click(std::string name) {
    Synth synth(0.12f);
    synth.AddTone({.start = 0,
                   .duration = 0.04f,
                   .frequency = 900,
                   .endFrequency = 260,
                   .gain = 0.8f,
                   .wave = Waveform::Sine,
                   .envelope = {.attack = 0.002f, .decay = 0.03f, .sustain = 0.25f, .release = 0.07f}});
    synth.AddNoise({.start = 0,
                    .duration = 0.006f,
                    .gain = 0.3f,
                    .brightness = 0.5f,
                    .seed = 3,
                    .envelope = {.attack = 0.0005f, .decay = 0.005f, .sustain = 0, .release = 0.002f}});
    return synth.ToClip(std::move(name), 0.6f);
}

std::shared_ptr<const AudioClip> Synth::RisingBlip(std::string name) {
    Synth synth(0.24f);
    const Envelope envelope{.attack = 0.003f, .decay = 0.04f, .sustain = 0.6f, .release = 0.04f};
    synth.AddTone({.start = 0,
                   .duration = 0.07f,
                   .frequency = 784,
                   .endFrequency = 800,
                   .gain = 0.4f,
                   .wave = Waveform::Square,
                   .envelope = envelope});
    synth.AddTone({.start = 0.08f,
                   .duration = 0.09f,
                   .frequency = 1175,
                   .endFrequency = 1200,
                   .gain = 0.4f,
                   .wave = Waveform::Square,
                   .envelope = {.attack = 0.003f, .decay = 0.05f, .sustain = 0.5f, .release = 0.05f}});
    return synth.ToClip(std::move(name), 0.7f);
}

std::shared_ptr<const AudioClip> Synth::CoinArpeggio(std::string name) {
    Synth synth(0.7f);
    // B5, E6, G#6, B6: the rising major arpeggio of a pick-up, each note ringing under the next.
    const int pitches[] = {83, 88, 92, 95};
    for (int n = 0; n < 4; ++n) {
        const bool last = n == 3;
        synth.AddTone({.start = 0.05f * static_cast<float>(n),
                       .duration = last ? 0.1f : 0.05f,
                       .frequency = Frequency(pitches[n]),
                       .gain = 0.4f,
                       .wave = Waveform::Bell,
                       .envelope = {.attack = 0.001f, .decay = 0.06f, .sustain = 0.55f, .release = 0.4f}});
    }
    return synth.ToClip(std::move(name), 0.8f);
}

std::shared_ptr<const AudioClip> Synth::LowBuzz(std::string name) {
    Synth synth(0.6f);
    const Envelope envelope{.attack = 0.01f, .decay = 0.05f, .sustain = 0.8f, .release = 0.08f};
    // G3 then C#3 sinking further: a saw with a square an octave below for the buzz.
    synth.AddTone({.start = 0,
                   .duration = 0.18f,
                   .frequency = 196,
                   .endFrequency = 185,
                   .gain = 0.45f,
                   .wave = Waveform::Saw,
                   .envelope = envelope});
    synth.AddTone({.start = 0,
                   .duration = 0.18f,
                   .frequency = 98,
                   .endFrequency = 92.5f,
                   .gain = 0.25f,
                   .wave = Waveform::Square,
                   .envelope = envelope});
    synth.AddTone({.start = 0.22f,
                   .duration = 0.25f,
                   .frequency = 139,
                   .endFrequency = 98,
                   .gain = 0.45f,
                   .wave = Waveform::Saw,
                   .envelope = envelope});
    synth.AddTone({.start = 0.22f,
                   .duration = 0.25f,
                   .frequency = 69.5f,
                   .endFrequency = 49,
                   .gain = 0.25f,
                   .wave = Waveform::Square,
                   .envelope = envelope});
    return synth.ToClip(std::move(name), 0.8f);
}

std::shared_ptr<const AudioClip> Synth::Fanfare(std::string name) {
    Synth synth(1.2f);
    const Envelope brass{.attack = 0.01f, .decay = 0.05f, .sustain = 0.7f, .release = 0.06f};
    const int triad[] = {72, 76, 79};  // C5 E5 G5
    for (int n = 0; n < 3; ++n)
        synth.AddTone({.start = 0.12f * static_cast<float>(n),
                       .duration = 0.1f,
                       .frequency = Frequency(triad[n]),
                       .gain = 0.35f,
                       .wave = Waveform::Square,
                       .envelope = brass});
    synth.AddTone({.start = 0.36f,
                   .duration = 0.6f,
                   .frequency = Frequency(84),
                   .gain = 0.35f,
                   .wave = Waveform::Square,
                   .envelope = {.attack = 0.01f, .decay = 0.1f, .sustain = 0.6f, .release = 0.2f}});
    synth.AddChord(triad, {.start = 0.36f,
                           .duration = 0.6f,
                           .gain = 0.25f,
                           .wave = Waveform::Triangle,
                           .envelope = {.attack = 0.02f, .decay = 0.1f, .sustain = 0.7f, .release = 0.2f}});
    return synth.ToClip(std::move(name), 0.8f);
}

float Synth::TuneLength(const TuneDesc& desc) {
    const int bars = std::max(desc.bars, 1);
    const float beat = 60.0f / desc.bpm;
    return static_cast<float>(bars * 4) * beat;
}

std::shared_ptr<const AudioClip> Synth::DeferredTune(std::string name, const TuneDesc& desc) {
    return AudioClip::Deferred(name, kSampleRate, TuneLength(desc),
                               [name, desc] { return Tune(name, desc)->samples(); });
}

std::shared_ptr<const AudioClip> Synth::Tune(std::string name, const TuneDesc& desc) {
    const int bars = std::max(desc.bars, 1);
    const float beat = 60.0f / desc.bpm;
    const float length = TuneLength(desc);
    Synth synth(length);

    // Every sound, tail included, ends inside the loop, so its end meets its start without a click.
    auto fit = [length](Tone tone) {
        tone.duration = std::min(tone.duration, length - tone.start - tone.envelope.release - 0.002f);
        return tone;
    };

    Dice dice(desc.seed);
    const std::vector<Note> phraseA = ComposePhrase(desc, dice);
    const std::vector<Note> phraseB = ComposePhrase(desc, dice);
    const int figureA = dice.Below(3);
    const int figureB = (figureA + 1 + dice.Below(2)) % 3;

    const bool bell = desc.lead == Waveform::Bell;
    const Tone lead{
        .gain = bell ? 0.45f : 0.28f,
        .wave = desc.lead,
        .envelope = bell ? Envelope{.attack = 0.002f, .decay = 0.15f, .sustain = 0.4f, .release = 0.3f}
                         : Envelope{.attack = 0.008f, .decay = 0.08f, .sustain = 0.6f, .release = 0.06f}};
    const Tone bass{.gain = 0.42f,
                    .wave = desc.bass,
                    .envelope = {.attack = 0.005f, .decay = 0.12f, .sustain = 0.55f, .release = 0.05f}};
    const Tone pad{.gain = 0.07f,
                   .wave = Waveform::Sine,
                   .envelope = {.attack = 0.08f, .decay = 0.3f, .sustain = 0.7f, .release = 0.2f}};
    const Tone kick{.duration = 0.05f,
                    .frequency = 150,
                    .endFrequency = 50,
                    .gain = 0.3f,
                    .wave = Waveform::Sine,
                    .envelope = {.attack = 0.001f, .decay = 0.04f, .sustain = 0.4f, .release = 0.06f}};

    // The tune is laid out first and rendered at once, in stretches side by side.
    std::vector<Part> parts;
    for (int bar = 0; bar < bars; ++bar) {
        const int phrase = bar / 4;
        const bool isB = phrase % 4 == 2;  // the form is A A B A
        const int chord = desc.progression[bar % 4];
        const float barStart = static_cast<float>(bar * 4) * beat;

        if (bar % 4 == 0) {
            const std::vector<Note>& notes = isB ? phraseB : phraseA;
            for (const Note& note : notes) {
                Tone tone = lead;
                tone.start = barStart + note.beat * beat;
                tone.duration = note.beats * beat;
                tone.frequency = Frequency(note.pitch + (bell ? 12 : 0));
                tone.gain = lead.gain * note.velocity;
                if (tone.start < length) parts.push_back(Part::Of(fit(tone)));
            }
        }

        const int* figure = kBassFigures[isB ? figureB : figureA];
        for (int b = 0; b < 4; ++b) {
            Tone tone = bass;
            tone.start = barStart + static_cast<float>(b) * beat;
            tone.duration = 0.8f * beat;
            tone.frequency = Frequency(desc.key - 24 + MajorSemitones(chord + figure[b]));
            parts.push_back(Part::Of(fit(tone)));

            Tone thump = kick;
            thump.start = tone.start;
            if (b % 2 == 0) parts.push_back(Part::Of(fit(thump)));
            parts.push_back(Part::Of(NoiseBurst{
                .start = tone.start + 0.5f * beat,
                .duration = 0.02f,
                .gain = b % 2 == 0 ? 0.05f : 0.08f,
                .brightness = 0.9f,
                .seed = static_cast<uint32_t>(bar * 4 + b + 1),
                .envelope = {.attack = 0.001f, .decay = 0.015f, .sustain = 0.2f, .release = 0.02f}}));
        }

        Tone chordTone = pad;
        chordTone.start = barStart;
        chordTone.duration = 4 * beat - pad.envelope.release;
        const int padRoot = desc.key - 12;
        const int pitches[] = {padRoot + MajorSemitones(chord), padRoot + MajorSemitones(chord + 2),
                               padRoot + MajorSemitones(chord + 4)};
        // As AddChord would: one tone a pitch.
        for (int pitch : pitches) {
            Tone tone = fit(chordTone);
            tone.frequency = Frequency(pitch);
            tone.endFrequency = 0;
            parts.push_back(Part::Of(tone));
        }
    }
    RenderParts(synth.mix_, parts);
    // Two gentle low-pass passes (about 6 kHz) take the fizz off the square and saw harmonics;
    // walked together in one loop, the second pass right behind the first, so the two chains
    // of dependent steps overlap instead of following each other.
    const float smoothing = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * 6000.0 / kRate));
    float once = 0, twice = 0;
    for (float& sample : synth.mix_) {
        once += smoothing * (sample - once);
        sample = twice += smoothing * (once - twice);
    }
    return synth.ToClip(std::move(name), 0.7f);
}

}  // namespace engine
