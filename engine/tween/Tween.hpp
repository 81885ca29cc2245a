#pragma once
// Tweens: values eased over time, advanced once a frame after the routines. A tween started
// in a frame takes its first step in the next frame, so its end falls exactly `duration`
// seconds (of its clock) after the frame that started it. Tweens run on game time unless
// SetUnscaled is asked for; a tween with an owner object stops when the owner is deleted,
// and KillTweensOf(owner) stops them all at once.
//
//   Tween::Scale(box, Vector3::one(), 0.25f).SetEase(Ease::OutBack).SetUnscaled().OnComplete([] {...});
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/tween/Ease.hpp"

namespace engine {

class GameObject;
class Transform;
class World;
struct TweenData;

// Builder and handle of one tween. It stays valid after the tween ends (IsAlive turns false).
class Tween {
public:
    Tween() = default;

    static Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate);
    static Tween Value(const Vector3& from, const Vector3& to, float duration,
                       std::function<void(const Vector3&)> onUpdate);
    static Tween Value(const Color& from, const Color& to, float duration, std::function<void(const Color&)> onUpdate);
    static Tween Value(const Quaternion& from, const Quaternion& to, float duration,
                       std::function<void(const Quaternion&)> onUpdate);
    // The local scale of `target` from its current value to `to`; owned by its object.
    static Tween Scale(Transform& target, const Vector3& to, float duration);
    // The local position of `target` from its current value to `to`; owned by its object.
    static Tween Move(Transform& target, const Vector3& to, float duration);
    // An endless turn of `target` about its local `axis`, `degreesPerLoop` every `duration`.
    static Tween Spin(Transform& target, const Vector3& axis, float degreesPerLoop, float duration);

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // Number of runs; -1 repeats for ever (restarting from the start value each time).
    Tween& SetLoops(int loops);
    Tween& SetUnscaled(bool unscaled = true);
    Tween& SetOwner(const GameObject& owner);
    Tween& OnComplete(std::function<void()> callback);

    bool IsAlive() const;
    void Kill();

    // Stops every running tween owned by `owner`; no completion runs.
    static void KillTweensOf(const GameObject& owner);
    static int CountTweensOf(const GameObject& owner);

private:
    friend class TweenRunner;
    Tween(TweenData* data, uint32_t generation) : data_(data), generation_(generation) {}
    TweenData* Live() const;

    TweenData* data_ = nullptr;
    uint32_t generation_ = 0;
};

// Owned by the world; steps every tween once a frame.
class TweenRunner {
public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    Tween Create(float duration, std::function<void(float)> apply, uint64_t frame);
    // `frame` is the current frame number; tweens created in it wait for the next.
    void Step(float scaledDelta, float unscaledDelta, uint64_t frame);
    void KillOwnedBy(const GameObject& owner);
    int CountOwnedBy(const GameObject& owner) const;
    int ActiveCount() const;
    void Clear();

private:
    std::vector<TweenData*> active_;
    std::vector<std::unique_ptr<TweenData>> storage_;
    std::vector<TweenData*> free_;
    bool stepping_ = false;
};

}  // namespace engine
