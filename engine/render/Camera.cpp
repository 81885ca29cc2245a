#include "engine/render/Camera.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    return world ? MainOf(*world) : nullptr;
}

Camera* Camera::MainOf(const World& world) {
    for (GameObject* go : world.FindObjectsWithTag("MainCamera"))
        if (go->activeInHierarchy())
            for (Camera* camera : go->GetComponents<Camera>())
                if (camera->enabled()) return camera;
    for (GameObject* root : world.RootObjects())
        for (Camera* camera : root->GetComponentsInChildren<Camera>())
            if (camera->enabled()) return camera;
    return nullptr;
}

}  // namespace engine
