/*
 * Owns the actions of one map, turns its bindings into the plans those actions resolve, and ties
 * the map to the input system of the current world. Enable attaches the map to that system and
 * then takes each action's baseline; Disable resets the actions but leaves the map attached, so
 * enabling again in the same world needs no new attachment. `system_` is null while the map
 * belongs to no system, and SystemGone brings it back to that state.
 */
#include "engine/input/InputActionMap.hpp"

#include <stdexcept>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"

namespace engine {

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(asset), name_(std::move(name)), id_(std::move(id)) {}

InputActionMap::~InputActionMap() {
    // Runs while the actions still exist, as members are destroyed after this body.
    if (system_) system_->Detach(*this);
}

InputAction* InputActionMap::FindAction(std::string_view name, bool throwIfNotFound) const {
    for (const auto& action : actions_)
        if (action->name() == name) return action.get();
    if (throwIfNotFound)
        throw std::runtime_error("Input: no action \"" + std::string(name) + "\" in action map \"" + name_ +
                                 "\"");
    return nullptr;
}

void InputActionMap::Enable() {
    World* world = World::CurrentOrNull();
    InputSystem* system = world ? &InputSystem::Require(*world) : nullptr;
    // Enabling twice in the same world changes nothing, so held state and values are kept. In
    // another world the call goes on and moves the map there.
    if (enabled_ && system == system_) return;
    if (system_ && system_ != system) {
        system_->Detach(*this);
        SystemGone();
    }
    // Set even without a current world; a later Enable in a world then attaches the map.
    enabled_ = true;
    if (system && system != system_) {
        system_ = system;
        system->Attach(*this);
    }
    // Comes after Attach, because a baseline reads the resolved sources and would find none before
    // it.
    for (auto& action : actions_) action->Baseline();
}

void InputActionMap::Disable() {
    if (!enabled_) return;
    enabled_ = false;
    for (auto& action : actions_) action->Reset();
}

// Drops the sources, whose pointers lead to the old system's devices. `enabled_` and the plans
// stay, so the map can be resolved again elsewhere.
void InputActionMap::SystemGone() {
    system_ = nullptr;
    for (auto& action : actions_) {
        action->ClearResolved();
        action->Reset();
    }
}

InputAction& InputActionMap::AddAction(std::string name, InputActionType type, std::string id,
                                       std::string expectedControlType, bool initialStateCheck) {
    actions_.push_back(std::make_unique<InputAction>(*this, std::move(name), type, std::move(id),
                                                     std::move(expectedControlType), initialStateCheck));
    return *actions_.back();
}

void InputActionMap::AddBindings(std::vector<InputBinding> bindings) {
    // Points into an action's `plans_`, where adding another plan could move it. Each binding that
    // is not a part clears it before any plan is added, so it is not used after such a move.
    InputAction::BindingPlan* composite = nullptr;
    bool skipParts = false;  // the parts of a composite that feeds nothing
    for (const InputBinding& binding : bindings) {
        InputAction* action = FindAction(binding.action);
        if (binding.isPartOfComposite) {
            if (skipParts) continue;
            if (!composite) {
                Log::Warning("Input: part \"" + binding.name + "\" of map \"" + name_ +
                             "\" follows no composite; it is ignored");
                continue;
            }
            // A part joins the composite before it, whatever action the part itself names. With
            // "2DVector", "up", "down" in a row, both parts go into the one plan. An invalid path
            // is kept as well, after the warning.
            composite->parts.emplace_back(binding.name, ControlPath::Parse(binding.path));
            if (!composite->parts.back().second.valid())
                Log::Warning("Input: \"" + binding.path + "\" in map \"" + name_ +
                             "\" is not a control path");
            continue;
        }
        composite = nullptr;
        // A composite counts as rejected until its plan is added, so the parts of a rejected one
        // are skipped without a warning for each. A plain binding sets this to false, and a part
        // straight after it is reported as a stray.
        skipParts = binding.isComposite;
        if (!action) {
            Log::Warning("Input: a binding of map \"" + name_ + "\" names no action of the map (\"" +
                         binding.action + "\"); it is ignored");
            continue;
        }
        InputAction::BindingPlan plan;
        plan.isComposite = binding.isComposite;
        if (binding.isComposite) {
            if (binding.path != "Dpad" && binding.path != "2DVector")
                Log::Warning("Input: composite kind \"" + binding.path + "\" in map \"" + name_ +
                             "\" is not supported; it feeds nothing");
            else {
                action->plans_.push_back(std::move(plan));
                composite = &action->plans_.back();
                skipParts = false;
            }
            continue;
        }
        plan.path = ControlPath::Parse(binding.path);
        if (!plan.path.valid())
            Log::Warning("Input: \"" + binding.path + "\" in map \"" + name_ + "\" is not a control path");
        action->plans_.push_back(std::move(plan));
    }
    bindings_ = std::move(bindings);
    // Plans may have been added after the map was attached; resolve again against the system.
    if (system_) system_->Attach(*this);
}

}  // namespace engine
