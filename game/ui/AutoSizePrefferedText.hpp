#pragma once
// Sets a label's text and fits a layout rectangle to what the text needs: its width, its
// height or both, plus fixed margins. The size comes from the text alone, so fitting the same
// text twice gives the same size.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class AutoSizePrefferedText : public engine::Component {
public:
    enum class AutoSizedRect : int32_t { width = 0, height = 1, both = 2 };

    AutoSizePrefferedText() { SkipFrameCallbacks(); }

    // Scene values.
    engine::Ref<engine::Text> PrefferedText;             // the label set and measured
    engine::Ref<engine::RectTransform> autoSizedRectTf;  // the rectangle resized
    AutoSizedRect chooseAutoSized = AutoSizedRect::width;
    float widthOffset = 0;   // layout units added to the preferred width
    float heightOffset = 0;  // layout units added to the preferred height

    // Sets the label's text, then the rectangle's set size by the mode; a mode outside the
    // three leaves the size as it was.
    void ChangeText(const std::string& newText);
};
