/*
 * Builds action map documents as JSON text from the inside out: lists of actions and bindings
 * become one map, maps become a document, and the document is dumped to a string. Bindings refer
 * to actions by name alone, so the two lists given for a map have to agree on spelling; nothing
 * here checks that they do. Settings a test cannot choose, such as processors, interactions and
 * groups, are still written, as empty strings, so their keys are present.
 */
#pragma once
// Small action map documents for the input tests, written with nlohmann::json so that each
// test states only the actions and bindings it is about.
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace input_testing {

// Field order matters, because the helpers below fill this by position: {p, "A"} sets path and
// action and leaves the name empty and both flags false.
struct Binding {
    std::string path;
    std::string action;
    std::string name{};
    bool isComposite = false;
    bool isPartOfComposite = false;
};

struct Action {
    std::string name;
    std::string type = "Button";
    bool initialStateCheck = false;
};

inline nlohmann::json Map(const std::string& name, const std::vector<Action>& actions,
                          const std::vector<Binding>& bindings) {
    // Ids are derived from names, so output is repeatable: map "Test" gets "Test-id". A binding's
    // id comes from its path alone, so two bindings on one path share an id.
    nlohmann::json map = {{"name", name},
                          {"id", name + "-id"},
                          {"actions", nlohmann::json::array()},
                          {"bindings", nlohmann::json::array()}};
    for (const auto& a : actions)
        map["actions"].push_back({{"name", a.name},
                                  {"type", a.type},
                                  {"id", a.name + "-id"},
                                  {"expectedControlType", ""},
                                  {"processors", ""},
                                  {"interactions", ""},
                                  {"initialStateCheck", a.initialStateCheck}});
    for (const auto& b : bindings)
        map["bindings"].push_back({{"name", b.name},
                                   {"id", b.path + "-id"},
                                   {"path", b.path},
                                   {"interactions", ""},
                                   {"processors", ""},
                                   {"groups", ""},
                                   {"action", b.action},
                                   {"isComposite", b.isComposite},
                                   {"isPartOfComposite", b.isPartOfComposite}});
    return map;
}

inline std::string Document(std::vector<nlohmann::json> maps) {
    nlohmann::json doc = {{"version", 1},
                          {"name", "Test"},
                          {"maps", std::move(maps)},
                          {"controlSchemes", nlohmann::json::array()}};
    return doc.dump();
}

// One map "Test" with one action fed by plain bindings.
inline std::string OneAction(const std::string& type, const std::vector<std::string>& paths,
                             bool initialStateCheck = false) {
    std::vector<Binding> bindings;
    bindings.reserve(paths.size());
    for (const auto& p : paths) bindings.push_back({p, "A"});
    return Document({Map("Test", {{"A", type, initialStateCheck}}, bindings)});
}

// A WASD-and-arrows composite of `kind` feeding the Value action "Move".
inline std::vector<Binding> Wasd(const std::string& kind) {
    // The composite's own entry carries `kind` as its path and stands before its parts. A part
    // does not name its composite, so only the order of the list ties them together; put new parts
    // after this entry.
    return {{kind, "Move", "WASD", true, false},
            {"<Keyboard>/w", "Move", "up", false, true},
            {"<Keyboard>/upArrow", "Move", "up", false, true},
            {"<Keyboard>/s", "Move", "down", false, true},
            {"<Keyboard>/downArrow", "Move", "down", false, true},
            {"<Keyboard>/a", "Move", "left", false, true},
            {"<Keyboard>/leftArrow", "Move", "left", false, true},
            {"<Keyboard>/d", "Move", "right", false, true},
            {"<Keyboard>/rightArrow", "Move", "right", false, true}};
}

}  // namespace input_testing
