#pragma once
// The appearance randomiser: dresses each spawned customer from the scene's candidate looks
// for its gender, one random candidate per body part.
#include <map>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/customers/NpcBase.hpp"

using SkinCandidates = std::vector<engine::Ref<engine::SkinnedMeshRenderer>>;

// One set of candidate looks for one gender; a list may be empty and an entry may be none.
struct SkinMeshNpcSetting {
    NpcGender npcGender = NpcGender::Man;
    SkinCandidates listSkinAlis;
    SkinCandidates listSkinBaju;
    SkinCandidates listSkinBody;
    SkinCandidates listSkinCelana;
    SkinCandidates listSkinMata;
    SkinCandidates listSkinMulut;
    SkinCandidates listSkinRambut;
    SkinCandidates listSkinSepatu;

    // Each body part with its candidate list (the setting's own lists, not copies); walking
    // the map yields the parts from Alis to Sepatu.
    std::map<NpcSkinMesh, const SkinCandidates*> GetSkinDictionary() const;
};

class SkinNpcManager : public engine::Component {
public:
    std::vector<SkinMeshNpcSetting> listSkinSetting;

    // For every setting of the character's gender, in list order, draws one candidate per body
    // part from Alis to Sepatu and assigns it; with two settings of one gender the later draw
    // stands unless it is none. A gender without a setting keeps its look.
    void SetUpSkinNpc(NpcBase& currentNpc);

private:
    // The entry at a random index of `list` (from the shared random source); none for an
    // empty list, which draws nothing.
    static const engine::SkinnedMeshRenderer* GetRandomMesh(const SkinCandidates& list);
};
