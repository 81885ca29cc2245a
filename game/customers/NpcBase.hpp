#pragma once
// The base of every character of the shop: its gender and its appearance slots. A slot is
// one of the character's own body-part renderers; a new look is put into a slot by giving it
// a candidate's mesh and fresh copies of the candidate's materials, so no two characters (nor
// two spawns of one) ever share a material.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

enum class NpcGender : int32_t { Man = 0, Woman = 1 };

// The body parts, in the order the appearance randomiser dresses them.
enum class NpcSkinMesh : int32_t {
    Alis = 0,    // eyebrows
    Baju = 1,    // shirt
    Body = 2,    // body (the skin)
    Celana = 3,  // trousers
    Mata = 4,    // eyes
    Mulut = 5,   // mouth
    Rambut = 6,  // hair
    Sepatu = 7,  // shoes
};

// One slot of a character: the renderer that shows a body part (always set) and the part.
struct NPCSkinMeshRenderer {
    engine::Ref<engine::SkinnedMeshRenderer> skinMesh;
    NpcSkinMesh skinType = NpcSkinMesh::Alis;
};

class NpcBase : public engine::Component {
public:
    NpcGender gender = NpcGender::Man;
    std::vector<NPCSkinMeshRenderer> listSkinMeshModel;

    // Puts the look of `mesh` into the first slot of body part `type`; later slots of that
    // part, and a character without one, stay as they are. A null `mesh` changes nothing.
    void AssignSkin(NpcSkinMesh type, const engine::SkinnedMeshRenderer* mesh);

private:
    // `currentMesh` takes the shared mesh of `newMesh` and a new material list of the same
    // length holding a copy of each of its materials (a null entry stays null). Bones and
    // every other setting of `currentMesh` stay; the copies of its earlier look are released
    // once nothing else holds them.
    static void UpdateMeshMaterials(engine::SkinnedMeshRenderer& currentMesh,
                                    const engine::SkinnedMeshRenderer& newMesh);
};
