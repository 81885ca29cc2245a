#pragma once
// Watches the X11 window under the game's SDL window for its loss. A window destroyed by
// another client (`xdotool windowclose`, a crashing window manager) gives an X error at the
// next request that names it, and Xlib's default error handler ends the process there,
// before any quit notification or save. The watch installs an error handler (libX11 opened at
// run time, as SDL is) that records errors about a watched window as its loss instead; every
// other error goes on to the handler that was there before. It also recognises the window's
// DestroyNotify among SDL's window-system events, which usually comes before any error.
#include <memory>

namespace engine {

class X11WindowWatch {
public:
    // Watches `sdlWindow` (an SDL_Window*) when it is an X11 window; null for any other video
    // driver, or when libX11 cannot be had (the game then runs unwatched, as before).
    static std::unique_ptr<X11WindowWatch> Start(void* sdlWindow);
    // Drains the replies and errors of every request made so far (so that those of the
    // window's own teardown meet the handler), then stops watching. Destroy it after the SDL
    // window and before SDL's video subsystem is quit.
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    // True once an X error named the window, or the server said it was destroyed.
    bool lost() const;
    // Records the loss when `sdlEvent` (an SDL_Event*) is the window's DestroyNotify; true then.
    bool NoticeDestroyed(const void* sdlEvent);

private:
    struct Impl;  // the display and the X window id
    explicit X11WindowWatch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
