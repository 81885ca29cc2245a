#pragma once
// A label that speaks the selected language: it keeps the source of its text (as the scene
// writes it) and writes the translation into the Text on its own object, at once and again
// after every change of the selected locale, so a language choice reaches every label without
// a restart. A label whose text other code has since replaced is left as that code wrote it.
#include <string>

#include "engine/core/Component.hpp"

namespace engine {

class LocalizedText final : public Component {
public:
    LocalizedText() { SkipFrameCallbacks(); }

    // The source of the label; the label shows it translated.
    const std::string& source() const { return source_; }
    // Sets the source and writes its translation into the label now.
    void SetSource(std::string source);
    // Writes the translation of the source into the Text of this object (none: nothing), unless
    // its text is no longer the one this component wrote last.
    void Refresh();

    void Awake() override;
    void OnDestroy() override;

private:
    std::string source_;
    std::string written_;  // the text last written; empty before the first write
    bool wrote_ = false;
    int listener_ = 0;  // 0 until subscribed to the locale change
};

}  // namespace engine
