#pragma once
// The player's settings as one record, stored whole under the preference key "GameSettings" as
// compact JSON: the seven members below, in this order, and nothing else.
#include <string>
#include <string_view>

struct GameSettings {
    float musicVolume = 1;    // 0 to 1
    float sfxVolume = 1;      // 0 to 1
    int graphicsQuality = 1;  // position in the platform's quality levels
    int targetFrameRate = 60;
    int languageIndex = 0;  // position in the platform's available locales
    bool postProcessing = true;
    bool showFps = true;

    bool operator==(const GameSettings&) const = default;

    // The stored text: compact JSON, members in field order. Each volume is written with the
    // fewest digits that read back to the same float.
    std::string ToJson() const;
    // The record that `text` stores. A member that is missing, of the wrong type or outside its
    // range (a volume outside 0 to 1, an index outside its list) takes its default, and so does
    // every member of a text that is not a JSON object; `problems`, when given, gets what was
    // wrong, and stays empty exactly when the text held a whole, usable record. Never throws.
    static GameSettings FromJson(std::string_view text, std::string* problems = nullptr);
};
