#pragma once
// The one place the game meets the input system. At creation it builds the game's action set,
// enables the map "Player" and turns Jump and Interact into one-frame latches: set by the
// action's performed notification (delivered in the frame's input step, before any Update)
// and cleared after every Update and routine of the same frame, so each press is seen by
// exactly one frame's updates. Everything else reads input through `Instance`, the reader
// created last.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector2.hpp"

class PlayerInputActions;

class InputReader : public engine::Component {
public:
    static engine::Ref<InputReader> Instance;

    // The action map document to build from; empty (the scene's value) means the game's own.
    std::string actionsJson;

    InputReader();
    ~InputReader() override;

    // Makes this reader Instance, builds the action set (a failure is logged and leaves the
    // reader without input: latches false, values zero), subscribes and enables "Player".
    void Awake() override;
    // Disables "Player"; the subscriptions stay.
    void OnDestroy() override;

    bool IsJumpPressed() const { return isJumpPressed; }
    bool IsInteractPressed() const { return isInteractPressed; }
    // The current value of Move (x sideways, y forward) and of Look; zero without input.
    engine::Vector2 Move() const;
    engine::Vector2 Look() const;
    // Whether ZoomIn is held now (its control actuated at or past the press point).
    bool IsZoomIn() const;

private:
    void RegisterInputs();
    void ClearLatches();

    std::unique_ptr<PlayerInputActions> inputActions;
    bool isJumpPressed = false;
    bool isInteractPressed = false;
    engine::World* world_ = nullptr;
    int latchPoller_ = 0;
};
