#pragma once
// AudioClip: an immutable sound asset, shared by every source that plays it. A clip holds
// mono samples at a sample rate, or only a length for synthesised and test clips (a backend
// that needs samples plays silence for those).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Recorded sound: mono samples from -1 to 1 at `sampleRate` samples per second.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate,
                                                        std::vector<float> samples);
    // A clip of `seconds` length and no samples (negative lengths count as 0).
    static std::shared_ptr<const AudioClip> WithLength(std::string name, float seconds);
    // A clip of known length whose samples are made by `render` when first asked for (once,
    // from any thread), so a long synthesised tune costs nothing until a backend plays it.
    static std::shared_ptr<const AudioClip> Deferred(std::string name, int sampleRate, float seconds,
                                                     std::function<std::vector<float>()> render);

    const std::string& name() const { return name_; }
    // Samples per second; 0 for a clip made from a length only.
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const;
    // Seconds the clip lasts at pitch 1.
    float length() const { return length_; }

private:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples, float length);

    std::string name_;
    int sampleRate_;
    mutable std::vector<float> samples_;
    float length_;
    std::function<std::vector<float>()> render_;  // set for a deferred clip
    mutable std::once_flag rendered_;
};

}  // namespace engine
