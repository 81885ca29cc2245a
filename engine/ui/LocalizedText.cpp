/*
 * Awake, SetSource and the locale listener all end in Refresh, which compares the label's text
 * with the last translation written to tell whether other code has taken the label over.
 */
#include "engine/ui/LocalizedText.hpp"

#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Localization.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

void LocalizedText::SetSource(std::string source) {
    source_ = std::move(source);
    wrote_ = false;  // a new source is this label's own text again
    Refresh();
}

void LocalizedText::Refresh() {
    Text* label = gameObject().GetComponent<Text>();
    // The first write after SetSource skips the comparison, so it replaces whatever the label
    // holds.
    if (!label || (wrote_ && label->text() != written_)) return;
    written_ = Localization::TranslateIn(Localization::Of(world()).selected(), source_);
    wrote_ = true;
    label->setText(written_);
}

void LocalizedText::Awake() {
    Ref<LocalizedText> self(this);
    // Captures a Ref rather than `this`, so a call that finds the component gone does nothing.
    listener_ = Localization::Of(world()).onLocaleChanged.AddListener([self] {
        if (LocalizedText* label = self.get()) label->Refresh();
    });
    Refresh();
}

void LocalizedText::OnDestroy() {
    if (listener_ != 0) Localization::Of(world()).onLocaleChanged.RemoveListener(listener_);
}

}  // namespace engine
