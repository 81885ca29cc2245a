#pragma once
// The application as the game sees it: frame pacing, version, data directory, quitting,
// and the static views of the current world's preferences and random source.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct ApplicationState {
    int targetFrameRate = -1;  // -1: as fast as the platform goes (or vsync)
    int vSyncCount = 1;        // 0: no waiting for the display
    bool quitRequested = false;
    // False while nothing of the game can be seen (its window minimised, hidden or lost): no
    // frame is drawn or presented, and frames are paced to a low idle rate instead.
    bool visible = true;
    std::filesystem::path dataDirectory;
    // The version string the game reports; the build's, unless a test plays another release.
    std::string version = ESGABUS_VERSION;
    // Hands a checked web link to the system; none: the platform's own opener. Tests record.
    std::function<bool(const std::string& url)> urlOpener;
    // Tells the device's network reachability; none: the system's interfaces. Tests fake it.
    std::function<NetworkReachability()> reachability;
};

class Application {
public:
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // The current world's version string: the build's unless it was set (tests); the
    // build's when no world lives.
    static std::string version();
    static const std::filesystem::path& persistentDataPath();
    // Asks the main loop to end after this frame; the quit notification follows.
    static void Quit();
    static bool quitRequested();
    // Opens `url` in the system browser without waiting for it. Only an http or https link
    // (scheme in any case, a host after "://", no control characters or blanks) is passed on,
    // as one argument and through no shell; anything else is refused with a log line. True
    // when the opener took the link.
    static bool OpenURL(std::string_view url);
    // Whether OpenURL would pass `url` on.
    static bool IsOpenableUrl(std::string_view url);
    // The platform's opener: starts xdg-open (open on macOS) with the link as its one
    // argument; the child is reaped off the main thread. False (logged) when it cannot start.
    static bool OpenWithSystem(const std::string& url);
    // Whether an interface other than loopback is up and running with an IPv4 or IPv6
    // address (or what the world's reachability seam says); no request is made.
    static NetworkReachability internetReachability();
    // The system's answer alone, from its interfaces.
    static NetworkReachability SystemReachability();
};

class QualitySettings {
public:
    static int vSyncCount();
    static void setVSyncCount(int count);
    // The quality levels by name ("Rendah", "Sedang", "Tinggi"); a change applies at the next frame.
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
};

// The preference store of the current world: strings under keys, written to the data
// directory on Save and when the application quits.
class PlayerPrefs {
public:
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

// The shared random source of the current world (seedable; scriptable in tests).
class Random {
public:
    // From minInclusive to maxExclusive; minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // From minInclusive to maxInclusive.
    static float Range(float minInclusive, float maxInclusive);
    // From 0 to 1, both included.
    static float value();
    static void InitState(unsigned seed);
};

}  // namespace engine
