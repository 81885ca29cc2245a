#pragma once
// Driving the shop's interface the way a player does: find a control by its object name,
// click it with the virtual mouse, type with the virtual keyboard.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"

namespace game_testing {

inline engine::GameObject* FindUnder(engine::Transform& t, std::string_view name) {
    if (t.gameObject().name == name) return &t.gameObject();
    for (engine::Transform* child : t.children())
        if (engine::GameObject* found = FindUnder(*child, name)) return found;
    return nullptr;
}

// The first object of that name, depth first from the roots, inactive ones included.
inline engine::GameObject* FindNamed(engine::World& world, std::string_view name) {
    for (engine::GameObject* root : world.RootObjects())
        if (engine::GameObject* found = FindUnder(root->transform(), name)) return found;
    return nullptr;
}

// The centre of `go` on the screen the event system sees.
inline engine::Vector2 ScreenCentre(engine::World& world, const engine::GameObject& go) {
    std::array<engine::Vector2, 4> corners;
    EXPECT_TRUE(engine::Canvas::GetScreenCorners(go, engine::EventSystem::Of(world).screenSize(), corners))
        << go.name;
    return (corners[0] + corners[2]) * 0.5f;
}

// A left click at `at`: down in one frame, up in the next.
inline void ClickAt(engine::World& world, engine::Vector2 at, double delta = 1.0 / 64.0) {
    engine::Mouse& mouse = engine::InputSystem::Require(world).mouse();
    mouse.MoveTo(at);
    mouse.SetButton(engine::MouseButton::Left, true);
    world.Step(delta);
    mouse.SetButton(engine::MouseButton::Left, false);
    world.Step(delta);
}

inline void Click(engine::World& world, const engine::GameObject& go, double delta = 1.0 / 64.0) {
    ClickAt(world, ScreenCentre(world, go), delta);
}

// Presses and releases a key over two frames.
inline void Press(engine::World& world, std::string_view key, double delta = 1.0 / 64.0) {
    engine::Keyboard& keyboard = engine::InputSystem::Require(world).keyboard();
    keyboard.SetKey(key, true);
    world.Step(delta);
    keyboard.SetKey(key, false);
    world.Step(delta);
}

// Types `utf8` as the system's text input delivers it, in one frame.
inline void Type(engine::World& world, std::string_view utf8, double delta = 1.0 / 64.0) {
    engine::InputSystem::Require(world).keyboard().AddText(utf8);
    world.Step(delta);
}

}  // namespace game_testing
