/*
 * Static front ends through which game code reaches the current world's settings, preferences and
 * random source without holding a World. Most calls forward directly; the logic here is in opening
 * links and probing the network. OpenURL checks a link, then passes it to the world's own opener
 * or to the system's launcher. Reachability likewise prefers the world's callback over the system
 * probe.
 */
#include "engine/platform/Application.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/RandomSource.hpp"
#include "engine/render/RenderQuality.hpp"

namespace engine {

int Application::targetFrameRate() { return World::Current().application().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { World::Current().application().targetFrameRate = fps; }
std::string Application::version() {
    World* world = World::CurrentOrNull();
    // Answers without a world too, from the version built in.
    return world ? world->application().version : std::string(ESGABUS_VERSION);
}
const std::filesystem::path& Application::persistentDataPath() {
    return World::Current().application().dataDirectory;
}
// Only raises a flag: the call returns and the caller's remaining code still runs.
void Application::Quit() { World::Current().application().quitRequested = true; }
bool Application::quitRequested() { return World::Current().application().quitRequested; }

bool Application::IsOpenableUrl(std::string_view url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    size_t rest = 0;
    if (startsWithNoCase("https://"))
        rest = 8;
    else if (startsWithNoCase("http://"))
        rest = 7;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/') return false;  // no host
    for (char c : url) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would compare as negative and be refused
        // as a control character.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    std::string link(url);
    if (!IsOpenableUrl(link)) {
        Log::Warning("Application: refused to open \"" + link + "\": only http and https links are opened");
        return false;
    }
    // An opener set on the application replaces the system one and only receives links that passed
    // the check.
    const auto& opener = World::Current().application().urlOpener;
    return opener ? opener(link) : OpenWithSystem(link);
}

bool Application::OpenWithSystem(const std::string& url) {
#ifdef __APPLE__
    const char* program = "open";
#else
    const char* program = "xdg-open";
#endif
    // argv needs writable strings, hence the copies. No shell is involved, so characters such as &
    // in the link reach the program as they are, within one argument.
    std::string programArg = program;
    std::string urlArg = url;
    char* argv[] = {programArg.data(), urlArg.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error(std::string("Application: cannot start ") + program +
                   " to open a link: " + std::strerror(error));
        return false;
    }
    // The browser may take seconds to come up; the frame never waits for it, and the child is
    // still reaped so that no zombie is left behind.
    std::thread([pid] {
        // The thread outlives this call, so pid is captured by value. A wait interrupted by a
        // signal is retried; any other failure ends the loop.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means the launcher started; its exit status is discarded.
    return true;
}

NetworkReachability Application::internetReachability() {
    World* world = World::CurrentOrNull();
    if (world && world->application().reachability) return world->application().reachability();
    return SystemReachability();
}

NetworkReachability Application::SystemReachability() {
    ifaddrs* list = nullptr;
    // A failed listing counts as not reachable, and there is then no list to free.
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // A link-level entry (AF_PACKET) exists for every interface, addressed or not.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6) continue;
        // One running, non-loopback interface with an IPv4 or IPv6 address is enough. Nothing is
        // sent, so this does not show that a remote host answers.
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

int QualitySettings::vSyncCount() { return World::Current().application().vSyncCount; }
void QualitySettings::setVSyncCount(int count) { World::Current().application().vSyncCount = count; }
const std::vector<std::string>& QualitySettings::names() { return RenderQuality::names(); }
int QualitySettings::GetQualityLevel() { return RenderQuality::GetQualityLevel(); }
// The second argument has no effect here.
void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    RenderQuality::SetQualityLevel(index);
}

bool PlayerPrefs::HasKey(std::string_view key) { return World::Current().prefs().HasKey(key); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return World::Current().prefs().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    World::Current().prefs().SetString(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) { World::Current().prefs().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { World::Current().prefs().DeleteAll(); }
bool PlayerPrefs::Save() { return World::Current().prefs().Save(); }

// Argument types pick the overload: Range(0, 10) draws an int, Range(0.0f, 10.0f) a float. Mixing
// them, as in Range(0, 1.0f), is ambiguous and does not compile.
int Random::Range(int minInclusive, int maxExclusive) {
    return World::Current().random().Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
    return World::Current().random().Range(minInclusive, maxInclusive);
}
float Random::value() { return World::Current().random().Value(); }
void Random::InitState(unsigned seed) { World::Current().random().Seed(seed); }

}  // namespace engine
