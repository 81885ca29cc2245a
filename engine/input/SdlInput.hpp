#pragma once
// The SDL side of the input system: turns SDL events into device input and keeps the game
// controllers and joysticks it opened. Private to engine/input (InputSystem::FeedSdlEvent
// is the way in); this header names no SDL type, so the rest of the engine need not see SDL.
#include <memory>

namespace engine {

class InputSystem;

class SdlInput {
public:
    explicit SdlInput(InputSystem& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // `sdlEvent` points at an SDL_Event.
    void Feed(const void* sdlEvent);

private:
    struct Handles;
    InputSystem& input_;
    std::unique_ptr<Handles> handles_;
};

}  // namespace engine
