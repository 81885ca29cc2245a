#pragma once
// Frame time of the current world. Scaled time stops at time scale 0; unscaled time runs on.
#include <chrono>
#include <cstdint>

namespace engine {

// Where a world reads the time from. Tests use a SteppedClock and choose every frame's delta.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since some fixed start.
    virtual double Now() = 0;
};

class RealClock final : public Clock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

class SteppedClock final : public Clock {
public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

struct TimeState {
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall counts as at most this much game time
    double time = 0;              // scaled seconds since the world started
    double unscaledTime = 0;      // real seconds since the world started
    uint64_t frameCount = 0;      // frames begun so far; the first frame is 1
};

// Static view of the current world's time.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    // Only freezing panels write the time scale.
    static void setTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static uint64_t frameCount();
};

}  // namespace engine
