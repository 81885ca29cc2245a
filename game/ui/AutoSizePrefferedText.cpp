/*
 * Puts a text into a label, then measures the label to resize a rectangle along the chosen axes.
 */
#include "game/ui/AutoSizePrefferedText.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

void AutoSizePrefferedText::ChangeText(const std::string& newText) {
    engine::Text* label = PrefferedText.get();
    engine::RectTransform* rect = autoSizedRectTf.get();
    if (!label || !rect) {
        engine::Log::Error("AutoSizePrefferedText: no label or rectangle to fit \"" + newText + "\"");
        // Without a rectangle the text is still shown, only not fitted.
        if (label) label->setText(newText);
        return;
    }
    // Starting from the current size keeps the axis that the mode does not touch.
    engine::Vector2 size = rect->sizeDelta;
    // Must precede the measuring, which would otherwise use the old text. A preferred width of 120
    // with an offset of 16 gives 136.
    label->setText(newText);
    switch (chooseAutoSized) {
        case AutoSizedRect::width: size.x = label->preferredWidth() + widthOffset; break;
        case AutoSizedRect::height: size.y = label->preferredHeight() + heightOffset; break;
        case AutoSizedRect::both:
            size.x = label->preferredWidth() + widthOffset;
            size.y = label->preferredHeight() + heightOffset;
            break;
    }
    rect->SetSize(size);
}
