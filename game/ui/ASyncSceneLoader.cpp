/*
 * Claims the shared Instance on waking and, only when this component holds it, makes its object
 * outlive scene loads.
 */
#include "game/ui/ASyncSceneLoader.hpp"

#include "game/core/KeepFirst.hpp"

engine::Ref<ASyncSceneLoader> ASyncSceneLoader::Instance;
engine::Event<> ASyncSceneLoader::OnSceneFinishLoaded;

void ASyncSceneLoader::Awake() {
    if (!KeepFirstInstance(Instance, *this)) return;
    world().DontDestroyOnLoad(gameObject());
}
