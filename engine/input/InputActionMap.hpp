#pragma once
// A named set of actions and the bindings that feed them. Maps start disabled; Enable attaches
// the map to the input system of the current world, which evaluates its actions every frame
// until Disable. Every binding of an enabled map is live: binding groups and control schemes
// do not filter anything.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.hpp"

namespace engine {

class InputActionAsset;
class InputSystem;

// One binding as the document writes it.
struct InputBinding {
    std::string name;  // empty, a composite's name, or the composite part it fills
    std::string id;
    std::string path;  // a control path, or the composite's kind ("Dpad", "2DVector")
    std::string interactions;
    std::string processors;
    std::string groups;  // binding groups separated by ';', as written
    std::string action;  // the name of the action it feeds
    bool isComposite = false;
    bool isPartOfComposite = false;
};

class InputActionMap {
public:
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    ~InputActionMap();
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset& asset() const { return asset_; }
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }

    // The action with exactly this name; none when there is no such action, or, with
    // `throwIfNotFound`, a std::runtime_error that names the action and the map.
    InputAction* FindAction(std::string_view name, bool throwIfNotFound = false) const;

    // Enabling attaches the map to the current world's input system (made when the world has
    // none); with no world alive the map is enabled but nothing evaluates it.
    void Enable();
    // Stops evaluation; every action reads zero and not pressed.
    void Disable();
    bool enabled() const { return enabled_; }
    // The input system its actions are attached to, or none before the first Enable.
    InputSystem* system() const { return system_; }

private:
    friend class InputActionAsset;
    friend class InputSystem;

    // Building, used while the document is read.
    InputAction& AddAction(std::string name, InputActionType type, std::string id,
                           std::string expectedControlType, bool initialStateCheck);
    // Adds the bindings in document order; a composite's parts follow it directly. A
    // binding that names no action of this map, or a part with no composite before it, is
    // kept in the list but feeds nothing (each is logged as a warning).
    void AddBindings(std::vector<InputBinding> bindings);
    void SystemGone();

    InputActionAsset& asset_;
    std::string name_;
    std::string id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
    bool enabled_ = false;
    InputSystem* system_ = nullptr;  // the system its actions are resolved against
};

}  // namespace engine
