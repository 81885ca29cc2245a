#pragma once
// A screen canvas in a headless test world (1920x1080, one canvas unit per pixel) and the
// player's hands on it: the virtual mouse, touch screen and keyboard of the world's input
// system, read by the event system in the next frame as they would be from SDL.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine_testing {

class UiKit {
public:
    explicit UiKit(engine::World& world) : world_(world), input_(engine::InputSystem::Require(world)) {
        engine::EventSystem::Of(world);
        world.Build([&] {
            canvas_ = &world.CreateObject("Canvas");
            canvas_->AddComponent<engine::RectTransform>();
            canvas_->AddComponent<engine::Canvas>().referenceResolution = {1920, 1080};
        });
    }

    engine::GameObject& canvas() const { return *canvas_; }
    engine::InputSystem& input() const { return input_; }
    engine::EventSystem& events() const { return engine::EventSystem::Of(world_); }

    // An element of `size` whose centre lies `offset` from its parent's centre, with an image
    // that catches pointer input; on the canvas when no parent is given.
    engine::GameObject& Element(const std::string& name, engine::Vector2 size, engine::Vector2 offset = {},
                                engine::GameObject* parent = nullptr) const {
        engine::GameObject* made = nullptr;
        world_.Build([&] {
            made = &world_.CreateObject(name, &(parent ? parent : canvas_)->transform());
            auto& rect = made->AddComponent<engine::RectTransform>();
            rect.sizeDelta = size;
            rect.anchoredPosition = offset;
            made->AddComponent<engine::Image>();
        });
        return *made;
    }

    // The centre of `element` on the screen, in window pixels.
    engine::Vector2 Centre(const engine::GameObject& element) const {
        std::array<engine::Vector2, 4> c;
        engine::Canvas::GetScreenCorners(element, events().screenSize(), c);
        return (c[0] + c[2]) * 0.5f;
    }

    // Mouse steps, each taking effect in the next frame.
    void MouseDown(engine::Vector2 at) const {
        input_.mouse().MoveTo(at);
        input_.mouse().SetButton(engine::MouseButton::Left, true);
    }
    void MouseTo(engine::Vector2 at) const { input_.mouse().MoveTo(at); }
    void MouseUp(engine::Vector2 at) const {
        input_.mouse().MoveTo(at);
        input_.mouse().SetButton(engine::MouseButton::Left, false);
    }
    // A whole click at `at`, one frame down and one frame up.
    void Click(engine::Vector2 at) const {
        MouseDown(at);
        world_.RunFrames(1, 1.0 / 60);
        MouseUp(at);
        world_.RunFrames(1, 1.0 / 60);
    }
    // A key pressed and released within one frame.
    void Tap(std::string_view key) const {
        input_.keyboard().SetKey(key, true);
        input_.keyboard().SetKey(key, false);
        world_.RunFrames(1, 1.0 / 60);
    }

private:
    engine::World& world_;
    engine::InputSystem& input_;
    engine::GameObject* canvas_ = nullptr;
};

}  // namespace engine_testing
