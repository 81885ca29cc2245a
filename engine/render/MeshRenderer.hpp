#pragma once
// Draws a mesh at its object's transform with the materials of its slots.
#include <memory>

#include "engine/render/RendererComponent.hpp"

namespace engine {

class MeshRenderer final : public RendererComponent {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> meshToDraw,
                          std::shared_ptr<Material> material = nullptr)
        : mesh(std::move(meshToDraw)) {
        if (material) sharedMaterials.push_back(std::move(material));
    }

    std::shared_ptr<const Mesh> mesh;

    const std::shared_ptr<const Mesh>& drawnMesh() const override { return mesh; }
};

}  // namespace engine
