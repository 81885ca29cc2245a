/*
 * Keeps small state machines and evaluates them from one per-world service. Setters only store
 * values and clear settled_, and adding a state or transition clears resolved_ too; the work waits
 * for Evaluate. There, names become indexes, a starting state is entered if there is none, at most
 * one transition is taken, and the pose runs last, so it sees the state just entered. Disabling an
 * animator detaches it but keeps its state, time and parameters.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshWorld.hpp"

namespace engine {

// The world's animators, evaluated once a frame in attach order.
class AnimatorSystem final : public WorldService {
public:
    explicit AnimatorSystem(World& world) : world_(world) {
        // Agents move before animators evaluate: the navigation poller, registered first in
        // the same phase, runs first.
        NavMeshWorld::Of(world_);
        poller_ = world_.AddPoller(FramePhase::Animation, [this] { Step(); });
    }
    // The poller's callback holds this, so it must be removed before the system is gone.
    ~AnimatorSystem() override { world_.RemovePoller(poller_); }
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    static AnimatorSystem& Of(World& world) {
        if (auto* system = world.GetService<AnimatorSystem>()) return *system;
        return world.SetService(std::make_unique<AnimatorSystem>(world));
    }

    void Attach(Animator& animator) { animators_.push_back(&animator); }
    // Never shrinks the list, so the indexes and count that Step is using stay valid. An animator
    // detached and attached again in one walk gets a new entry past the count and takes its place
    // at the end of the order.
    void Detach(Animator& animator) {
        auto it = std::find(animators_.begin(), animators_.end(), &animator);
        if (it == animators_.end()) return;
        // A pose may switch animators off while the list is walked: leave a hole, close it later.
        *it = nullptr;
        holes_ = true;
    }

private:
    void Step() {
        const float dt = world_.time().deltaTime;
        // Animators switched on by a pose during the walk wait for the next frame.
        const size_t count = animators_.size();
        // Walks by index because a pose may attach animators, and the push_back can move the
        // vector's storage.
        for (size_t i = 0; i < count; ++i) {
            // Animators live all over the heap: ask for a later one ahead.
            if (i + 4 < count) {
                // Its first lines hold what the frame reads.
                const char* ahead = reinterpret_cast<const char*>(animators_[i + 4]);
                // Prefetching is only a hint, so the null of a hole does no harm here.
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 128);
            }
            if (Animator* animator = animators_[i]) animator->Evaluate(dt);
        }
        // Erasing waits until the walk is over, as it shifts later entries down; the order of the
        // rest is kept.
        if (holes_) {
            std::erase(animators_, nullptr);
            holes_ = false;
        }
    }

    World& world_;
    std::vector<Animator*> animators_;
    bool holes_ = false;
    int poller_ = 0;
};

void Animator::OnEnable() { AnimatorSystem::Of(world()).Attach(*this); }

// Looks the service up without creating one: where no system exists there is nothing to detach
// from.
void Animator::OnDisable() {
    if (auto* system = world().GetService<AnimatorSystem>()) system->Detach(*this);
}

int Animator::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::Read(std::string_view name) const {
    const int i = FindParameter(name);
    if (i >= 0) return parameters_[static_cast<size_t>(i)].value;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("Animator: no parameter \"" + std::string(name) + "\" on \"" + gameObject().name + "\"");
    }
    return false;
}

// Parameters are only ever appended, which is what lets transitions cache their indexes. Setting
// the value already held leaves settled_ alone and so costs no new scan.
void Animator::SetBool(std::string_view name, bool value) {
    const int i = FindParameter(name);
    if (i < 0) {
        parameters_.push_back({std::string(name), value});
        // Needed even when the first value is false: an IfFalse condition starts to hold once its
        // parameter exists.
        settled_ = false;
        return;
    }
    bool& current = parameters_[static_cast<size_t>(i)].value;
    if (current == value) return;
    current = value;
    settled_ = false;
}

bool Animator::GetBool(std::string_view name) const { return Read(name); }

void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }

// Unlike SetTrigger, this does not create a missing parameter.
void Animator::ResetTrigger(std::string_view name) {
    const int i = FindParameter(name);
    if (i >= 0) {
        parameters_[static_cast<size_t>(i)].value = false;
        settled_ = false;
    } else {
        Read(name);  // warns
    }
}

bool Animator::GetTrigger(std::string_view name) const { return Read(name); }

int Animator::AddState(State state) {
    states_.push_back(std::move(state));
    // A transition may have been added before the state it names, so the names are looked up
    // again.
    resolved_ = false;
    settled_ = false;
    return static_cast<int>(states_.size()) - 1;
}

void Animator::AddTransition(std::string from, std::string to, std::vector<Condition> conditions) {
    Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    // Must come before the move below, which leaves conditions without a dependable size. Holds
    // relies on one slot per condition.
    t.parameterIndex.assign(conditions.size(), -1);
    t.conditions = std::move(conditions);
    transitions_.push_back(std::move(t));
    resolved_ = false;
    settled_ = false;
}

// The name is looked up only when Evaluate has no current state, so a change after that has no
// effect.
void Animator::SetDefaultState(std::string name) { defaultState_ = std::move(name); }

void Animator::BindBones(std::vector<Ref<Transform>> bones) {
    bones_ = std::move(bones);
    boneCount_ = bones_.size();
    world_ = &world();
    // Marks the plain pointers as stale, so the next call of bone reads them from the new handles.
    bonesSeen_ = UINT64_MAX;
}

// Splits the bones at kNearBones: of 10 bones, 0 to 7 go into the array, and 8 and 9 become
// farBones_[0] and farBones_[1]. Array slots beyond the bound count may keep old pointers; the
// range check in bone hides them.
void Animator::ReadBones() const {
    farBones_.clear();
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].get();
        if (i < kNearBones)
            nearBones_[i] = t;
        else
            farBones_.push_back(t);
    }
    bonesSeen_ = world_->deletedObjects();
}

Transform* Animator::bone(size_t i) const {
    // Also guards world_, which is null until BindBones has run.
    if (i >= boneCount_) return nullptr;
    if (bonesSeen_ != world_->deletedObjects()) ReadBones();
    return i < kNearBones ? nearBones_[i] : farBones_[i - kNearBones];
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : kNone;
}

void Animator::WarnNoState(const std::string& name) const {
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.push_back(name);
    Log::Warning("Animator: no state \"" + name + "\" on \"" + gameObject().name + "\"");
}

// A name that is not found is left at -1. As a target it makes Evaluate skip the transition; as a
// source it never equals the current index, which is 0 or more by the time of the scan.
void Animator::Resolve() {
    for (Transition& t : transitions_) {
        t.any = t.from.empty() || t.from == "Any";
        t.fromIndex = t.any ? -1 : FindState(t.from);
        t.toIndex = FindState(t.to);
        if (!t.any && t.fromIndex < 0) WarnNoState(t.from);
        if (t.toIndex < 0) WarnNoState(t.to);
    }
    resolved_ = true;
}

// Indexes are looked up on first need and kept; one still at -1 is tried again at the next scan.
// No conditions gives true. On true every index is valid, and Evaluate relies on this when it
// clears triggers without a check.
bool Animator::Holds(Transition& t) {
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        int& index = t.parameterIndex[k];
        if (index < 0) index = FindParameter(t.conditions[k].parameter);
        if (index < 0) {
            Read(t.conditions[k].parameter);  // warns; a parameter never set holds for no condition
            return false;
        }
        const bool value = parameters_[static_cast<size_t>(index)].value;
        const bool wanted = t.conditions[k].kind != Condition::IfFalse;
        if (value != wanted) return false;
    }
    return true;
}

// The index must be valid. Time restarts at 0, so a pose's first call gets 0 and the next one gets
// that frame's delta, such as 0.016.
void Animator::Enter(int index) {
    current_ = index;
    currentPose_ = &states_[static_cast<size_t>(index)];
    stateTime_ = 0;
}

void Animator::Evaluate(float deltaTime) {
    if (!currentPose_ && states_.empty()) return;
    if (!resolved_) Resolve();
    if (currentPose_) {
        stateTime_ += deltaTime;
    } else {
        const int chosen = defaultState_.empty() ? 0 : FindState(defaultState_);
        if (chosen < 0) WarnNoState(defaultState_);
        // An unknown default name falls back to the first state added; the early return above
        // ensures there is one.
        Enter(chosen >= 0 ? chosen : 0);
    }

    // Conditions read parameters only: with no parameter changed and no state entered since
    // a scan that took nothing, nothing can be taken now either.
    if (!settled_) {
        // Set before the scan and withdrawn only if a transition is taken, so a scan that finds
        // nothing is not repeated until a setter clears the flag.
        settled_ = true;
        for (Transition& t : transitions_) {
            if (t.toIndex < 0) continue;
            // With state 1 current, a transition from any state to 1 is skipped, as is one from 0
            // to 2; one from 1 to 2 goes on to its conditions.
            if (t.any ? t.toIndex == current_ : t.fromIndex != current_) continue;
            if (!Holds(t)) continue;
            // Clears only parameters tested as triggers, and only after all conditions held, so a
            // partly met transition uses up none.
            for (size_t k = 0; k < t.conditions.size(); ++k)
                if (t.conditions[k].kind == Condition::Trigger)
                    parameters_[static_cast<size_t>(t.parameterIndex[k])].value = false;
            Enter(t.toIndex);
            settled_ = false;  // the new state's own transitions are tried next frame
            break;
        }
    }

    // States live in a deque, so a pose that adds states does not pull itself away.
    if (currentPose_->pose) currentPose_->pose(*this, stateTime_);
}

}  // namespace engine
