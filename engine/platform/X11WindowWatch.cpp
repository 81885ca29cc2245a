#include "engine/platform/X11WindowWatch.hpp"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/platform/SdlLibrary.hpp"
#include "engine/platform/SharedLibrary.hpp"

namespace engine {
namespace {

// The libX11 functions the watch calls, from the library SDL has already mapped; and SDL's
// one function whose header brings Xlib's in, kept out of the shared SDL table for that.
struct X11Library {
    decltype(&::XSetErrorHandler) XSetErrorHandler = nullptr;
    decltype(&::XSync) XSync = nullptr;
    decltype(&::SDL_GetWindowWMInfo) SDL_GetWindowWMInfo = nullptr;
};

const X11Library* LoadX11() {
    static const LibraryTable<X11Library> x11("libX11.so.6", [](const SharedLibrary& library, X11Library& x) {
        if (!library.Bind(x.XSetErrorHandler, "XSetErrorHandler")) return "XSetErrorHandler";
        if (!library.Bind(x.XSync, "XSync")) return "XSync";
        return static_cast<const char*>(nullptr);
    });
    static const LibraryTable<X11Library> sdl(
        "libSDL2-2.0.so.0", [](const SharedLibrary& library, X11Library& x) {
            if (!library.Bind(x.SDL_GetWindowWMInfo, "SDL_GetWindowWMInfo")) return "SDL_GetWindowWMInfo";
            return static_cast<const char*>(nullptr);
        });
    static const X11Library* both = []() -> const X11Library* {
        static X11Library table;
        const X11Library* a = x11.Get(nullptr);
        const X11Library* b = sdl.Get(nullptr);
        if (!a || !b) return nullptr;
        table = *a;
        table.SDL_GetWindowWMInfo = b->SDL_GetWindowWMInfo;
        return &table;
    }();
    return both;
}

// Xlib has one error handler for the whole process, so the watched windows are one list.
struct Watched {
    ::Window window;
    bool lost;
};

struct HandlerState {
    std::mutex mutex;
    std::vector<Watched> windows;
    XErrorHandler previous = nullptr;
    bool installed = false;
};

HandlerState& State() {
    static auto* state = new HandlerState();  // never destroyed: Xlib may call in at exit
    return *state;
}

// Set while an error is passed on. SDL, re-initialised, saves this handler as the one to
// pass on to in turn; an error that comes back round is then taken as handled.
thread_local bool gForwarding = false;

int OnXError(Display* display, XErrorEvent* error) {
    HandlerState& state = State();
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(state.mutex);
        for (Watched& w : state.windows)
            if (w.window == error->resourceid) {
                w.lost = true;
                return 0;
            }
        previous = state.previous;
    }
    if (!previous || gForwarding) return 0;
    gForwarding = true;
    const int result = previous(display, error);
    gForwarding = false;
    return result;
}

const SdlLibrary& Sdl() { return *LoadSdl(); }

}  // namespace

struct X11WindowWatch::Impl {
    const X11Library* x11 = nullptr;
    Display* display = nullptr;
    ::Window window = 0;
};

std::unique_ptr<X11WindowWatch> X11WindowWatch::Start(void* sdlWindow) {
    const X11Library* x11 = LoadX11();
    if (!x11) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!x11->SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->x11 = x11;
    impl->display = info.info.x11.display;
    impl->window = info.info.x11.window;

    HandlerState& state = State();
    {
        std::lock_guard lock(state.mutex);
        state.windows.push_back({impl->window, false});
    }
    // Installed again at every start: SDL puts its own handler back each time its video
    // subsystem starts. The handler first found is the one errors are passed on to.
    XErrorHandler before = x11->XSetErrorHandler(OnXError);
    std::lock_guard lock(state.mutex);
    if (!state.installed) {
        state.previous = before;
        state.installed = true;
    }
    // DestroyNotify reaches the game only as one of SDL's window-system events.
    Sdl().SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return std::unique_ptr<X11WindowWatch>(new X11WindowWatch(std::move(impl)));
}

X11WindowWatch::X11WindowWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11WindowWatch::~X11WindowWatch() {
    impl_->x11->XSync(impl_->display, False);
    HandlerState& state = State();
    std::lock_guard lock(state.mutex);
    auto it = std::find_if(state.windows.begin(), state.windows.end(),
                           [&](const Watched& w) { return w.window == impl_->window; });
    if (it != state.windows.end()) state.windows.erase(it);
}

bool X11WindowWatch::lost() const {
    HandlerState& state = State();
    std::lock_guard lock(state.mutex);
    for (const Watched& w : state.windows)
        if (w.window == impl_->window) return w.lost;
    return false;
}

bool X11WindowWatch::NoticeDestroyed(const void* sdlEvent) {
    const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || x.xdestroywindow.window != impl_->window) return false;
    HandlerState& state = State();
    std::lock_guard lock(state.mutex);
    for (Watched& w : state.windows)
        if (w.window == impl_->window) w.lost = true;
    return true;
}

}  // namespace engine
