#pragma once
// Small pieces shared by the interface tests: a frame length that sums exactly in binary (so
// an animation of d seconds ends on frame d / kTick, not one frame early or late), and a
// panel laid out the way the scene lays one out: the panel object with its backdrop image
// and its content inside it.
#include <cmath>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/PanelAnimation.hpp"

namespace game_testing {

inline constexpr double kTick = 1.0 / 64.0;

// Frames of kTick that make `seconds`.
inline int TicksFor(double seconds) { return static_cast<int>(std::lround(seconds / kTick)); }

struct TestPanel {
    PanelAnimation* panel = nullptr;
    engine::Image* backdrop = nullptr;
    engine::GameObject* content = nullptr;

    engine::GameObject& object() const { return panel->gameObject(); }
    bool active() const { return object().activeSelf(); }
    float scale() const { return content->transform().localScale().x; }
    float alpha() const { return backdrop->color.a; }
};

// A hidden panel (inactive, content at scale 0, transparent backdrop), as scenes keep their
// closed panels.
inline TestPanel MakePanel(engine::World& world, const std::string& name, bool freezeTime = false) {
    TestPanel made;
    world.Build([&] {
        engine::GameObject& root = world.CreateObject(name);
        root.AddComponent<engine::RectTransform>().Stretch();
        engine::GameObject& back = world.CreateObject("Backdrop", &root.transform());
        back.AddComponent<engine::RectTransform>().Stretch();
        made.backdrop = &back.AddComponent<engine::Image>();
        made.backdrop->color = engine::Color(0, 0, 0, 0);
        made.backdrop->raycastTarget = false;
        made.content = &world.CreateObject("Content", &root.transform());
        made.content->AddComponent<engine::RectTransform>();
        made.content->transform().setLocalScale(engine::Vector3::zero());
        made.panel = &root.AddComponent<PanelAnimation>();
        made.panel->panelName = name;
        made.panel->parentPanel = *made.backdrop;
        made.panel->contentPanel = *made.content;
        made.panel->freezeTime = freezeTime;
        root.SetActive(false);
    });
    return made;
}

}  // namespace game_testing
