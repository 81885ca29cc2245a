/*
 * Checks the sound generator by measuring the samples it makes instead of comparing them with
 * stored recordings. Small helpers turn a sample vector into numbers: peak, RMS level, sign
 * changes, strength of one frequency, brightness and likeness to another clip. The tests build
 * sounds through a Synth or its static makers and hold these numbers against values worked out
 * from the inputs. One table of ready-made sounds feeds both the parameterised suite and the
 * pairwise comparison, so a sound added there goes through both.
 */
#include "engine/audio/Synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::Envelope;
using engine::NoiseBurst;
using engine::Synth;
using engine::Tone;
using engine::TuneDesc;
using engine::Waveform;
using Clip = std::shared_ptr<const AudioClip>;

// Sample indices below are products of this integer, so a time such as 11 / 100 s is written with
// the multiplication first to keep the division from losing the fraction.
constexpr int kRate = Synth::kSampleRate;

// An empty vector gives 0, the same as silence.
float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

// The default end is clamped to the size, so leaving it out measures to the end of the clip. An
// empty range returns 0 instead of dividing by zero.
double Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (from >= to) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Sign changes between two times: twice the frequency of a pure tone.
int Crossings(const std::vector<float>& s, double fromSeconds, double toSeconds) {
    auto from = static_cast<std::size_t>(fromSeconds * kRate),
         to = static_cast<std::size_t>(toSeconds * kRate);
    int count = 0;
    // Begins one past the start because each sample is compared with the one before it. Zero
    // counts as not negative, so silence adds no crossings.
    for (std::size_t i = from + 1; i < std::min(to, s.size()); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++count;
    return count;
}

// Magnitude of one frequency over a stretch of samples (a single-bin Fourier transform).
double Magnitude(const std::vector<float>& s, double hertz, std::size_t from, std::size_t count) {
    double re = 0, im = 0;
    // Running off the end just stops the sum, while the divisor below stays at the full count, so
    // a short clip reads weaker rather than failing.
    for (std::size_t i = 0; i < count && from + i < s.size(); ++i) {
        double angle = 2.0 * std::numbers::pi * hertz * static_cast<double>(i) / kRate;
        re += s[from + i] * std::cos(angle);
        im += s[from + i] * std::sin(angle);
    }
    // Combining both parts makes the result independent of phase. A sine of amplitude 0.4 reads as
    // about 0.2, half its amplitude, when the stretch spans many periods.
    return std::hypot(re, im) / static_cast<double>(count);
}

// The spectral centroid (the "brightness", in Hz) of the clip's loudest 2048 samples, from
// a coarse spectrum of 128 bins of 86 Hz up to 11 kHz.
double Centroid(const std::vector<float>& s) {
    constexpr std::size_t kWindow = 2048;
    std::size_t best = 0;
    // Below any possible RMS, so the first window is taken even when it is silent.
    double loudest = -1;
    // Windows overlap by half, so a short burst across one boundary lies well inside the next
    // window. A clip shorter than one window skips the loop and is measured from sample 0.
    for (std::size_t from = 0; from + kWindow <= s.size(); from += kWindow / 2) {
        double rms = Rms(s, from, from + kWindow);
        if (rms > loudest) {
            loudest = rms;
            best = from;
        }
    }
    double weighted = 0, total = 0;
    // Begins at 1 because bin 0 is the constant offset, which has no pitch and would only dilute
    // the average.
    for (int bin = 1; bin <= 128; ++bin) {
        double hertz = bin * static_cast<double>(kRate) / kWindow;
        double m = Magnitude(s, hertz, best, kWindow);
        weighted += hertz * m;
        total += m;
    }
    // Silence has no weight to divide by and gives 0.
    return total > 0 ? weighted / total : 0;
}

// Correlation of two clips over their common start, from -1 to 1.
double Correlation(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // Dividing by both energies removes loudness: a clip against itself at double gain gives 2 /
    // sqrt(1 * 4) = 1. A silent clip gives 0.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Two tunes as different as the shop's: key, tempo, chords and lead all differ.
const TuneDesc kBrightTune{
    .key = 60, .bpm = 124, .bars = 16, .progression = {0, 5, 3, 4}, .seed = 7, .lead = Waveform::Square};
const TuneDesc kBellTune{
    .key = 65, .bpm = 108, .bars = 16, .progression = {0, 3, 1, 4}, .seed = 23, .lead = Waveform::Bell};

// A row of the sound table. The name also becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct Made {
    std::string name;
    std::function<Clip()> make;
    double seconds;
};

// Built on first use, so it is ready whenever the suite below asks for its parameters. The tunes'
// lengths are bars * 4 beats * 60 / bpm: 64 beats at 124 bpm last about 30.97 s.
const std::vector<Made>& Sounds() {
    static const std::vector<Made> sounds = {
        {"Click", [] { return Synth::Click("Interact"); }, 0.12},
        {"RisingBlip", [] { return Synth::RisingBlip("Claim"); }, 0.24},
        {"CoinArpeggio", [] { return Synth::CoinArpeggio("GetMoney"); }, 0.7},
        {"LowBuzz", [] { return Synth::LowBuzz("WrongOrder"); }, 0.6},
        {"Fanfare", [] { return Synth::Fanfare("Completed"); }, 1.2},
        {"BrightTune", [] { return Synth::Tune("A", kBrightTune); }, 16 * 4 * 60.0 / 124},
        {"BellTune", [] { return Synth::Tune("B", kBellTune); }, 16 * 4 * 60.0 / 108},
    };
    return sounds;
}

class ReadyMade : public ::testing::TestWithParam<Made> {};

TEST_P(ReadyMade, IsAudibleWithinRangeOfItsLengthAndTheSameEveryTime) {
    Clip clip = GetParam().make();
    // An assertion, not an expectation, because everything after it dereferences the clip.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate(), kRate);
    // One sample of slack covers rounding the length to a whole number of samples.
    EXPECT_NEAR(clip->length(), GetParam().seconds, 1.0 / kRate);
    const std::vector<float>& s = clip->samples();
    EXPECT_GT(Rms(s), 0.05);
    EXPECT_LE(Peak(s), 1.0f);
    EXPECT_GT(Peak(s), 0.5f);
    // Nothing is cut off at the end, so the clip neither clicks when it stops nor when a loop
    // comes round again.
    EXPECT_LT(Peak({s.end() - kRate / 200, s.end()}), 0.01f);
    // Makes the sound a second time and compares sample for sample, so even a change in the last
    // bit fails.
    EXPECT_EQ(GetParam().make()->samples(), s);
}

INSTANTIATE_TEST_SUITE_P(Sounds, ReadyMade, ::testing::ValuesIn(Sounds()),
                         [](const auto& p) { return p.param.name; });

TEST(Synth, ReadyMadeSoundsAreTellApart) {
    std::vector<Clip> clips;
    for (const Made& made : Sounds()) clips.push_back(made.make());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Starting at i + 1 meets each pair once and never compares a clip with itself.
        for (std::size_t j = i + 1; j < clips.size(); ++j) {
            SCOPED_TRACE(Sounds()[i].name + " and " + Sounds()[j].name);
            const auto& a = clips[i]->samples();
            const auto& b = clips[j]->samples();
            // The absolute value also catches a clip that is another one turned upside down.
            EXPECT_LT(std::abs(Correlation(a, b)), 0.5);
            double ca = Centroid(a), cb = Centroid(b);
            // The two tunes last 35.56 and 30.97 s, a ratio of 1.15, so they must differ in
            // brightness. Click and RisingBlip, at 0.12 and 0.24 s, pass on length alone.
            double lengthRatio = static_cast<double>(std::max(a.size(), b.size())) /
                                 static_cast<double>(std::min(a.size(), b.size()));
            // Unlike in brightness, or else clearly unlike in length.
            EXPECT_TRUE(std::abs(ca - cb) > 0.1 * std::max(ca, cb) || lengthRatio > 1.3)
                << "centroids " << ca << " and " << cb << " Hz";
        }
    }
}

