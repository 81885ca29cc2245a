#include "engine/platform/Application.hpp"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/core/World.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/RandomSource.hpp"
#include "engine/render/RenderQuality.hpp"

namespace engine {

int Application::targetFrameRate() { return World::Current().application().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { World::Current().application().targetFrameRate = fps; }
std::string Application::version() { return ESGABUS_VERSION; }
const std::filesystem::path& Application::persistentDataPath() { return World::Current().application().dataDirectory; }
void Application::Quit() { World::Current().application().quitRequested = true; }
bool Application::quitRequested() { return World::Current().application().quitRequested; }

NetworkReachability Application::internetReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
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
void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) { RenderQuality::SetQualityLevel(index); }

bool PlayerPrefs::HasKey(std::string_view key) { return World::Current().prefs().HasKey(key); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return World::Current().prefs().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { World::Current().prefs().SetString(key, value); }
void PlayerPrefs::DeleteKey(std::string_view key) { World::Current().prefs().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { World::Current().prefs().DeleteAll(); }
bool PlayerPrefs::Save() { return World::Current().prefs().Save(); }

int Random::Range(int minInclusive, int maxExclusive) { return World::Current().random().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) {
    return World::Current().random().Range(minInclusive, maxInclusive);
}
float Random::value() { return World::Current().random().Value(); }
void Random::InitState(unsigned seed) { World::Current().random().Seed(seed); }

}  // namespace engine
