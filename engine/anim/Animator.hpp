#pragma once
// Animator: a small state machine driven by bool and trigger parameters. Its states pose the
// object procedurally; a state's pose is called every frame with the scaled seconds spent in
// the state.
//
// While enabled on an active object the animator is evaluated once a frame in the animation
// phase, after the navigation agents have moved: the first transition that leaves the current
// state (or any state) and whose conditions all hold is taken, consuming the triggers it tests;
// then the current state's pose runs. At most one transition is taken per frame.
//
// Parameters come into being when first set (SetBool, SetTrigger). Reading a parameter that was
// never set gives false, a condition on one never holds (IfFalse neither), and either logs one
// warning per name and animator.
//
//   animator.AddState({"Idle", [](Animator&, float t) { Breathe(t); }});
//   animator.AddState({"Walk", [](Animator&, float t) { Stride(t); }});
//   animator.AddTransition("Idle", "Walk", {{"IsWalk", Animator::Condition::IfTrue}});
//   animator.SetBool("IsWalk", true);
//
// The transforms the poses move may be bound to the animator (BindBones); a pose reads them
// with bone(i), and a bone deleted on its own reads as none. The animator keeps the bones as
// plain pointers while no object of the world is deleted, so that a frame's poses go straight
// to their transforms rather than through each handle.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Transform;

class Animator final : public Component {
public:
    Animator() { SkipFrameCallbacks(); }
    struct State {
        std::string name;
        std::function<void(Animator&, float stateTime)> pose;  // may be empty
    };
    struct Condition {
        std::string parameter;
        enum Kind { IfTrue, IfFalse, Trigger } kind = IfTrue;  // Trigger: set, and consumed when taken
    };

    void OnEnable() override;
    void OnDisable() override;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition that tests it is taken, or until reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;

    // Adds a state and returns its index. The first state added is the default one.
    int AddState(State state);
    // A transition from the state named `from` ("" or "Any": from every state but `to` itself)
    // to the state named `to`, taken when every condition holds (no conditions: at once).
    // Transitions are tried in the order they were added.
    void AddTransition(std::string from, std::string to, std::vector<Condition> conditions);
    // The state entered at the first evaluation.
    void SetDefaultState(std::string name);

    // The transforms the poses move, in the order bone(i) reads them.
    void BindBones(std::vector<Ref<Transform>> bones);
    // Bone i, or nullptr when there is none (never bound, or deleted since).
    Transform* bone(size_t i) const;

    // The state the machine is in; empty before the first evaluation.
    const std::string& currentState() const;
    // Scaled seconds since the current state was entered.
    float stateTime() const { return stateTime_; }

private:
    friend class AnimatorSystem;
    struct Parameter {
        std::string name;
        bool value = false;
    };
    struct Transition {
        std::string from, to;
        std::vector<Condition> conditions;
        bool any = false;    // from every state
        int fromIndex = -1;  // resolved names; -1 when unknown
        int toIndex = -1;
        std::vector<int> parameterIndex;  // per condition; -1 until the parameter exists
    };

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    // The parameter's value; an unknown one warns (once per name) and reads as false.
    bool Read(std::string_view name) const;
    void WarnNoState(const std::string& name) const;
    void Resolve();
    bool Holds(Transition& transition);
    // Takes the first transition that applies, then runs the current state's pose.
    void Evaluate(float deltaTime);

    // Enters state `index`.
    void Enter(int index);
    // Bones as pointers, good while the world's count of deleted objects is `bonesSeen_`.
    void ReadBones() const;

    // What a frame reads comes first, together.
    const State* currentPose_ = nullptr;  // states_[current_]; the deque keeps it in place
    int current_ = -1;
    float stateTime_ = 0;
    bool resolved_ = false;
    bool settled_ = false;  // the last scan took no transition, and nothing changed since
    size_t boneCount_ = 0;
    World* world_ = nullptr;  // of the bones
    mutable uint64_t bonesSeen_ = UINT64_MAX;
    // The first kNearBones live in the animator itself, the rest beside it.
    static constexpr size_t kNearBones = 8;
    mutable std::array<Transform*, kNearBones> nearBones_{};
    mutable std::vector<Transform*> farBones_;

    std::vector<Parameter> parameters_;
    std::deque<State> states_;
    std::vector<Transition> transitions_;
    std::vector<Ref<Transform>> bones_;
    std::string defaultState_;
    mutable std::vector<std::string> warned_;
};

}  // namespace engine