TEST(Synth, FrequencyIsEqualTemperedOnA440) {
    // Twelve steps make an octave, so 81 doubles and 57 halves the 440 Hz of 69. Pitch 60 lies
    // nine steps below: 440 * 2^(-9/12) = 261.626.
    EXPECT_FLOAT_EQ(Synth::Frequency(69), 440.0f);
    EXPECT_FLOAT_EQ(Synth::Frequency(81), 880.0f);
    EXPECT_FLOAT_EQ(Synth::Frequency(57), 220.0f);
    EXPECT_NEAR(Synth::Frequency(60), 261.626f, 0.001f);
}

struct WaveCase {
    Waveform wave;
    const char* name;
};

class Oscillator : public ::testing::TestWithParam<WaveCase> {};

TEST_P(Oscillator, SoundsAtItsFrequencyAndGlidesToTheEndFrequency) {
    Synth steady(1.0f);
    steady.AddTone({.duration = 1.0f,
                    .frequency = 440,
                    .wave = GetParam().wave,
                    .envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0}});
    // Expects 704 crossings in the middle 0.8 s. The slack of 8 allows the pitch to be off by
    // about 5 Hz.
    EXPECT_NEAR(Crossings(steady.samples(), 0.1, 0.9), 2 * 0.8 * 440, 8);

    Synth glide(1.0f);
    // The glide moves by equal ratios, not equal hertz. A straight line from 880 to 220 would be
    // at 550 Hz halfway and give about 110 crossings in the middle tenth, outside the 88 plus or
    // minus 10 allowed.
    glide.AddTone(
        {.duration = 1.0f, .frequency = 880, .endFrequency = 220, .wave = GetParam().wave, .envelope = {}});
    // Halfway in pitch is halfway in time: 440 Hz at 0.5 s.
    EXPECT_NEAR(Crossings(glide.samples(), 0.45, 0.55), 2 * 0.1 * 440, 10);
    // The first tenth averages a little over 800 Hz and the later one about 250 Hz, so the factor
    // of 2 leaves room.
    EXPECT_GT(Crossings(glide.samples(), 0.0, 0.1), 2 * Crossings(glide.samples(), 0.85, 0.95));
}

