// The preference store's file. Whatever prefs.json holds, Load ends with either exactly the
// file's string values or an empty store with the file kept aside under a new name, byte for
// byte; a Save then writes what is in memory, and a fresh store loading that file holds the
// same values again.
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

#include "engine/platform/PreferenceStore.hpp"
#include "fuzz/support/FuzzSupport.hpp"

namespace {

using Values = std::map<std::string, std::string>;

const bool kQuiet = fuzz::QuietLog();

// What a correct loader makes of the text: its values when it is an object of strings only.
std::optional<Values> Expected(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) return std::nullopt;
        values[key] = value.get<std::string>();
    }
    return values;
}

// The values of a file the store wrote: it must be an object of strings.
Values Written(const std::filesystem::path& file) {
    std::optional<Values> values = Expected(fuzz::Contents(file));
    FUZZ_CHECK(values.has_value(), "the store wrote a file it cannot read back");
    return *values;
}

void CheckHolds(const engine::PreferenceStore& store, const Values& values) {
    for (const auto& [key, value] : values) {
        FUZZ_CHECK(store.HasKey(key), "a stored key is missing");
        FUZZ_CHECK(store.GetString(key, "\x01missing") == value, "a stored value changed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kQuiet;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = scratch.Only("prefs.json", text);

    engine::PreferenceStore store(file);
    store.Load();
    const std::optional<Values> expected = Expected(text);
    Values held;
    if (expected) {
        CheckHolds(store, *expected);
        held = *expected;
    } else {
        // An empty file is damaged too: the store itself never writes one.
        const std::optional<std::filesystem::path> aside = scratch.KeptAside("prefs.json");
        FUZZ_CHECK(aside.has_value(), "a damaged file was not kept aside");
        FUZZ_CHECK(fuzz::Contents(*aside) == text, "the kept file differs from the damaged one");
        FUZZ_CHECK(!std::filesystem::exists(file), "the damaged file is still read at the next start");
    }

    // A change and its undoing leave the content as loaded but make the store write it.
    const std::string probe = "\x01probe";
    const bool hadProbe = store.HasKey(probe);
    store.SetString(probe, "x");
    if (!hadProbe)
        store.DeleteKey(probe);
    else
        store.SetString(probe, held[probe]);
    FUZZ_CHECK(store.Save(), "the store could not be saved");
    FUZZ_CHECK(Written(file) == held, "the saved file does not hold the store");

    engine::PreferenceStore reloaded(file);
    reloaded.Load();
    CheckHolds(reloaded, held);
    FUZZ_CHECK(!reloaded.HasKey(probe) || hadProbe, "a deleted key came back");
    return 0;
}
