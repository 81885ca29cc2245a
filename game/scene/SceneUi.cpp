/*
 * Builds the shop's interface pieces in layers: UiRect places a rectangle, Label and Block use it
 * to put text or an image on a new object, and MakeButton joins a Block for the face with a Label
 * for the words. CardLabel and CloseCross add the placing and colours used on cards. PanelFrame
 * lays a panel out in its closed state, which AddPanel in the header then wires and deactivates.
 * No state is kept between calls; callers get back references or, from PanelFrame, pointers.
 */
#include "game/scene/SceneUi.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/ButtonSound.hpp"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

engine::RectTransform& UiRect(GameObject& go, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    auto& rect = go.AddComponent<engine::RectTransform>();
    // With both anchors on one point the rectangle does not stretch with its parent, so sizeDelta
    // is the full size: {300, 80} gives 300 by 80 whatever the parent measures.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

engine::Text& Label(engine::World& world, const char* name, engine::Transform* parent, Vector2 anchor,
                    Vector2 pivot, Vector2 position, Vector2 size, float fontSize,
                    engine::TextAlignment alignment, std::string initial) {
    GameObject& go = world.CreateObject(name, parent);
    UiRect(go, anchor, pivot, position, size);
    auto& text = go.AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    text.setText(std::move(initial));
    return text;
}

engine::Image& Block(engine::World& world, const char* name, engine::Transform& parent, Vector2 anchor,
                     Vector2 position, Vector2 size, Color color, bool rounded, bool catches) {
    GameObject& go = world.CreateObject(name, &parent);
    // The pivot is the block's middle, so `position` places the centre: at anchor {0, 0}, a 100 by
    // 40 block needs {50, 20} to sit flush in the corner.
    UiRect(go, anchor, {0.5f, 0.5f}, position, size);
    auto& image = go.AddComponent<engine::Image>();
    image.color = color;
    image.rounded = rounded;
    image.raycastTarget = catches;
    return image;
}

Color CardColor() { return Color::FromHex(0xFFF8EE); }
Color CardTextColor() { return Color::FromHex(0x3E2723); }

engine::Text& CardLabel(engine::World& world, const char* name, engine::Transform& parent, Vector2 position,
                        Vector2 size, float fontSize, std::string text) {
    // Anchor and pivot are both the top middle, so a negative y moves down: {0, -40} leaves 40
    // units between the parent's top and the label's.
    engine::Text& label = Label(world, name, &parent, {0.5f, 1}, {0.5f, 1}, position, size, fontSize,
                                engine::TextAlignment::MiddleCenter, std::move(text));
    label.color = CardTextColor();
    return label;
}

engine::Button& CloseCross(engine::World& world, engine::Transform& card) {
    const float touch = engine::Canvas::kMinTouchTarget * 1.5f;
    ButtonStyle cross = SecondaryButton();
    cross.fontSize = 44;
    // Half the side plus 8 leaves an 8-unit gap to the card's edges: a side of 100 would put the
    // centre 58 in, covering 8 to 108.
    return MakeButton(world, "ButtonClose", card, {1, 1}, {-touch / 2 - 8, -touch / 2 - 8}, {touch, touch},
                      "\u2715", cross);
}

// Text and face pairs keep at least 4.5:1 (white on #2E7D32 is 5.1:1, #FFF8EE on #5D4037 is
// 9.2:1, #0D47A1 on the card 8.9:1).
ButtonStyle PrimaryButton() { return {Color::FromHex(0x2E7D32), Color::white(), 42}; }
ButtonStyle SecondaryButton() { return {Color::FromHex(0x5D4037), Color::FromHex(0xFFF8EE), 40}; }
ButtonStyle LinkButton() { return {Color::clear(), Color::FromHex(0x0D47A1), 30}; }

engine::Button& MakeButton(engine::World& world, const char* name, engine::Transform& parent, Vector2 anchor,
                           Vector2 position, Vector2 size, const std::string& label,
                           const ButtonStyle& style) {
    // The face catches presses even when its colour is clear, as with LinkButton, so the whole
    // `size` can be pressed and not just the letters.
    engine::Image& face = Block(world, name, parent, anchor, position, size, style.face, true, true);
    GameObject& go = face.gameObject();
    auto& button = go.AddComponent<engine::Button>();
    go.AddComponent<ButtonSound>().soundName = "Interact";
    engine::Text& text = Label(world, "Label", &go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size,
                               style.fontSize, engine::TextAlignment::MiddleCenter, label);
    text.color = style.text;
    return button;
}

PanelParts PanelFrame(engine::World& world, const char* name, engine::Transform& parent, Vector2 cardSize) {
    PanelParts parts;
    parts.root = &world.CreateObject(name, &parent);
    parts.root->AddComponent<engine::RectTransform>().Stretch();
    GameObject& back = world.CreateObject("Backdrop", &parts.root->transform());
    back.AddComponent<engine::RectTransform>().Stretch();
    parts.backdrop = &back.AddComponent<engine::Image>();
    // Zero alpha and no raycast target go together: an unseen backdrop that still caught presses
    // would block what lies behind it.
    parts.backdrop->color = Color(0.05f, 0.04f, 0.04f, 0);
    parts.backdrop->raycastTarget = false;
    engine::Image& card = Block(world, "Content", parts.root->transform(), {0.5f, 0.5f}, {0, 0}, cardSize,
                                CardColor(), true, true);
    parts.content = &card.gameObject();
    parts.content->transform().setLocalScale(engine::Vector3::zero());
    return parts;
}
