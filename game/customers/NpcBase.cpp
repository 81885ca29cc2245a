/*
 * Dresses one of the character's own renderers in a candidate's look: AssignSkin finds the slot,
 * UpdateMeshMaterials replaces mesh and materials, and a mirror on the same object passes the
 * result on.
 */
#include "game/customers/NpcBase.hpp"

#include <memory>

#include "engine/core/GameObject.hpp"
#include "game/customers/NpcSkinMirror.hpp"

void NpcBase::AssignSkin(NpcSkinMesh type, const engine::SkinnedMeshRenderer* mesh) {
    if (!mesh) return;
    for (const NPCSkinMeshRenderer& slot : listSkinMeshModel) {
        if (slot.skinType != type) continue;
        engine::SkinnedMeshRenderer* current = slot.skinMesh.get();
        // The first slot of the part decides: when its renderer is gone, later slots of that part
        // are not tried.
        if (!current) return;
        // Must come before Follow, which copies what the slot shows at that moment.
        UpdateMeshMaterials(*current, *mesh);
        // Limbs that show this slot's look again follow it.
        if (NpcSkinMirror* mirror = GetComponent<NpcSkinMirror>()) mirror->Follow(*current);
        return;
    }
}

void NpcBase::UpdateMeshMaterials(engine::SkinnedMeshRenderer& currentMesh,
                                  const engine::SkinnedMeshRenderer& newMesh) {
    currentMesh.sharedMesh = newMesh.sharedMesh;
    std::vector<std::shared_ptr<engine::Material>> copies;
    copies.reserve(newMesh.sharedMaterials.size());
    for (const auto& material : newMesh.sharedMaterials)
        copies.push_back(material ? material->Clone() : nullptr);
    currentMesh.sharedMaterials = std::move(copies);
}
