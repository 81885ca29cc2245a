/*
 * Looks up texts in per-language gettext catalogues and keeps each world's selected language.
 * Translate takes the index from the current world's Localization service, and TranslateIn fetches
 * that language's std::locale from Catalogues, which loads it on first use. Catalogues are shared
 * by the whole process, while the selection belongs to one world. Whenever a lookup cannot be
 * done, the source text itself comes back.
 */
#include "engine/platform/Localization.hpp"

#include <boost/locale/generator.hpp>
#include <boost/locale/localization_backend.hpp>
#include <boost/locale/message.hpp>

#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <mutex>

#include "engine/core/Log.hpp"
#include "engine/platform/DataPaths.hpp"

namespace engine {

namespace {

constexpr const char* kDomain = "esgabus";

// The std::locale holding one language's catalogue. Only the message facet is generated: the
// rest of a locale (numbers, collation) would need the system locale installed, and the game
// formats those itself (Culture).
class Catalogues {
public:
    static Catalogues& Get() {
        static Catalogues instance;
        return instance;
    }
    // Expects an index already checked against AvailableLocales, as TranslateIn does. The lock
    // covers the lazy load; the returned reference stays valid because a filled slot is never
    // replaced.
    const std::locale& For(int index) {
        std::lock_guard lock(mutex_);
        auto& slot = locales_[static_cast<size_t>(index)];
        if (!slot)
            slot = std::make_unique<std::locale>(
                Generate(Localization::AvailableLocales()[static_cast<size_t>(index)]));
        return *slot;
    }

private:
    Catalogues() : locales_(Localization::AvailableLocales().size()) {}

    static std::locale Generate(const LocaleInfo& info) {
        const std::filesystem::path root = AssetDirectory() / "locale";
        const std::filesystem::path file = root / info.code / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
        // Checked by hand to give a warning that names the path; loading goes on regardless.
        if (!std::ifstream(file).good())
            Log::Warning("Localization: no string table at " + file.string() +
                         "; showing the texts as the scene writes them");
        try {
            boost::locale::localization_backend_manager backends =
                boost::locale::localization_backend_manager::global();
            // The "std" backend needs no ICU data and no installed system locale for messages.
            backends.select("std");
            boost::locale::generator generator(backends);
            generator.categories(boost::locale::message_facet);
            generator.add_messages_path(root.string());
            generator.add_messages_domain(kDomain);
            return generator(info.code + ".UTF-8");
        } catch (const std::exception& error) {
            Log::Error("Localization: cannot load the " + info.code + " string table: " + error.what());
            // The classic locale is stored in the slot like a loaded one, so a failed load is not
            // tried or logged again.
            return std::locale::classic();
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<std::locale>> locales_;
};

}  // namespace

const std::vector<LocaleInfo>& Localization::AvailableLocales() {
    static const std::vector<LocaleInfo> list = {
        {"id", "Bahasa Indonesia"},
        {"en", "English"},
    };
    return list;
}

Localization& Localization::Of(World& world) {
    if (Localization* l = world.GetService<Localization>()) return *l;
    return world.SetService(std::make_unique<Localization>());
}

int Localization::SelectedLocaleIndex() { return Of(World::Current()).selected(); }

void Localization::SetSelectedLocale(int index) { Of(World::Current()).Select(index); }

std::string Localization::Translate(std::string_view source) {
    return TranslateIn(SelectedLocaleIndex(), source);
}

std::string Localization::TranslateIn(int index, std::string_view source) {
    // An empty source would read the catalogue's header.
    if (source.empty() || index < 0 || index >= static_cast<int>(AvailableLocales().size()))
        return std::string(source);
    const std::locale& locale = Catalogues::Get().For(index);
    // The classic locale left by a failed load has no message facet, so there is nothing to look
    // up in.
    if (!std::has_facet<boost::locale::message_format<char>>(locale)) return std::string(source);
    return boost::locale::translate(std::string(source)).str(locale);
}

bool Localization::IsTranslated(std::string_view source) {
    // Tries each locale, not just the selected one: a text that reads the same in the first may
    // differ in the second.
    for (int i = 0; i < static_cast<int>(AvailableLocales().size()); ++i)
        if (TranslateIn(i, source) != source) return true;
    return false;
}

bool Localization::Select(int index) {
    // With two locales only 0 and 1 pass; selected_ therefore always stays a valid index, which
    // the warning relies on.
    if (index < 0 || index >= static_cast<int>(AvailableLocales().size())) {
        Log::Warning("Localization: there is no locale " + std::to_string(index) + "; keeping \"" +
                     AvailableLocales()[static_cast<size_t>(selected_)].displayName + "\"");
        return false;
    }
    if (index == selected_) return true;
    // Set before the event, so that listeners calling Translate already get the new language.
    selected_ = index;
    onLocaleChanged.Invoke();
    return true;
}

}  // namespace engine
