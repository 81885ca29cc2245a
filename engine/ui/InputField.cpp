#include "engine/ui/InputField.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/platform/UnicodeText.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {

bool Held(const Keyboard& keyboard, std::string_view left, std::string_view right) {
    const ButtonState* a = keyboard.key(left);
    const ButtonState* b = keyboard.key(right);
    return (a && a->isPressed()) || (b && b->isPressed());
}

}  // namespace

InputField::InputField() { SkipFrameCallbacks(); }

// ---- Text ----

void InputField::SetText(std::string_view value) {
    const std::string before = text_;
    SetTextWithoutNotify(value);
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    std::string clean = UnicodeText::SingleLineText(value);
    if (characterLimit > 0)
        clean.resize(UnicodeText::CharacterPrefix(clean, static_cast<size_t>(characterLimit)));
    text_ = std::move(clean);
    caret_ = text_.size();
    Refresh();
}

void InputField::Insert(std::string_view typed) {
    std::string clean = UnicodeText::SingleLineText(typed);
    if (clean.empty()) return;
    const std::string before = text_.substr(0, caret_), after = text_.substr(caret_);
    if (characterLimit > 0) {
        // More than the limit can never go in; then as many of the typed characters as fit,
        // counted in the joined text (a typed accent may join the letter before it).
        const auto limit = static_cast<size_t>(characterLimit);
        clean.resize(UnicodeText::CharacterPrefix(clean, limit));
        for (size_t keep = UnicodeText::CountCharacters(clean);; --keep) {
            clean.resize(UnicodeText::CharacterPrefix(clean, keep));
            if (keep == 0 || UnicodeText::CountCharacters(before + clean + after) <= limit) break;
        }
        if (clean.empty()) return;
    }
    text_ = before + clean + after;
    caret_ += clean.size();
    Changed();
}

void InputField::EraseBefore() {
    if (caret_ == 0) return;
    const size_t start = UnicodeText::PreviousCharacter(text_, caret_);
    text_.erase(start, caret_ - start);
    caret_ = start;
    Changed();
}

void InputField::EraseAfter() {
    if (caret_ >= text_.size()) return;
    text_.erase(caret_, UnicodeText::NextCharacter(text_, caret_) - caret_);
    Changed();
}

void InputField::Changed() {
    blinkStart_ = world().time().unscaledTime;
    Refresh();
    onValueChanged.Invoke(text_);
}

// ---- Focus ----

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled()) return;
    EventSystem& events = EventSystem::Of(world());
    if (events.currentSelectedGameObject() == &gameObject())
        OnSelect();
    else
        events.SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
    // The event system may already be gone while the world closes; then it is not made again.
    EventSystem* events = world().GetService<EventSystem>();
    if (events && events->currentSelectedGameObject() == &gameObject())
        events->SetSelectedGameObject(nullptr);  // calls OnDeselect
    else
        OnDeselect();
}

void InputField::OnSelect() {
    if (focused_ || !interactable || !isActiveAndEnabled()) return;
    focused_ = true;
    caret_ = text_.size();
    blinkStart_ = world().time().unscaledTime;
    SetKeyboardWanted(true);
    Refresh();
}

