// The action map document. Any text either is refused with std::runtime_error (nothing else
// may escape) or gives an asset that holds each map and action of the document, found by its
// name. Every binding's control path parses, and a name pattern matches its own text.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/input/ControlPath.hpp"
#include "engine/input/InputAction.hpp"
#include "engine/input/InputActionAsset.hpp"
#include "fuzz/support/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(engine::MatchesName(text, text), "a name pattern does not match its own text");
    FUZZ_CHECK(engine::MatchesName("*", text), "\"*\" does not match every name");
    engine::ControlPath::Parse(text);

    std::unique_ptr<engine::InputActionAsset> asset;
    try {
        asset = engine::InputActionAsset::FromJson(text);
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string_view(e.what()).starts_with("Input: "),
                   "a refusal without the subsystem prefix");
        return 0;
    }
    FUZZ_CHECK(asset != nullptr, "a document was neither refused nor read");

    // Only an object with the document's shape is read, so the checks below may walk it.
    const nlohmann::json doc = nlohmann::json::parse(text);
    const auto maps = doc.contains("maps") && doc["maps"].is_array() ? doc["maps"] : nlohmann::json::array();
    FUZZ_CHECK(asset->actionMaps().size() == maps.size(), "maps lost or made up");
    for (size_t m = 0; m < maps.size(); ++m) {
        const engine::InputActionMap* map = asset->actionMaps()[m].get();
        FUZZ_CHECK(map->name() == maps[m]["name"].get<std::string>(), "a map renamed");
        FUZZ_CHECK(asset->FindActionMap(map->name()) == map, "a map is not found by its name");
        const auto actions = maps[m].contains("actions") && maps[m]["actions"].is_array()
                                 ? maps[m]["actions"]
                                 : nlohmann::json::array();
        FUZZ_CHECK(map->actions().size() == actions.size(), "actions lost or made up");
        for (const auto& action : map->actions()) {
            FUZZ_CHECK(map->FindAction(action->name()) == action.get(), "an action is not found by its name");
        }
        for (const auto& binding : map->bindings()) engine::ControlPath::Parse(binding.path);
    }
    return 0;
}
