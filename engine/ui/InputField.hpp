#pragma once
// A one-line text field. A click or tap focuses it (the event system's selection); while it is
// focused it takes the keyboard's text input (UTF-8 from SDL, any script), shows a blinking
// caret, and on touch devices raises the on-screen keyboard.
//
// Editing works on characters as a reader sees them (grapheme clusters, by ICU's character
// boundaries): a flag emoji or "e" with a combining accent is one character, so the caret
// never stops inside one and Backspace or Delete removes it whole. `characterLimit` counts the
// same characters. Typed and pasted text is filtered: line breaks, tabs and other control
// characters never enter the field. Keys: Left, Right, Home, End, Backspace, Delete, Ctrl+V
// or Shift+Insert (paste), Enter (submit), Escape (leave the field). What the font lacks is
// drawn as its missing-glyph box.
//
// The field draws through two labels set in the scene: `textComponent` shows the text (as
// plain text, never rich-text markup) and `placeholder` is shown while the text is empty.
// The caret is a child image of the text label, made by the field. Text wider than the label
// shows the part of it around the caret, scrolling as the caret moves.
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

class Image;
class Text;

class InputField final : public Component,
                         public IPointerDownHandler,
                         public ISelectHandler,
                         public IDeselectHandler,
                         public IUpdateSelectedHandler {
public:
    InputField();

    Ref<Text> textComponent;  // the label that shows the text
    Ref<Text> placeholder;    // shown while the text is empty; may be none
    // Most characters (grapheme clusters) the field holds; 0 or less: no limit.
    int characterLimit = 0;
    bool interactable = true;
    float caretBlinkRate = 0.85f;  // blinks per second of unscaled time; 0: always shown
    float caretWidth = 2;          // canvas units
    Color caretColor{0.1f, 0.1f, 0.1f, 1};

    // With the new text, after every change (typing, deleting, pasting, SetText).
    Event<const std::string&> onValueChanged;
    // With the text, when the field loses focus (Enter, Escape, a press elsewhere, code).
    Event<const std::string&> onEndEdit;
    // With the text, when Enter is pressed in the field (before onEndEdit).
    Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Replaces the text, cut to `characterLimit` characters; the caret moves to its end.
    // Value-changed listeners run when the text differs from before.
    void SetText(std::string_view value);
    // The same without calling any listener.
    void SetTextWithoutNotify(std::string_view value);

    // Whether the field has the keyboard now.
    bool isFocused() const { return focused_; }
    // Takes the keyboard (selects the field in the event system); nothing when not interactable.
    void ActivateInputField();
    // Gives the keyboard back; end-edit listeners run when it was focused.
    void DeactivateInputField();

    // The caret as a byte offset into text(), always on a character boundary.
    size_t caretPosition() const { return caret_; }
    // Whether the caret is drawn in the current frame (focused and in the "on" half of a blink).
    bool caretVisible() const;

    // ---- Event system and lifecycle ----
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnSelect() override;
    bool canBeSelected() const override { return interactable; }
    void OnDeselect() override;
    void OnUpdateSelected() override;
    bool ownsSubmitAndCancel() const override { return true; }
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Insert(std::string_view typed);
    void EraseBefore();
    void EraseAfter();
    void Changed();
    void Refresh();
    void EnsureCaret();
    void SetKeyboardWanted(bool wanted);

    std::string text_;
    size_t caret_ = 0;
    bool focused_ = false;
    bool wantsKeyboard_ = false;
    double blinkStart_ = 0;    // unscaled time the caret last turned on (focus, a key, typing)
    std::string composition_;  // text being composed by an input method, not yet typed
    Ref<Image> caretImage_;
    // The layout last made: the text with any composition, the caret in it, the label's
    // width and font size, the part of the text the label shows (a field narrower than its
    // text shows the part around the caret) and where that part starts.
    std::string laidOut_, shownPart_;
    size_t laidOutCaret_ = static_cast<size_t>(-1);
    float laidOutRoom_ = -1, laidOutSize_ = -1;
    size_t drawStart_ = 0;
};

}  // namespace engine
