#pragma once
// The languages the game speaks and the one selected in the current world. String tables are
// gettext catalogues (assets/locale/<language>.po, compiled at build time) read through
// Boost.Locale: a label is written in the code as the game's first language says it (Bahasa
// Indonesia) and looked up in the selected locale's catalogue. The catalogues are found by
// language alone, so no system locale needs to be installed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/World.hpp"

namespace engine {

struct LocaleInfo {
    std::string code;         // the catalogue's language: "id", "en"
    std::string displayName;  // the language's own name, as the player picks it
};

class Localization final : public WorldService {
public:
    // Bahasa Indonesia first, English second.
    static const std::vector<LocaleInfo>& AvailableLocales();

    // The current world's selected locale, as a position in AvailableLocales; 0 until one is set.
    static int SelectedLocaleIndex();
    // Selects locale `index` for the current world; an index outside the list changes nothing
    // and logs a warning. Listeners of onLocaleChanged run only when the selection changed.
    static void SetSelectedLocale(int index);
    // `source` in the current world's selected locale; the source itself when the catalogue
    // has no translation for it or cannot be read (logged once per catalogue).
    static std::string Translate(std::string_view source);
    // `source` in the locale at `index` of AvailableLocales, whatever the world has selected.
    static std::string TranslateIn(int index, std::string_view source);
    // Whether some available locale says `source` differently, so a label showing it must
    // follow the selected locale.
    static bool IsTranslated(std::string_view source);

    // The localization state of `world`, made on first use.
    static Localization& Of(World& world);
    int selected() const { return selected_; }
    bool Select(int index);
    // Called after every change of the selected locale, so labels can read their text again.
    Event<> onLocaleChanged;

private:
    int selected_ = 0;
};

}  // namespace engine