void InputField::OnDeselect() {
    if (!focused_) return;
    focused_ = false;
    composition_.clear();
    SetKeyboardWanted(false);
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::OnDestroy() { SetKeyboardWanted(false); }

void InputField::SetKeyboardWanted(bool wanted) {
    if (wanted == wantsKeyboard_) return;
    wantsKeyboard_ = wanted;
    if (InputSystem* input = InputSystem::Of(world())) input->SetTextInputActive(wanted);
}

// ---- Pointer and keyboard ----

void InputField::OnPointerDown(const PointerEventData& eventData) {
    // The press has selected the field already; it also puts the caret at the nearest
    // character boundary.
    Text* label = textComponent.get();
    const std::shared_ptr<const Font> font = Font::Default();
    if (!focused_ || !label || !font) return;
    std::array<Vector2, 4> c;
    if (!Canvas::GetScreenCorners(label->gameObject(), EventSystem::Of(world()).screenSize(), c)) return;
    const Vector2 across = c[3] - c[0];
    const float length2 = across.x * across.x + across.y * across.y;
    if (length2 <= 0) return;
    const Canvas* canvas = Canvas::RootCanvasOf(gameObject());
    if (!canvas) return;
    // Canvas units from the label's left edge (element scale tweens are over by the time a
    // player aims at a character).
    const Vector2 d = eventData.position - c[0];
    const float width = std::sqrt(length2) / canvas->ScaleFactor(EventSystem::Of(world()).screenSize());
    const float x = (d.x * across.x + d.y * across.y) / length2 * width;
    // The characters shown are those of the visible part, which begins at drawStart_ (no
    // input method is composing while the player clicks).
    const std::string_view visible = label->text();
    const size_t first = std::min(drawStart_, text_.size());
    const float total = font->MeasureWidth(visible, label->fontSize);
    const int horizontal = static_cast<int>(label->alignment) % 3;
    const float left = horizontal == 0 ? 0 : horizontal == 1 ? (width - total) * 0.5f : width - total;
    size_t best = first;
    float bestDistance = std::fabs(left - x);
    for (size_t at = 0; at < visible.size();) {
        at = UnicodeText::NextCharacter(visible, at);
        const float distance =
            std::fabs(left + font->MeasureWidth(visible.substr(0, at), label->fontSize) - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = first + at;
        }
    }
    caret_ = best;
    blinkStart_ = world().time().unscaledTime;
    Refresh();
}

void InputField::OnUpdateSelected() {
    if (!focused_) {
        OnSelect();  // selected by code before it could take the keyboard
        if (!focused_) return;
    }
    InputSystem* input = InputSystem::Of(world());
    if (!input) return;
    const Keyboard& keyboard = input->keyboard();
    const bool ctrl = Held(keyboard, "leftCtrl", "rightCtrl");
    const bool shift = Held(keyboard, "leftShift", "rightShift");
    for (const Keyboard::Typed& typed : keyboard.typed()) {
        if (!typed.text.empty()) {
            Insert(typed.text);
            continue;
        }
        const std::string& key = typed.key;
        const size_t caretBefore = caret_;
        if (key == "leftArrow") {
            caret_ = UnicodeText::PreviousCharacter(text_, caret_);
        } else if (key == "rightArrow") {
            caret_ = UnicodeText::NextCharacter(text_, caret_);
        } else if (key == "home" || key == "upArrow") {
            caret_ = 0;
        } else if (key == "end" || key == "downArrow") {
            caret_ = text_.size();
        } else if (key == "backspace") {
            EraseBefore();
        } else if (key == "delete") {
            EraseAfter();
        } else if ((key == "v" && ctrl) || (key == "insert" && shift)) {
            Insert(input->GetClipboardText());
        } else if (key == "enter" || key == "numpadEnter") {
            onSubmit.Invoke(text_);
            DeactivateInputField();
            return;
        } else if (key == "escape") {
            DeactivateInputField();
            return;
        } else if (key == "tab") {
            // On to the next control (Shift+Tab: back): the field's edit ends there.
            EventSystem::Of(world()).Navigate(shift ? -1 : 1);
            return;
        }
        if (caret_ != caretBefore) blinkStart_ = world().time().unscaledTime;
    }
    composition_ = keyboard.composition();
    Refresh();
}

// ---- Drawing ----

bool InputField::caretVisible() const {
    if (!focused_) return false;
    if (caretBlinkRate <= 0) return true;
    const double period = 1.0 / caretBlinkRate;
    return std::fmod(world().time().unscaledTime - blinkStart_, period) < period * 0.5;
}

void InputField::EnsureCaret() {
    Text* label = textComponent.get();
    if (caretImage_ || !label) return;
    GameObject& caret = world().CreateObject("Caret", &label->transform());
    caret.AddComponent<RectTransform>();
    Image& image = caret.AddComponent<Image>();
    image.raycastTarget = false;
    caretImage_ = image;
}

void InputField::Refresh() {
    Text* label = textComponent.get();
    if (focused_) EnsureCaret();
    Image* caret = caretImage_.get();
    if (caret) {
        caret->setEnabled(caretVisible());
        caret->color = caretColor;
    }
    // What is shown: the text with what an input method is composing at the caret. The rest
    // is laid out again only when that or the caret changed (the blink alone changes neither).
    std::string shown = text_.substr(0, caret_) + composition_ + text_.substr(caret_);
    const size_t at = caret_ + composition_.size();
    if (Text* hint = placeholder.get()) hint->setEnabled(shown.empty());
    if (!label) return;
    const std::shared_ptr<const Font> font = Font::Default();
    const float size = label->fontSize;
    UiRect own;
    UiAffine toScreen;
    const bool measured =
        font &&
        Canvas::GetScreenFrame(label->gameObject(), EventSystem::Of(world()).screenSize(), own, toScreen);
    const float room = measured ? std::fabs(own.width) : 0;
    if (shown == laidOut_ && at == laidOutCaret_ && room == laidOutRoom_ && size == laidOutSize_ &&
        label->text() == shownPart_)
        return;
    laidOut_ = shown;
    laidOutCaret_ = at;
    laidOutRoom_ = room;
    laidOutSize_ = size;

    // Text wider than the label shows the part around the caret: it starts where it started
    // before unless the caret left it on either side (the way one-line fields scroll).
    const auto width = [&](size_t from, size_t to) {
        return font->MeasureWidth(std::string_view(shown).substr(from, to - from), size);
    };
    size_t start = 0, end = shown.size();
    if (measured && room > 0 && width(0, shown.size()) > room) {
        start = std::min(UnicodeText::CharacterStart(shown, drawStart_), at);
        while (start < at && width(start, at) > room) start = UnicodeText::NextCharacter(shown, start);
        end = at;
        for (size_t next;
             end < shown.size() && width(start, next = UnicodeText::NextCharacter(shown, end)) <= room;)
            end = next;
    }
    drawStart_ = start;
    shownPart_ = shown.substr(start, end - start);
    label->richText = false;  // typed "<color=...>" is text, not markup
    label->setText(shownPart_);

    RectTransform* rect = caret ? caret->GetComponent<RectTransform>() : nullptr;
    if (!font || !rect) return;
    const float before = width(start, at);
    const float total = width(start, end);
    const int horizontal = static_cast<int>(label->alignment) % 3;  // left, centre, right
    const int vertical = static_cast<int>(label->alignment) / 3;    // upper, middle, lower
    const float anchorX = horizontal * 0.5f, anchorY = 1 - vertical * 0.5f;
    rect->anchorMin = rect->anchorMax = {anchorX, anchorY};
    rect->pivot = {0.5f, anchorY};
    rect->sizeDelta = {caretWidth, font->LineHeight(size)};
    rect->anchoredPosition = {before - total * anchorX, 0};
}

}  // namespace engine
