#pragma once
// A character's body part. Its mesh and materials are swapped to change the character's
// look; the shop's characters hold still poses, so the mesh is drawn as it is, at the
// object's transform, with no bones.
#include <memory>

#include "engine/render/RendererComponent.hpp"

namespace engine {

class SkinnedMeshRenderer final : public RendererComponent {
public:
    SkinnedMeshRenderer() = default;
    explicit SkinnedMeshRenderer(std::shared_ptr<const Mesh> meshToDraw,
                                 std::shared_ptr<Material> material = nullptr)
        : sharedMesh(std::move(meshToDraw)) {
        if (material) sharedMaterials.push_back(std::move(material));
    }

    std::shared_ptr<const Mesh> sharedMesh;

    const std::shared_ptr<const Mesh>& drawnMesh() const override { return sharedMesh; }
};

}  // namespace engine