INSTANTIATE_TEST_SUITE_P(Waves, Oscillator,
                         ::testing::Values(WaveCase{Waveform::Sine, "Sine"},
                                           WaveCase{Waveform::Triangle, "Triangle"},
                                           WaveCase{Waveform::Square, "Square"},
                                           WaveCase{Waveform::Saw, "Saw"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Synth, AToneSoundsOnlyFromItsStartToTheEndOfItsRelease) {
    Synth synth(0.5f);
    // A square wave is at full swing on nearly every sample, so its peaks trace the envelope.
    synth.AddTone({.start = 0.1f,
                   .duration = 0.2f,
                   .frequency = 300,
                   .wave = Waveform::Square,
                   .envelope = {.attack = 0.01f, .decay = 0.05f, .sustain = 0.5f, .release = 0.1f}});
    const auto& s = synth.samples();
    // The release is added after the duration, so the tone spans 0.1 to 0.1 + 0.2 + 0.1 = 0.4 s.
    // Both sides of that must be exactly zero, not merely quiet.
    EXPECT_EQ(Peak({s.begin(), s.begin() + kRate / 10}), 0.0f);
    EXPECT_EQ(Peak({s.begin() + 4 * kRate / 10 + 1, s.end()}), 0.0f);
    // Full at the end of the attack, the sustain while held, fading in the release.
    EXPECT_NEAR(Peak({s.begin() + 1 * kRate / 10, s.begin() + 11 * kRate / 100 + 1}), 0.5f, 0.01f);
    // Attack and decay are over at 0.16 s, so this window sees only the sustain: 0.5 of the full
    // level of 0.5.
    EXPECT_NEAR(Peak({s.begin() + 2 * kRate / 10, s.begin() + 3 * kRate / 10}), 0.25f, 0.01f);
    // With 0.03 s of the 0.1 s release left, a straight fade from 0.25 is down to 0.075.
    EXPECT_LT(Peak({s.begin() + 37 * kRate / 100, s.begin() + 4 * kRate / 10}), 0.1f);
}

TEST(Synth, SoundOutsideTheClipIsCut) {
    Synth synth(0.2f);
    // Starts before the clip: only its second half, 0 to 0.1 s, can be heard. The next two run
    // past the end and lie wholly beyond it.
    synth.AddTone({.start = -0.1f, .duration = 0.2f, .frequency = 300, .envelope = {}});
    synth.AddTone({.start = 0.15f, .duration = 10.0f, .frequency = 300, .envelope = {}});
    synth.AddTone({.start = 5.0f, .duration = 1.0f, .frequency = 300, .envelope = {}});
    synth.AddNoise({.start = -1.0f, .duration = 3.0f, .envelope = {}});
    EXPECT_EQ(synth.samples().size(), static_cast<std::size_t>(0.2 * kRate));
    EXPECT_GT(Rms(synth.samples(), 0, kRate / 20), 0.1);  // the tail of the early tone
    // A negative length gives an empty mix.
    EXPECT_EQ(Synth(-1.0f).samples().size(), 0u);
}

TEST(Synth, AChordSoundsEachOfItsNotes) {
    Synth synth(0.5f);
    const int triad[] = {60, 64, 67};
    synth.AddChord(triad, {.duration = 0.5f, .gain = 0.3f, .envelope = {}});
    const auto& s = synth.samples();
    for (int pitch : triad)
        EXPECT_GT(Magnitude(s, Synth::Frequency(pitch), kRate / 10, kRate / 4), 0.05) << pitch;
    // Pitch 62 lies between two notes of the chord. Its low reading shows that the strengths above
    // come from the notes themselves and not from energy spread over the whole range.
    EXPECT_LT(Magnitude(s, Synth::Frequency(62), kRate / 10, kRate / 4), 0.02);
}

TEST(Synth, AMelodyPlaysItsNotesOnTheBeatAndRestsBetween) {
    Synth synth(2.0f);
    const engine::Note notes[] = {{69, 0, 1}, {81, 2, 1, 0.5f}};  // A4, a rest, A5 at half strength
    // At 120 bpm a beat lasts 0.5 s, so beat 2 falls at 0.25 + 2 * 0.5 = 1.25 s. With no release,
    // each note ends exactly with its beat and the rest can be tested for pure zero.
    synth.AddMelody(notes, 0.25f, 120,
                    {.gain = 0.4f, .envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0}});
    const auto& s = synth.samples();
    EXPECT_EQ(Rms(s, 0, kRate / 4), 0.0);                      // before the start
    EXPECT_NEAR(Crossings(s, 0.3, 0.7), 2 * 0.4 * 440, 4);     // the first beat, 0.25 to 0.75 s
    EXPECT_EQ(Rms(s, kRate * 3 / 4 + 1, kRate * 5 / 4), 0.0);  // the rest
    EXPECT_NEAR(Crossings(s, 1.3, 1.7), 2 * 0.4 * 880, 4);     // the third beat
    // Strength scales the amplitude, so half strength gives half the RMS. Both windows stay clear
    // of the notes' edges.
    EXPECT_NEAR(Rms(s, kRate * 13 / 10, kRate * 17 / 10), 0.5 * Rms(s, kRate * 3 / 10, kRate * 7 / 10), 0.01);
}

TEST(Synth, NoiseDependsOnItsSeedAloneAndDarkensWithBrightness) {
    auto burst = [](uint32_t seed, float brightness) {
        // A new Synth per burst, so equal output can only come from equal arguments.
        Synth synth(0.2f);
        synth.AddNoise({.duration = 0.2f,
                        .gain = 0.5f,
                        .brightness = brightness,
                        .seed = seed,
                        .envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0}});
        return synth.samples();
    };
    EXPECT_EQ(burst(5, 1), burst(5, 1));
    EXPECT_LT(std::abs(Correlation(burst(5, 1), burst(6, 1))), 0.1);
    EXPECT_GT(Rms(burst(5, 1)), 0.2);
    // Darker noise changes more slowly, so it crosses zero less often for the same seed.
    EXPECT_GT(Crossings(burst(5, 1), 0, 0.2), 3 * Crossings(burst(5, 0.05f), 0, 0.2));
}

