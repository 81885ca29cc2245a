/*
 * Chooses a character's look: each setting of its gender becomes a map from body part to
 * candidates, and one random entry per part goes to AssignSkin.
 */
#include "game/customers/SkinNpcManager.hpp"

#include "engine/platform/Application.hpp"

std::map<NpcSkinMesh, const SkinCandidates*> SkinMeshNpcSetting::GetSkinDictionary() const {
    // The pointers lead into this setting, so the map must not outlive it.
    return {
        {NpcSkinMesh::Alis, &listSkinAlis},     {NpcSkinMesh::Baju, &listSkinBaju},
        {NpcSkinMesh::Body, &listSkinBody},     {NpcSkinMesh::Celana, &listSkinCelana},
        {NpcSkinMesh::Mata, &listSkinMata},     {NpcSkinMesh::Mulut, &listSkinMulut},
        {NpcSkinMesh::Rambut, &listSkinRambut}, {NpcSkinMesh::Sepatu, &listSkinSepatu},
    };
}

void SkinNpcManager::SetUpSkinNpc(NpcBase& currentNpc) {
    for (const SkinMeshNpcSetting& setting : listSkinSetting) {
        if (setting.npcGender != currentNpc.gender) continue;
        for (const auto& [part, candidates] : setting.GetSkinDictionary())
            currentNpc.AssignSkin(part, GetRandomMesh(*candidates));
    }
}

const engine::SkinnedMeshRenderer* SkinNpcManager::GetRandomMesh(const SkinCandidates& list) {
    if (list.empty()) return nullptr;
    // The upper end is left out: four entries give index 0 to 3. An entry that is none leaves the
    // part as it was, since AssignSkin ignores null.
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))].get();
}
