#include "engine/platform/PreferenceStore.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"

namespace engine {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

// The file's content as a store, or nullopt with `reason` saying what is wrong with it.
std::optional<Values> ReadValues(const std::filesystem::path& file, std::string& reason) {
    std::optional<std::string> text = ReadWholeFile(file, &reason);
    if (!text) return std::nullopt;
    if (text->empty()) {
        reason = "the file is empty";
        return std::nullopt;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        // Every failure of the parser, its range errors (a number beyond a double) included.
        reason = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        reason = std::string("expected a JSON object, found ") + doc.type_name();
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            reason = "the value of \"" + key + "\" is " + value.type_name() + ", not a string";
            return std::nullopt;
        }
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

void PreferenceStore::Load() {
    values_.clear();
    std::error_code ec;
    bool present = std::filesystem::exists(file_, ec);
    if (ec) {
        Log::Error("Prefs: cannot look for " + file_.string() + ": " + ec.message() +
                   "; starting with no preferences");
        dirty_ = true;
        return;
    }
    if (!present) {
        // An absent file and an empty store mean the same, so there is nothing to write yet.
        dirty_ = false;
        return;
    }
    std::string reason;
    std::optional<Values> values;
    try {
        values = ReadValues(file_, reason);
    } catch (const std::exception& e) {
        // Whatever stops the reading (even memory) must not stop the game at every start.
        reason = e.what();
    }
    if (values) {
        values_ = std::move(*values);
        dirty_ = false;
        return;
    }
    std::string asideError;
    std::filesystem::path aside = KeepAside(file_, &asideError);
    if (aside.empty()) {
        Log::Error("Prefs: " + file_.string() + " is unusable (" + reason + "); " + asideError +
                   "; starting with no preferences");
        // The damaged file is still there: the next Save must replace it.
        dirty_ = true;
        return;
    }
    Log::Error("Prefs: " + file_.string() + " is unusable (" + reason + "); moved aside to " +
               aside.string() + "; starting with no preferences");
    dirty_ = false;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(defaultValue);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
        dirty_ = true;
    } else if (it->second != value) {
        it->second.assign(value);
        dirty_ = true;
    }
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::Save() {
    if (!dirty_) return true;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    // The replace handler keeps dump from throwing on text that is not UTF-8: one bad value
    // must not cost the player every other preference.
    std::string text = doc.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!WriteFileAtomic(file_, text, &error)) {
        Log::Error("Prefs: cannot save " + file_.string() + ": " + error);
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
