#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, made current on the
// thread that creates it. It turns the platform's window events into the application's
// notifications (closing quits, losing focus or minimising pauses, a window that cannot be
// seen idles, a window destroyed from outside quits) and hands every raw event to its
// listeners, which is how the input devices are fed. No SDL type appears here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WindowConfig {
    std::string title = "Es Gabus";
    int width = 1280;  // window size in screen points
    int height = 720;
    bool resizable = true;
    bool highDpi = true;  // ask for a drawable at the display's full pixel density
    bool vsync = true;    // wait for the display's refresh in Present
};

class Window {
public:
    // Opens the window and its GL context. Null when there is no display to open it on or no
    // OpenGL 3.3 core context can be had; `error` (when given) then says why. Nothing is
    // logged and nothing else is left behind.
    static std::unique_ptr<Window> Create(const WindowConfig& config, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes every pending platform event, in order: each goes to every listener first, then
    // the window handles its own. A close request sets closeRequested() and asks the current
    // world to quit (Application::Quit); so does the window's loss (lost()). Losing the focus,
    // being minimised or hidden sends the current world NotifyPause(true) once; getting all
    // back sends NotifyPause(false) once. Last, the current world's application().visible is
    // set to visible(), which stops its drawing while nothing of the window can be seen.
    void PumpEvents();

    // `listener` gets a pointer to each SDL_Event, valid only during the call. Returns an id
    // for RemoveEventListener. Listeners are called in the order they were added.
    int AddEventListener(std::function<void(const void* sdlEvent)> listener);
    void RemoveEventListener(int id);

    // Shows the frame drawn since the last Present (swaps the GL buffers); nothing once the
    // window is lost.
    void Present();
    // Waits for the display's refresh in Present, or not. Silently stays off when the driver
    // cannot wait.
    void SetVSync(bool on);
    bool vsync() const;

    // Size of the window in screen points (what mouse positions are measured in).
    int width() const;
    int height() const;
    // Size of the GL drawable in pixels; larger than the point size on high-density displays.
    int drawableWidth() const;
    int drawableHeight() const;

    // True once the user asked to close the window (or the process was asked to end).
    bool closeRequested() const { return closeRequested_; }
    // True while the window has lost the focus or is minimised or hidden.
    bool paused() const { return paused_; }
    // False while nothing of the window can be seen: minimised, hidden (unmapped) or lost.
    bool visible() const { return !minimised_ && !hidden_ && !lost_; }
    // True once the window was destroyed from outside (by another X client): closeRequested()
    // is then true as well, and nothing is drawn or presented to it any more.
    bool lost() const { return lost_; }

private:
    struct Impl;  // the SDL window and GL context

    explicit Window(std::unique_ptr<Impl> impl);
    void HandleOwnEvent(const void* sdlEvent);
    void UpdatePause();
    void NoticeLoss();

    std::unique_ptr<Impl> impl_;
    struct Listener {
        int id;
        std::function<void(const void*)> call;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    bool closeRequested_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool hidden_ = false;
    bool lost_ = false;
    bool paused_ = false;
};

}  // namespace engine
