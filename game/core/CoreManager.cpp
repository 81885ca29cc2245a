/*
 * A duplicate leaves Awake before DontDestroyOnLoad, so only the kept instance's object is carried
 * across scene loads.
 */
#include "game/core/CoreManager.hpp"

#include "engine/platform/Application.hpp"
#include "game/core/KeepFirst.hpp"

engine::Ref<CoreManager> CoreManager::Instance;

void CoreManager::Awake() {
    if (!KeepFirstInstance(Instance, *this)) return;
    world().DontDestroyOnLoad(gameObject());
}

void CoreManager::Start() {
    engine::QualitySettings::setVSyncCount(0);
    engine::Application::setTargetFrameRate(120);
}
