/*
 * Turns a settings record into JSON text and back. Writing fills an ordered document and dumps it;
 * reading parses without exceptions, starts from a default record and lets a Reader overwrite each
 * field only once its value has passed the checks. A bad member therefore costs only itself, and
 * the complaints collect in one string that the caller may leave out. The member names are spelled
 * out separately in both directions and have to match.
 */
#include "game/settings/GameSettings.hpp"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/platform/Localization.hpp"

namespace {

// Floats as the record's own number type: dump writes the shortest text of the float itself
// (0.1f as 0.1, not as the double 0.10000000149011612) and the parser reads it back with
// strtof, so a volume survives the round trip bit for bit. Members keep insertion order.
using SettingsJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                          std::uint64_t, float>;

// Holds a reference to the parsed document, so it must not outlive it. A refused value returns
// before the assignment, which leaves the field as the caller filled it.
class Reader {
public:
    Reader(const SettingsJson& doc, std::string* problems) : doc_(doc), problems_(problems) {}

    void Volume(const char* name, float& field) {
        const SettingsJson* value = Find(name);
        if (!value) return;
        if (!value->is_number()) return Wrong(name, "is not a number");
        const float volume = value->get<float>();
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // refused too.
        if (!(volume >= 0 && volume <= 1)) return Wrong(name, "is outside 0 to 1");
        field = volume;
    }
    // An integer; with `count` > 0 also a position in a list of that many entries.
    void Integer(const char* name, int& field, int count = 0) {
        const SettingsJson* value = Find(name);
        if (!value) return;
        if (!value->is_number_integer()) return Wrong(name, "is not an integer");
        long long number = 0;
        // The parser keeps non-negative integers as unsigned. They are compared before the
        // conversion because 18446744073709551615 would turn into -1 and slip past the upper
        // limit.
        if (value->is_number_unsigned()) {
            const std::uint64_t whole = value->get<std::uint64_t>();
            if (whole > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return Wrong(name, "is too large");
            number = static_cast<long long>(whole);
        } else {
            number = value->get<std::int64_t>();
        }
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return Wrong(name, "is too large");
        // With three entries, 0 to 2 pass while -1 and 3 are refused.
        if (count > 0 && (number < 0 || number >= count)) return Wrong(name, "is not a position in its list");
        field = static_cast<int>(number);
    }
    void Boolean(const char* name, bool& field) {
        const SettingsJson* value = Find(name);
        if (!value) return;
        if (!value->is_boolean()) return Wrong(name, "is not true or false");
        field = value->get<bool>();
    }

private:
    // Reports a missing member itself, so callers just return on null.
    const SettingsJson* Find(const char* name) {
        auto it = doc_.find(name);
        if (it == doc_.end()) {
            Note(std::string("\"") + name + "\" is missing");
            return nullptr;
        }
        return &*it;
    }
    void Wrong(const char* name, const char* what) { Note(std::string("\"") + name + "\" " + what); }
    void Note(const std::string& problem) {
        if (!problems_) return;
        if (!problems_->empty()) *problems_ += "; ";
        *problems_ += problem;
    }

    const SettingsJson& doc_;
    std::string* problems_;
};

}  // namespace

std::string GameSettings::ToJson() const {
    SettingsJson doc = SettingsJson::object();
    doc["musicVolume"] = musicVolume;
    doc["sfxVolume"] = sfxVolume;
    doc["graphicsQuality"] = graphicsQuality;
    doc["targetFrameRate"] = targetFrameRate;
    doc["languageIndex"] = languageIndex;
    doc["postProcessing"] = postProcessing;
    doc["showFps"] = showFps;
    // A volume that is not finite would be written as null, which FromJson then refuses as not a
    // number.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

GameSettings GameSettings::FromJson(std::string_view text, std::string* problems) {
    // Cleared first, so that text left from an earlier call cannot pass for a problem of this one.
    if (problems) problems->clear();
    GameSettings settings;
    // The last argument turns exceptions off: malformed text yields a discarded value instead,
    // tested next.
    SettingsJson doc = SettingsJson::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (problems)
            *problems = doc.is_discarded() ? "the text is not JSON" : "the text is not a JSON object";
        return settings;
    }
    Reader reader(doc, problems);
    reader.Volume("musicVolume", settings.musicVolume);
    reader.Volume("sfxVolume", settings.sfxVolume);
    reader.Integer("graphicsQuality", settings.graphicsQuality,
                   static_cast<int>(engine::QualitySettings::names().size()));
    reader.Integer("targetFrameRate", settings.targetFrameRate);
    reader.Integer("languageIndex", settings.languageIndex,
                   static_cast<int>(engine::Localization::AvailableLocales().size()));
    reader.Boolean("postProcessing", settings.postProcessing);
    reader.Boolean("showFps", settings.showFps);
    return settings;
}
