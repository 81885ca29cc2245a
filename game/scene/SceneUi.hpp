#pragma once
// Builders of the scene's interface pieces, so that every panel, button and label of the shop
// is laid out by the same few rules.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/PanelAnimation.hpp"

namespace engine {
class Button;
class RectTransform;
class Transform;
class World;
}  // namespace engine

// The middle of a parent, as an anchor or a pivot.
inline constexpr engine::Vector2 kCentre{0.5f, 0.5f};
// The smallest side of anything a finger presses: 48 dp. The shop's canvases lay out 1080
// units on the window's height, so this is the standard 96 units of a 720-unit canvas.
inline constexpr float kTouch = engine::Canvas::kMinTouchTarget * 1.5f;

// The interface colour of each ItemColor, in order.
inline constexpr uint32_t kInterfaceColors[] = {0xEF5350, 0x66BB6A, 0x42A5F5, 0xFFEE58, 0xAB47BC, 0xF48FB1};

// A layout rectangle whose two anchors meet at `anchor`.
engine::RectTransform& UiRect(engine::GameObject& go, engine::Vector2 anchor, engine::Vector2 pivot,
                              engine::Vector2 position, engine::Vector2 size);

// A label on its own object; one whose text the string tables translate follows the selected
// language (LocalizedText).
engine::Text& Label(engine::World& world, const char* name, engine::Transform* parent, engine::Vector2 anchor,
                    engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size, float fontSize,
                    engine::TextAlignment alignment, std::string initial);

// A flat or rounded image on its own object; it lets pointer presses through unless `catches`.
engine::Image& Block(engine::World& world, const char* name, engine::Transform& parent,
                     engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                     engine::Color color, bool rounded = true, bool catches = false);

// The look of a button: its face colour and its text colour.
struct ButtonStyle {
    engine::Color face;
    engine::Color text;
    float fontSize = 40;
};
ButtonStyle PrimaryButton();    // the main action of a panel: deep green, white text
ButtonStyle SecondaryButton();  // every other action: dark brown, cream text
ButtonStyle LinkButton();       // small links: no face, dark blue text

// A rounded button with a centred label and the click sound.
engine::Button& MakeButton(engine::World& world, const char* name, engine::Transform& parent,
                           engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                           const std::string& label, const ButtonStyle& style);

// The pieces of a full-screen panel as the shop keeps its closed panels: the panel object,
// its dark backdrop (transparent until opened; it blocks the pointer while open) and its light
// content card (scale 0 until opened).
struct PanelParts {
    engine::GameObject* root = nullptr;
    engine::Image* backdrop = nullptr;
    engine::GameObject* content = nullptr;
};
PanelParts PanelFrame(engine::World& world, const char* name, engine::Transform& parent,
                      engine::Vector2 cardSize);

// Puts the panel component of kind `Panel` on the frame, wires it and hides the panel.
template <class Panel>
Panel& AddPanel(const PanelParts& parts, const char* name, bool freezeTime, float fadeValue) {
    auto& panel = parts.root->AddComponent<Panel>();
    panel.panelName = name;
    panel.parentPanel = *parts.backdrop;
    panel.contentPanel = *parts.content;
    panel.freezeTime = freezeTime;
    panel.fadeValue = fadeValue;
    parts.root->SetActive(false);
    return panel;
}

// The card colour and the text colour on it (contrast 13:1).
engine::Color CardColor();
engine::Color CardTextColor();

// A centred label in the card's text colour, placed from the top of `parent`.
engine::Text& CardLabel(engine::World& world, const char* name, engine::Transform& parent,
                        engine::Vector2 position, engine::Vector2 size, float fontSize, std::string text);

// The close cross in a card's top right corner, a finger's size; the caller adds its action.
engine::Button& CloseCross(engine::World& world, engine::Transform& card);
