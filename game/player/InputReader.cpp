#include "game/player/InputReader.hpp"

#include <exception>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputAction.hpp"
#include "game/player/PlayerInputActions.hpp"

engine::Ref<InputReader> InputReader::Instance;

InputReader::InputReader() = default;

InputReader::~InputReader() {
    // A world torn down without callbacks deletes us without OnDestroy.
    if (world_ && latchPoller_) world_->RemovePoller(latchPoller_);
}

void InputReader::Awake() {
    Instance = this;
    try {
        inputActions = actionsJson.empty() ? std::make_unique<PlayerInputActions>()
                                           : std::make_unique<PlayerInputActions>(actionsJson);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("InputReader: cannot build the input actions: ") + e.what());
        return;
    }
    RegisterInputs();
    inputActions->Player().Enable();
    // The latches are cleared among the services, which the world runs after every Update and
    // routine of the frame, so all of those see the same values whatever the components'
    // order. Our own LateUpdate would instead clear them somewhere among the others'.
    world_ = &world();
    latchPoller_ = world_->AddPoller(engine::FramePhase::Services, [this] { ClearLatches(); });
}

void InputReader::OnDestroy() {
    if (inputActions) inputActions->Player().Disable();
    if (world_ && latchPoller_) world_->RemovePoller(latchPoller_);
    latchPoller_ = 0;
}

void InputReader::RegisterInputs() {
    inputActions->Player().Jump().performed.AddListener(
        [this](engine::InputAction&) { isJumpPressed = true; });
    inputActions->Player().Interact().performed.AddListener(
        [this](engine::InputAction&) { isInteractPressed = true; });
}

void InputReader::ClearLatches() {
    isJumpPressed = false;
    isInteractPressed = false;
}

engine::Vector2 InputReader::Move() const {
    return inputActions ? inputActions->Player().Move().ReadValue<engine::Vector2>() : engine::Vector2{};
}

engine::Vector2 InputReader::Look() const {
    return inputActions ? inputActions->Player().Look().ReadValue<engine::Vector2>() : engine::Vector2{};
}

bool InputReader::IsZoomIn() const { return inputActions && inputActions->Player().ZoomIn().IsPressed(); }
