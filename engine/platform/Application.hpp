#pragma once
// The application as the game sees it: frame pacing, version, data directory, quitting,
// and the static views of the current world's preferences and random source.
#include <filesystem>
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
};

class Application {
public:
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // The version string set by the build.
    static std::string version();
    static const std::filesystem::path& persistentDataPath();
    // Asks the main loop to end after this frame; the quit notification follows.
    static void Quit();
    static bool quitRequested();
    // Whether any network interface besides loopback is up; no request is made.
    static NetworkReachability internetReachability();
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
