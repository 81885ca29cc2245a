#pragma once
// Fits a panel's title once, in its first frame, through a text fitter.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
}
class AutoSizePrefferedText;

class SetTitlePanel : public engine::Component {
public:
    // Scene values.
    engine::Ref<engine::Text> textTitle;
    engine::Ref<AutoSizePrefferedText> autoSize;

    // Hands the title's current text to the fitter.
    void Start() override;
};
