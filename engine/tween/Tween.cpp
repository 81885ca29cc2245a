/*
 * Animates values over time with pooled records. The static Tween functions wrap a start and an
 * end value in a function of the eased fraction and hand it to the current world's TweenRunner,
 * whose Step advances the clocks and calls that function. A Tween is a handle: a record pointer
 * plus the generation it was made with. Ending or killing a tween only clears its live flag; the
 * sweep at the end of Step takes the record off active_ and makes it reusable.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {

// A tween's delay and run end when their clock is within this of the end. Frame deltas are
// floats, so a run of exactly five 0.1 s frames could otherwise end a frame late; the clocks
// add up in double so that long tweens stay within it too.
constexpr double kEndTolerance = 1e-5;

}  // namespace

struct TweenData {
    uint32_t generation = 0;
    bool live = false;
    bool unscaled = false;
    Ease ease = Ease::Linear;
    int loops = 1;
    float duration = 0;
    double delay = 0;
    double elapsed = 0;
    uint64_t startFrame = 0;
    // Only compared by address, never followed; whether the object still exists is read from
    // owner.
    const GameObject* ownerObject = nullptr;
    std::shared_ptr<ObjectCell> owner;  // set: the tween ends when its owner is deleted
    std::function<void(float)> apply;
    std::function<void()> onComplete;
};

TweenRunner::TweenRunner() = default;
TweenRunner::~TweenRunner() = default;

Tween TweenRunner::Create(float duration, std::function<void(float)> apply, uint64_t frame) {
    TweenData* d;
    if (!free_.empty()) {
        d = free_.back();
        free_.pop_back();
    } else {
        // Each record is allocated on its own, so pointers in active_ and in handles stay valid
        // when storage_ grows.
        storage_.push_back(std::make_unique<TweenData>());
        d = storage_.back().get();
    }
    // Read before the reset below wipes it. A record last used at generation 4 becomes 5, so an
    // old handle holding 4 no longer matches in Live.
    uint32_t generation = d->generation + 1;
    *d = TweenData{};
    d->generation = generation;
    d->live = true;
    // A duration of 0 ends in the first Step that runs the tween past its delay, going straight to
    // the end value.
    d->duration = std::max(0.0f, duration);
    d->apply = std::move(apply);
    d->startFrame = frame;
    active_.push_back(d);
    return Tween(d, generation);
}

void TweenRunner::Step(float scaledDelta, float unscaledDelta, uint64_t frame) {
    stepping_ = true;
    // Completions may start tweens; those wait for the next frame, and active_ may grow.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenData* d = active_[i];
        // A tween created in frame 7 first moves in frame 8, so its setters can be chained after
        // creation before anything is applied.
        if (!d->live || d->startFrame >= frame) continue;
        // With the owner gone the tween stops silently: no last apply and no onComplete.
        if (d->owner && !d->owner->target) {
            d->live = false;
            continue;
        }
        double dt = d->unscaled ? unscaledDelta : scaledDelta;
        // A delay of 0.25 with 0.1 s frames goes 0.15, 0.05, -0.05; the run then begins with the
        // 0.05 s left over instead of losing it.
        if (d->delay > 0) {
            d->delay -= dt;
            if (d->delay > kEndTolerance) continue;
            dt = std::max(0.0, -d->delay);  // the part of this frame after the delay
            d->delay = 0;
        }
        d->elapsed += dt;
        // The last call gets exactly 1, so the end value is reached whatever the frame lengths. A
        // duration of 0 always counts as ended, which keeps it out of the division.
        bool ended = d->elapsed >= d->duration - kEndTolerance;
        float t = ended ? 1.0f : static_cast<float>(d->elapsed / d->duration);
        if (d->apply) d->apply(Evaluate(d->ease, t));
        // live is read again because apply may have killed this tween; it then neither loops nor
        // completes.
        if (!ended || !d->live) continue;
        // The count includes the first run: 3 goes to 2, then 1, and the third run completes. A
        // negative count is never lowered and repeats until killed.
        if (d->loops < 0 || d->loops > 1) {
            if (d->loops > 1) --d->loops;
            // The next run starts from the time past this one's end.
            d->elapsed = std::max(0.0, d->elapsed - d->duration);
            // With duration 1 and elapsed 2.3, the subtraction leaves 1.3 and fmod leaves 0.3. The
            // run skipped this way is not taken off loops. A duration of 0 restarts at 0, since
            // fmod by 0 gives NaN.
            if (d->elapsed >= d->duration)  // a frame longer than a whole run
                d->elapsed = d->duration > 0 ? std::fmod(d->elapsed, d->duration) : 0;
            continue;
        }
        // Cleared before the callback, so IsAlive is already false inside it.
        d->live = false;
        if (d->onComplete) {
            auto complete = std::move(d->onComplete);
            complete();
        }
    }
    stepping_ = false;
    // Records are recycled only here, after the callbacks, so a tween started inside one cannot
    // take over the record Step is still using. Dropping the functions also releases what they
    // captured.
    std::erase_if(active_, [this](TweenData* d) {
        if (d->live) return false;
        d->apply = nullptr;
        d->onComplete = nullptr;
        d->owner.reset();
        free_.push_back(d);
        return true;
    });
}

// Only marks the tweens, leaving active_ unchanged, so a callback may call this during Step.
// onComplete does not run.
void TweenRunner::KillOwnedBy(const GameObject& owner) {
    for (TweenData* d : active_)
        if (d->live && d->ownerObject == &owner) d->live = false;
}

int TweenRunner::CountOwnedBy(const GameObject& owner) const {
    int n = 0;
    for (const TweenData* d : active_)
        if (d->live && d->ownerObject == &owner) ++n;
    return n;
}

// Killed tweens stay in active_ until the next sweep, so its size would count too many.
int TweenRunner::ActiveCount() const {
    int n = 0;
    for (const TweenData* d : active_)
        if (d->live) ++n;
    return n;
}

// The records remain in active_; the next Step moves them to free_.
void TweenRunner::Clear() {
    for (TweenData* d : active_) {
        d->live = false;
        d->apply = nullptr;
        d->onComplete = nullptr;
    }
}

namespace {
TweenRunner& Runner() { return World::Current().tweens(); }
uint64_t Frame() { return World::Current().time().frameCount; }
}  // namespace

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
    return Runner().Create(
        duration, [from, to, onUpdate = std::move(onUpdate)](float e) { onUpdate(from + (to - from) * e); }, Frame());
}

Tween Tween::Value(const Vector3& from, const Vector3& to, float duration, std::function<void(const Vector3&)> onUpdate) {
    return Runner().Create(
        duration, [from, to, onUpdate = std::move(onUpdate)](float e) { onUpdate(from + (to - from) * e); }, Frame());
}

Tween Tween::Value(const Color& from, const Color& to, float duration, std::function<void(const Color&)> onUpdate) {
    return Runner().Create(
        duration, [from, to, onUpdate = std::move(onUpdate)](float e) { onUpdate(Color::Lerp(from, to, e)); }, Frame());
}

Tween Tween::Value(const Quaternion& from, const Quaternion& to, float duration,
                   std::function<void(const Quaternion&)> onUpdate) {
    return Runner().Create(
        duration,
        [from, to, onUpdate = std::move(onUpdate)](float e) {
            // Slerp takes fractions from 0 to 1 only: a back curve's overshoot is not shown on rotations.
            onUpdate(Quaternion::Slerp(from, to, std::clamp(e, 0.0f, 1.0f)));
        },
        Frame());
}

// The start scale is read now, not when a delay ends, so changes made during the delay are
// overwritten.
Tween Tween::Scale(Transform& target, const Vector3& to, float duration) {
    Ref<Transform> ref(target);
    Vector3 from = target.localScale();
    Tween t = Runner().Create(
        duration,
        [ref, from, to](float e) {
            if (Transform* tr = ref.get()) tr->setLocalScale(from + (to - from) * e);
        },
        Frame());
    return t.SetOwner(target.gameObject());
}

Tween Tween::Move(Transform& target, const Vector3& to, float duration) {
    Ref<Transform> ref(target);
    Vector3 from = target.localPosition();
    Tween t = Runner().Create(
        duration,
        [ref, from, to](float e) {
            if (Transform* tr = ref.get()) tr->setLocalPosition(from + (to - from) * e);
        },
        Frame());
    return t.SetOwner(target.gameObject());
}

// Each loop starts again from the same rotation. With 360 degrees the repeat is seamless; with 90
// it jumps back at every loop.
Tween Tween::Spin(Transform& target, const Vector3& axis, float degreesPerLoop, float duration) {
    Ref<Transform> ref(target);
    Quaternion start = target.localRotation();
    Tween t = Runner().Create(
        duration,
        [ref, start, axis, degreesPerLoop](float e) {
            if (Transform* tr = ref.get()) tr->setLocalRotation(start * Quaternion::AngleAxis(degreesPerLoop * e, axis));
        },
        Frame());
    return t.SetOwner(target.gameObject()).SetLoops(-1);
}

// Every setter goes through this check, so calls on a finished, killed or recycled tween do
// nothing.
TweenData* Tween::Live() const {
    if (!data_ || data_->generation != generation_ || !data_->live) return nullptr;
    return data_;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenData* d = Live()) d->ease = ease;
    return *this;
}
// On a tween already running this pauses it; elapsed is kept and the run goes on afterwards.
Tween& Tween::SetDelay(float seconds) {
    if (TweenData* d = Live()) d->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops) {
    if (TweenData* d = Live()) d->loops = loops == 0 ? 1 : loops;
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (TweenData* d = Live()) d->unscaled = unscaled;
    return *this;
}
// Both fields are needed: the address lets KillTweensOf find the tween, the cell lets Step notice
// the deletion.
Tween& Tween::SetOwner(const GameObject& owner) {
    if (TweenData* d = Live()) {
        d->ownerObject = &owner;
        d->owner = owner.cell();
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenData* d = Live()) d->onComplete = std::move(callback);
    return *this;
}

bool Tween::IsAlive() const { return Live() != nullptr; }

// The value stays where the last step left it, and onComplete does not run.
void Tween::Kill() {
    if (TweenData* d = Live()) d->live = false;
}

void Tween::KillTweensOf(const GameObject& owner) { Runner().KillOwnedBy(owner); }
int Tween::CountTweensOf(const GameObject& owner) { return Runner().CountOwnedBy(owner); }

}  // namespace engine
