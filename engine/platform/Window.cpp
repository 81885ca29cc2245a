#include "engine/platform/Window.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/SdlLibrary.hpp"
#include "engine/platform/X11WindowWatch.hpp"

namespace engine {
namespace {

// SDL's functions; loaded by Create before anything else here runs.
const SdlLibrary& Api() { return *LoadSdl(); }

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    std::unique_ptr<X11WindowWatch> watch;  // null off X11

    ~Impl() {
        if (context) Api().SDL_GL_DeleteContext(context);
        if (window) Api().SDL_DestroyWindow(window);
        // The teardown of a lost window gives errors of its own; they meet the watch's handler.
        watch.reset();
        // Balances the SDL_InitSubSystem of Create; other users of SDL keep their own count.
        Api().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last user gone: release SDL's global state too (its D-Bus connection, among others).
        if (Api().SDL_WasInit(0) == 0) Api().SDL_Quit();
    }
};

namespace {

std::string SdlError() {
    const char* e = Api().SDL_GetError();
    return e && *e ? e : "no reason given";
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = "Window: " + why;
        return nullptr;
    };
    std::string why;
    if (!LoadSdl(&why)) return fail("SDL cannot be loaded (" + why + ")");
    if (Api().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("no display to open a window on (" + SdlError() + ")");
    // Without a display SDL quietly falls back to its invisible drivers; a game nobody can see
    // is no window. They stay usable when asked for by name.
    const char* current = Api().SDL_GetCurrentVideoDriver();
    const std::string_view driver = current ? current : "";
    const char* asked = Api().SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        Api().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
    }
    // From here on the Impl's destructor undoes whatever part was made.
    auto impl = std::make_unique<Impl>();

    Api().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Api().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Api().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    Api().SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    Api().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Api().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    Api().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    Api().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws into its own framebuffers (for the render scale and multisampling),
    // so the window's own needs neither depth nor samples.
    Api().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Api().SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    impl->window =
        Api().SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, config.width), std::max(1, config.height), flags);
    if (!impl->window) return fail("cannot open the window (" + SdlError() + ")");
    impl->watch = X11WindowWatch::Start(impl->window);
    impl->context = Api().SDL_GL_CreateContext(impl->window);
    if (!impl->context) return fail("cannot create an OpenGL 3.3 core context (" + SdlError() + ")");
    if (Api().SDL_GL_MakeCurrent(impl->window, impl->context) != 0)
        return fail("cannot make the OpenGL context current (" + SdlError() + ")");
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33)
        return fail("the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                    std::to_string(epoxy_gl_version() % 10) + ", 3.3 core is needed");

    auto window = std::unique_ptr<Window>(new Window(std::move(impl)));
    window->SetVSync(config.vsync);
    return window;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() = default;

void Window::PumpEvents() {
    SDL_Event event;
    while (Api().SDL_PollEvent(&event)) {
        // A listener may add or remove listeners; the ones present when the event came get it.
        std::vector<Listener> listeners = listeners_;
        for (const Listener& l : listeners)
            if (l.call) l.call(&event);
        HandleOwnEvent(&event);
    }
    // An X error about the window may have come during the last frame's drawing.
    if (impl_->watch && impl_->watch->lost()) NoticeLoss();
    if (World* world = World::CurrentOrNull()) world->application().visible = visible();
}

void Window::NoticeLoss() {
    if (lost_) return;
    lost_ = true;
    Log::Warning("Window: the game window was destroyed by another program; quitting");
    closeRequested_ = true;
    if (World* world = World::CurrentOrNull()) world->application().quitRequested = true;
}

void Window::HandleOwnEvent(const void* sdlEvent) {
    const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
    if (event.type == SDL_QUIT) {
        closeRequested_ = true;
        if (World* world = World::CurrentOrNull()) world->application().quitRequested = true;
        return;
    }
    if (event.type == SDL_SYSWMEVENT) {
        if (impl_->watch && impl_->watch->NoticeDestroyed(sdlEvent)) NoticeLoss();
        return;
    }
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != Api().SDL_GetWindowID(impl_->window))
        return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            if (World* world = World::CurrentOrNull()) world->application().quitRequested = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        // A window shown or drawn on again can be seen, whichever way it was put away.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            hidden_ = false;
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        default: break;
    }
    UpdatePause();
}

void Window::UpdatePause() {
    const bool paused = !focused_ || minimised_ || hidden_;
    if (paused == paused_) return;
    paused_ = paused;
    if (World* world = World::CurrentOrNull()) world->NotifyPause(paused);
}

int Window::AddEventListener(std::function<void(const void* sdlEvent)> listener) {
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Window::RemoveEventListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Window::Present() {
    // An X error about the window may have come while this frame was drawn.
    if (!lost_ && !(impl_->watch && impl_->watch->lost())) Api().SDL_GL_SwapWindow(impl_->window);
}

void Window::SetVSync(bool on) {
    // Adaptive sync (-1) first where it is offered: a late frame is shown at once, not a
    // whole refresh later.
    if (on) {
        impl_->vsync = Api().SDL_GL_SetSwapInterval(-1) == 0 || Api().SDL_GL_SetSwapInterval(1) == 0;
    } else {
        Api().SDL_GL_SetSwapInterval(0);
        impl_->vsync = false;
    }
}

bool Window::vsync() const { return impl_->vsync; }

int Window::width() const {
    int w = 0;
    Api().SDL_GetWindowSize(impl_->window, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    Api().SDL_GetWindowSize(impl_->window, nullptr, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0;
    Api().SDL_GL_GetDrawableSize(impl_->window, &w, nullptr);
    return w;
}

int Window::drawableHeight() const {
    int h = 0;
    Api().SDL_GL_GetDrawableSize(impl_->window, nullptr, &h);
    return h;
}

}  // namespace engine