TEST(Synth, ToClipScalesTheMixToThePeakAskedFor) {
    Synth synth(0.3f);
    synth.AddTone({.duration = 0.2f, .frequency = 300, .gain = 3.0f, .envelope = {}});
    // The mix itself may pass full scale; only making the clip brings it into range.
    EXPECT_GT(Peak(synth.samples()), 1.0f);
    EXPECT_NEAR(Peak(synth.ToClip("half", 0.5f)->samples()), 0.5f, 1e-6f);
    EXPECT_NEAR(Peak(synth.ToClip("loud", 4.0f)->samples()), 1.0f, 1e-6f);  // never past full scale
    EXPECT_EQ(synth.ToClip("named", 0.5f)->name(), "named");

    // Silence has a peak of zero, so it must stay silent instead of being scaled by a division by
    // zero.
    Clip silent = Synth(0.1f).ToClip("silence", 0.8f);
    EXPECT_EQ(silent->samples(), std::vector<float>(static_cast<std::size_t>(0.1 * kRate), 0.0f));
    EXPECT_NEAR(silent->length(), 0.1f, 1e-6f);
}

TEST(Synth, TunesLastTheirBarsAtTheirTempo) {
    TuneDesc shortTune = kBrightTune;
    shortTune.bars = 4;
    shortTune.bpm = 150;
    // 16 beats at 150 bpm last 6.4 s.
    EXPECT_NEAR(Synth::Tune("short", shortTune)->length(), 4 * 4 * 60.0 / 150, 1.0 / kRate);
    // Zero bars is raised to one: 4 beats, or 1.6 s.
    shortTune.bars = 0;
    EXPECT_NEAR(Synth::Tune("one bar", shortTune)->length(), 4 * 60.0 / 150, 1.0 / kRate);
}

TEST(Synth, ATunesSeedChangesItsMelody) {
    TuneDesc other = kBrightTune;
    other.seed = kBrightTune.seed + 1;
    EXPECT_NE(Synth::Tune("A", kBrightTune)->samples(), Synth::Tune("A'", other)->samples());
}

}  // namespace
