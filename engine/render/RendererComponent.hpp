#pragma once
// What every mesh-drawing component has: a list of material slots, one per sub-mesh of its
// mesh. Slots hold materials shared by pointer; materials() turns them into copies of this
// renderer's own so that a change to one renderer leaves every other user alone. Drawn while
// the component is enabled and its object is active.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class RendererComponent : public Component {
public:
    RendererComponent() { SkipFrameCallbacks(); }
    // Slot i colours sub-mesh i. A slot may be null (its sub-mesh is not drawn); sub-meshes
    // without a slot are not drawn either.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    // Whether the mesh blocks the main light at the quality levels with shadows. A room's
    // shell (walls, ceiling) that the light must pass through to reach the room turns it off.
    bool castShadows = true;

    // This renderer's own copies of its slots. At each call every slot that does not already
    // hold one of this renderer's copies is replaced by a Clone of its material, so the first
    // call copies and later calls hand back the same copies; the materials that were shared
    // are never changed. Null slots stay null.
    const std::vector<std::shared_ptr<Material>>& materials();
    // The first slot's material, shared; null when there is no slot.
    std::shared_ptr<Material> sharedMaterial() const;
    // Puts `material` into the first slot as it is (no copy), adding the slot when there is
    // none; the other slots stay as they are.
    void setSharedMaterial(std::shared_ptr<Material> material);
    // The first slot as this renderer's own copy (made on first access, as materials() does).
    std::shared_ptr<Material> material();
    // The same as setSharedMaterial: the slot takes `material` itself.
    void setMaterial(std::shared_ptr<Material> material) { setSharedMaterial(std::move(material)); }

    // The mesh drawn, or null for none.
    virtual const std::shared_ptr<const Mesh>& drawnMesh() const = 0;

private:
    bool OwnsCopy(const std::shared_ptr<Material>& material) const;

    std::vector<std::weak_ptr<Material>> ownCopies_;
};

}  // namespace engine
