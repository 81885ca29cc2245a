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
    Refresh();
}

void LocalizedText::Refresh() const {
    if (Text* label = gameObject().GetComponent<Text>())
        label->setText(Localization::TranslateIn(Localization::Of(world()).selected(), source_));
}

void LocalizedText::Awake() {
    Ref<LocalizedText> self(this);
    listener_ = Localization::Of(world()).onLocaleChanged.AddListener([self] {
        if (LocalizedText* label = self.get()) label->Refresh();
    });
    Refresh();
}

void LocalizedText::OnDestroy() {
    if (listener_ != 0) Localization::Of(world()).onLocaleChanged.RemoveListener(listener_);
}

}  // namespace engine
