#pragma once
// The SDL side of the input system: turns SDL events into device input and keeps the game
// controllers and joysticks it opened. Private to engine/input (InputSystem::FeedSdlEvent
// is the way in); this header names no SDL type, so the rest of the engine need not see SDL.
#include <memory>
#include <string>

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

    // The system clipboard, UTF-8; empty when it holds no text or SDL has no video.
    std::string ClipboardText() const;
    void SetClipboardText(const std::string& utf8);
    // Starts or stops SDL's text input (and the on-screen keyboard where there is one).
    void SetTextInput(bool active);

private:
    struct Handles;
    InputSystem& input_;
    std::unique_ptr<Handles> handles_;
};

}  // namespace engine
