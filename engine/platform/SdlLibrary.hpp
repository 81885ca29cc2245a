#pragma once
// libSDL2, opened on first use instead of linked. SDL brings the X11, Wayland, D-Bus and sound
// client libraries with it, several milliseconds of loading at every start; a headless run
// (the server, the tests, a benchmark) never needs them. The SDL types and constants come from
// its headers as usual; its functions are called through the table below.
#include <SDL2/SDL.h>

#include <string>

namespace engine {

// Every SDL function the engine calls.
#define ESGABUS_SDL_FUNCTIONS(X)     \
    X(SDL_CreateWindow)              \
    X(SDL_EventState)                \
    X(SDL_DestroyWindow)             \
    X(SDL_GL_CreateContext)          \
    X(SDL_GL_DeleteContext)          \
    X(SDL_GL_GetDrawableSize)        \
    X(SDL_GL_MakeCurrent)            \
    X(SDL_GL_SetAttribute)           \
    X(SDL_GL_SetSwapInterval)        \
    X(SDL_GL_SwapWindow)             \
    X(SDL_GameControllerClose)       \
    X(SDL_GameControllerGetJoystick) \
    X(SDL_GameControllerOpen)        \
    X(SDL_GetClipboardText)          \
    X(SDL_GetCurrentVideoDriver)     \
    X(SDL_GetError)                  \
    X(SDL_GetNumTouchDevices)        \
    X(SDL_GetWindowID)               \
    X(SDL_GetWindowSize)             \
    X(SDL_InitSubSystem)             \
    X(SDL_IsGameController)          \
    X(SDL_JoystickClose)             \
    X(SDL_JoystickInstanceID)        \
    X(SDL_JoystickOpen)              \
    X(SDL_PollEvent)                 \
    X(SDL_Quit)                      \
    X(SDL_QuitSubSystem)             \
    X(SDL_SetClipboardText)          \
    X(SDL_StartTextInput)            \
    X(SDL_StopTextInput)             \
    X(SDL_WasInit)                   \
    X(SDL_free)                      \
    X(SDL_getenv)

struct SdlLibrary {
#define ESGABUS_SDL_POINTER(name) decltype(&::name) name = nullptr;
    ESGABUS_SDL_FUNCTIONS(ESGABUS_SDL_POINTER)
#undef ESGABUS_SDL_POINTER
};

// The loaded library, opened on the first call and kept to the end of the process. Null when
// it cannot be opened or lacks one of the functions; `error` (when given) then says why, and
// every later call answers the same.
const SdlLibrary* LoadSdl(std::string* error = nullptr);

}  // namespace engine
