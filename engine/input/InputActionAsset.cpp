/*
 * Builds an InputActionAsset from JSON text, checking the shape of each member it reads. FromJson
 * parses the text, then creates each map with its actions first and its bindings second, and reads
 * the control schemes last. The small readers above it treat a missing member as empty and report
 * one of the wrong kind through Malformed, with a `where` text that tells its place in the
 * document. An error leaves by exception, and the partly built asset is destroyed with it.
 */
#include "engine/input/InputActionAsset.hpp"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

// Being noreturn lets TypeOf end in a call to it without returning a value.
[[noreturn]] void Malformed(const std::string& what) {
    throw std::runtime_error("Input: malformed action map document: " + what);
}

// Members the document may leave out read as their empty value; a member of the wrong kind
// is an error, so a typo in the document is caught when it is read rather than ignored.
std::string Text(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    // An explicit null counts as left out, here as in Flag and Array.
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) Malformed(where + ": \"" + key + "\" is not a string");
    return it->get<std::string>();
}

bool Flag(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return false;
    // There is no conversion: 1 or "true" in place of true is an error.
    if (!it->is_boolean()) Malformed(where + ": \"" + key + "\" is not true or false");
    return it->get<bool>();
}

const json& Array(const json& object, const char* key, const std::string& where) {
    // Static because the function returns a reference: a local empty array would be gone by the
    // time the caller loops over it. Otherwise the reference points into the document, which must
    // stay alive while it is used.
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return empty;
    if (!it->is_array()) Malformed(where + ": \"" + key + "\" is not an array");
    return *it;
}

// Needed before members are read: find on a JSON value that is not an object finds nothing, so a
// number in the place of a binding would otherwise read as a binding with all members empty.
void RequireObject(const json& value, const std::string& where) {
    if (!value.is_object()) Malformed(where + " is not an object");
}

// Names match exactly, so "button" is an unknown type and throws.
InputActionType TypeOf(const std::string& text, const std::string& where) {
    if (text == "Value" || text.empty()) return InputActionType::Value;
    if (text == "Button") return InputActionType::Button;
    if (text == "PassThrough") return InputActionType::PassThrough;
    Malformed(where + ": unknown action type \"" + text + "\"");
}

}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text) {
    // The last argument turns off the parser's own exceptions; bad text gives a discarded value
    // instead, which becomes this module's error below.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("Input: the action map document is not valid JSON");
    RequireObject(doc, "the document");

    auto asset = std::make_unique<InputActionAsset>();
    asset->name_ = Text(doc, "name", "the document");
    const json& maps = Array(doc, "maps", "the document");
    for (size_t m = 0; m < maps.size(); ++m) {
        // Places count from 1 and serve until the name is known; after that messages use the name,
        // as in: map "Player", action "Jump".
        std::string where = "map " + std::to_string(m + 1);
        RequireObject(maps[m], where);
        std::string name = Text(maps[m], "name", where);
        if (name.empty()) Malformed(where + " has no name");
        where = "map \"" + name + "\"";
        if (asset->FindActionMap(name)) Malformed(where + " is declared twice");
        // The map keeps a reference to the asset. The asset is on the heap, so its address stays
        // the same when the unique_ptr is returned.
        auto map = std::make_unique<InputActionMap>(*asset, name, Text(maps[m], "id", where));

        const json& actions = Array(maps[m], "actions", where);
        for (size_t a = 0; a < actions.size(); ++a) {
            std::string at = where + ", action " + std::to_string(a + 1);
            RequireObject(actions[a], at);
            std::string actionName = Text(actions[a], "name", at);
            if (actionName.empty()) Malformed(at + " has no name");
            at = where;
            at += ", action \"" + actionName + "\"";
            // Refused here because AddAction does not check, and FindAction would return just the
            // first of two actions with the same name.
            if (map->FindAction(actionName)) Malformed(at + " is declared twice");
            map->AddAction(actionName, TypeOf(Text(actions[a], "type", at), at), Text(actions[a], "id", at),
                           Text(actions[a], "expectedControlType", at),
                           Flag(actions[a], "initialStateCheck", at));
        }

        const json& bindings = Array(maps[m], "bindings", where);
        std::vector<InputBinding> list;
        for (size_t b = 0; b < bindings.size(); ++b) {
            std::string at = where + ", binding " + std::to_string(b + 1);
            const json& bj = bindings[b];
            RequireObject(bj, at);
            // The values are filled in by position, so their order must follow the members of
            // InputBinding; two swapped strings would still compile.
            list.push_back({Text(bj, "name", at), Text(bj, "id", at), Text(bj, "path", at),
                            Text(bj, "interactions", at), Text(bj, "processors", at), Text(bj, "groups", at),
                            Text(bj, "action", at), Flag(bj, "isComposite", at),
                            Flag(bj, "isPartOfComposite", at)});
        }
        // Must come after the actions were added, since bindings find their action by name and one
        // without a match is ignored with a warning. The list keeps the document's order, which
        // ties parts to the composite before them.
        map->AddBindings(std::move(list));
        asset->maps_.push_back(std::move(map));
    }

    const json& schemes = Array(doc, "controlSchemes", "the document");
    for (size_t s = 0; s < schemes.size(); ++s) {
        std::string where = "control scheme " + std::to_string(s + 1);
        RequireObject(schemes[s], where);
        // Schemes are stored as read: a missing name or a repeated one is accepted, and device
        // paths stay plain text here.
        InputControlScheme scheme{
            Text(schemes[s], "name", where), Text(schemes[s], "bindingGroup", where), {}};
        const json& devices = Array(schemes[s], "devices", where);
        for (size_t d = 0; d < devices.size(); ++d) {
            std::string at = where + ", device " + std::to_string(d + 1);
            RequireObject(devices[d], at);
            scheme.devices.push_back({Text(devices[d], "devicePath", at), Flag(devices[d], "isOptional", at),
                                      Flag(devices[d], "isOR", at)});
        }
        asset->controlSchemes_.push_back(std::move(scheme));
    }
    return asset;
}

// The asset keeps ownership of the map returned, so the pointer is good for as long as the asset
// holds that map.
InputActionMap* InputActionAsset::FindActionMap(std::string_view name, bool throwIfNotFound) const {
    for (const auto& map : maps_)
        if (map->name() == name) return map.get();
    if (throwIfNotFound)
        throw std::runtime_error("Input: no action map \"" + std::string(name) + "\" in \"" + name_ + "\"");
    return nullptr;
}

}  // namespace engine
