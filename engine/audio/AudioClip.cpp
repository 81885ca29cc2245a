/*
 * Builds immutable clips in three ways: from samples, from a length alone, or from a function that
 * renders the samples on first request. The length is fixed at creation, so asking for it never
 * renders anything.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples, float length)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)), length_(length) {}

// For example, 44100 samples at a rate of 22050 last 2 seconds.
std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate,
                                                        std::vector<float> samples) {
    // A rate of 0 or less cannot be played; such a clip lasts nothing rather than for ever.
    float length =
        sampleRate > 0 ? static_cast<float>(static_cast<double>(samples.size()) / sampleRate) : 0.0f;
    int rate = std::max(sampleRate, 0);
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), rate, std::move(samples), length));
}

std::shared_ptr<const AudioClip> AudioClip::WithLength(std::string name, float seconds) {
    float length = seconds > 0 ? seconds : 0.0f;
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), 0, {}, length));
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, int sampleRate, float seconds,
                                                    std::function<std::vector<float>()> render) {
    // Held as non-const just long enough to store the render function; callers get a const clip.
    auto clip = std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::max(sampleRate, 0), {}, seconds > 0 ? seconds : 0.0f));
    clip->render_ = std::move(render);
    return clip;
}

const std::vector<float>& AudioClip::samples() const {
    // Concurrent first callers wait here until one has rendered. If the function throws, the next
    // call tries again.
    if (render_) std::call_once(rendered_, [this] { samples_ = render_(); });
    return samples_;
}

}  // namespace engine
