#pragma once
// An action set read from an action map document (JSON):
//   { "version": 1, "name": "...",
//     "maps": [ { "name", "id", "actions": [ { "name", "type", "id", "expectedControlType",
//                 "processors", "interactions", "initialStateCheck" } ],
//                 "bindings": [ { "name", "id", "path", "interactions", "processors", "groups",
//                 "action", "isComposite", "isPartOfComposite" } ] } ],
//     "controlSchemes": [ { "name", "bindingGroup", "devices": [ { "devicePath",
//                 "isOptional", "isOR" } ] } ] }
// Members left out read as empty (an action without "type" is a Value action). Composites
// are of the kinds "Dpad" and "2DVector", with the parts "up", "down", "left" and
// "right" (each the most actuated of its controls, 0 to 1); the value is (right - left,
// up - down) per axis, so a diagonal reads (1, 1).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionMap.hpp"

namespace engine {

struct InputControlScheme {
    struct Device {
        std::string devicePath;
        bool isOptional = false;
        bool isOR = false;
    };
    std::string name;
    std::string bindingGroup;
    std::vector<Device> devices;
};

class InputActionAsset {
public:
    // Reads a document. Throws std::runtime_error, saying what is wrong, when the text is not
    // JSON or does not have the document's shape (a map without a name, an action of an
    // unknown type, a value of the wrong kind...). Maps start disabled.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view text);

    InputActionAsset() = default;
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
    const std::vector<InputControlScheme>& controlSchemes() const { return controlSchemes_; }

    // The map with exactly this name; none when there is no such map, or, with
    // `throwIfNotFound`, a std::runtime_error that names the map.
    InputActionMap* FindActionMap(std::string_view name, bool throwIfNotFound = false) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> controlSchemes_;
};

}  // namespace engine
