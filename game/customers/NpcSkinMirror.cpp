/*
 * Passes a freshly dressed slot's look to the renderers paired with it.
 */
#include "game/customers/NpcSkinMirror.hpp"

void NpcSkinMirror::Follow(const engine::SkinnedMeshRenderer& dressed) {
    for (const Twin& pair : twins) {
        const engine::SkinnedMeshRenderer* slot = pair.slot.get();
        engine::SkinnedMeshRenderer* twin = pair.twin.get();
        // Compares addresses, so a pair without a slot never matches; one slot may have several
        // twins.
        if (slot != &dressed || !twin) continue;
        if (!pair.ownMesh && twin->sharedMesh != slot->sharedMesh) twin->sharedMesh = slot->sharedMesh;
        if (twin->sharedMaterials != slot->sharedMaterials) twin->sharedMaterials = slot->sharedMaterials;
    }
}
