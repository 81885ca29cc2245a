#include "engine/render/Camera.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {

// The world's active, enabled cameras in the order they were enabled. Looking the main camera
// up is then a walk over a handful of cameras, not over every object of the scene: the bubbles
// of a thousand customers ask for it every frame.
class CameraRegistry final : public WorldService {
public:
    static CameraRegistry& Of(World& world) {
        if (auto* existing = world.GetService<CameraRegistry>()) return *existing;
        return world.SetService(std::make_unique<CameraRegistry>());
    }
    std::vector<Camera*> cameras;
};

}  // namespace

void Camera::OnEnable() { CameraRegistry::Of(world()).cameras.push_back(this); }

void Camera::OnDisable() { std::erase(CameraRegistry::Of(world()).cameras, this); }

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    return world ? MainOf(*world) : nullptr;
}

Camera* Camera::MainOf(const World& world) {
    const auto* registry = world.GetService<CameraRegistry>();
    if (!registry) return nullptr;
    for (Camera* camera : registry->cameras)
        if (camera->gameObject().CompareTag("MainCamera")) return camera;
    return registry->cameras.empty() ? nullptr : registry->cameras.front();
}

}  // namespace engine
