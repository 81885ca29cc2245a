// Customer appearance: the randomiser draws one candidate per body part from the settings of
// the character's gender, and each slot takes the candidate's mesh with fresh copies of its
// materials.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/render/Mesh.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/customers/CustomerTestWorld.hpp"
#include "game/customers/NpcBase.hpp"
#include "game/customers/SkinNpcManager.hpp"

namespace {

using engine::SkinnedMeshRenderer;

// Dresses characters through SetUpSkinNpc and compares each slot with the candidate it should have
// come from. The fixture builds settings, a manager that owns them, and characters whose slots
// stand in kParts order, so index i means the same part in kParts, in the slots and in the
// scripted draws. Where the pick matters the random source is scripted; elsewhere one candidate
// per part leaves nothing to chance. The last fixture repeats the check on the shop's own spawner
// and settings, where it can only ask that the look came from some candidate of the right gender.
constexpr std::array<NpcSkinMesh, 8> kParts = {NpcSkinMesh::Alis,   NpcSkinMesh::Baju,  NpcSkinMesh::Body,
                                               NpcSkinMesh::Celana, NpcSkinMesh::Mata,  NpcSkinMesh::Mulut,
                                               NpcSkinMesh::Rambut, NpcSkinMesh::Sepatu};

// Maps a part to the setting's writable list, so that Setting can fill all eight in one loop. The
// tests read the same lists back through GetSkinDictionary, which makes a wrong pairing there show
// up as a mismatch.
SkinCandidates& List(SkinMeshNpcSetting& setting, NpcSkinMesh part) {
    switch (part) {
        case NpcSkinMesh::Alis: return setting.listSkinAlis;
        case NpcSkinMesh::Baju: return setting.listSkinBaju;
        case NpcSkinMesh::Body: return setting.listSkinBody;
        case NpcSkinMesh::Celana: return setting.listSkinCelana;
        case NpcSkinMesh::Mata: return setting.listSkinMata;
        case NpcSkinMesh::Mulut: return setting.listSkinMulut;
        case NpcSkinMesh::Rambut: return setting.listSkinRambut;
        case NpcSkinMesh::Sepatu: return setting.listSkinSepatu;
    }
    // Reached only for a value outside the enum; a part added to the enum without a case here
    // would land in the eyebrow list unnoticed.
    return setting.listSkinAlis;
}

class SkinNpcManagerTest : public game_testing::ShopTestWorld {
protected:
    // A candidate look: its own mesh and two materials.
    SkinnedMeshRenderer& Candidate(const std::string& name) {
        auto& renderer =
            world.CreateObject(name).AddComponent<SkinnedMeshRenderer>(engine::Mesh::Box({1, 1, 1}));
        // The first material gets an explicit colour so that a test can tell a faithful copy from
        // a recoloured one. The names matter as well, because Shows recognises copies by name.
        renderer.sharedMaterials = {
            std::make_shared<engine::Material>(name + " A", engine::Color(0.2f, 0.4f, 0.6f)),
            std::make_shared<engine::Material>(name + " B")};
        return renderer;
    }
    // A setting with `count` candidates for every part, named "<tag> <part> <i>".
    SkinMeshNpcSetting Setting(NpcGender gender, const std::string& tag, int count = 3) {
        // Candidates are numbered from 0 within each part, so with the default count a scripted
        // draw of 0, 1 or 2 is the index of the candidate picked. A count of 1 makes every pick
        // certain without a script.
        SkinMeshNpcSetting setting;
        setting.npcGender = gender;
        for (NpcSkinMesh part : kParts)
            for (int i = 0; i < count; ++i)
                List(setting, part)
                    .push_back(Candidate(tag + " " + std::to_string(static_cast<int>(part)) + " " +
                                         std::to_string(i)));
        return setting;
    }
    // A character with one slot per part (plus `extra` slots), in part order.
    NpcBase& Character(NpcGender gender, std::vector<NpcSkinMesh> extra = {}) {
        engine::GameObject& go = world.CreateObject("Npc");
        NpcBase& npc = go.AddComponent<NpcBase>();
        npc.gender = gender;
        // Extra slots go after the eight regular ones, so the first extra has index 8 and repeats
        // a part that already has an earlier slot.
        std::vector<NpcSkinMesh> parts(kParts.begin(), kParts.end());
        parts.insert(parts.end(), extra.begin(), extra.end());
        for (NpcSkinMesh part : parts) {
            auto& slot = world.CreateObject("Slot", &go.transform()).AddComponent<SkinnedMeshRenderer>();
            npc.listSkinMeshModel.push_back({slot, part});
        }
        return npc;
    }
    // Moves the settings into the manager. Tests that need them afterwards read them from
    // listSkinSetting or keep their own copy, whose entries still refer to the same candidate
    // renderers.
    SkinNpcManager& Manager(std::vector<SkinMeshNpcSetting> settings) {
        SkinNpcManager& manager = world.CreateObject("Skins").AddComponent<SkinNpcManager>();
        manager.listSkinSetting = std::move(settings);
        return manager;
    }
    static SkinnedMeshRenderer& Slot(const NpcBase& npc, size_t i) {
        return *npc.listSkinMeshModel[i].skinMesh;
    }
    // True when `slot` shows `candidate`'s look: its mesh, and copies of its materials.
    static bool Shows(const SkinnedMeshRenderer& slot, const SkinnedMeshRenderer& candidate) {
        // Meshes are compared by identity, since a slot shares its candidate's mesh. Materials are
        // compared by count and name instead, because a dressed slot holds copies whose pointers
        // differ from the candidate's.
        if (slot.sharedMesh != candidate.sharedMesh) return false;
        if (slot.sharedMaterials.size() != candidate.sharedMaterials.size()) return false;
        for (size_t i = 0; i < slot.sharedMaterials.size(); ++i)
            if (slot.sharedMaterials[i]->name != candidate.sharedMaterials[i]->name) return false;
        return true;
    }
};

TEST_F(SkinNpcManagerTest, AWomanIsDressedOnlyFromTheWomansSettingWithEightDrawsInPartOrder) {
    // The man's setting stands first, so any draw made for it would eat the first scripted values
    // and shift all the woman's picks.
    SkinNpcManager& manager = Manager({Setting(NpcGender::Man, "Man"), Setting(NpcGender::Woman, "Woman")});
    NpcBase& npc = Character(NpcGender::Woman);
    // One value per part in kParts order: the fourth value, 0, must give the trousers slot
    // candidate 0, and the eighth, 1, must give the shoes slot candidate 1.
    const std::vector<double> picks = {0, 1, 2, 0, 1, 2, 0, 1};
    std::vector<double> script = picks;
    script.push_back(2);  // left over: proves the eighth draw was the last
    world.random().Script(script);

    manager.SetUpSkinNpc(npc);

    // A ninth draw would have taken the spare value and left no script. Fewer draws would pass
    // here but fail in the slot checks below.
    EXPECT_TRUE(world.random().HasScript());
    world.random().ClearScript();
    const SkinMeshNpcSetting& woman = manager.listSkinSetting[1];
    for (size_t i = 0; i < kParts.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        // The dictionary holds pointers to the lists, hence the dereference before indexing with
        // the pick of this part.
        const SkinCandidates& list = *woman.GetSkinDictionary().at(kParts[i]);
        EXPECT_TRUE(Shows(Slot(npc, i), *list[static_cast<size_t>(picks[i])]));
    }
}

TEST_F(SkinNpcManagerTest, WithTwoSettingsOfOneGenderTheLaterDrawStandsUnlessItGivesNone) {
    SkinMeshNpcSetting first = Setting(NpcGender::Man, "First", 1);
    SkinMeshNpcSetting second = Setting(NpcGender::Man, "Second", 1);
    // A single none entry means the draw for hair succeeds but yields nothing, which is a
    // different path from having no list entries to draw from.
    second.listSkinRambut = {nullptr};  // a none entry
    second.listSkinMata.clear();        // no candidates at all
    SkinNpcManager& manager = Manager({first, second});
    NpcBase& npc = Character(NpcGender::Man);

    manager.SetUpSkinNpc(npc);

    for (size_t i = 0; i < kParts.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        // Hair and eyes are the two parts for which the second setting gives nothing, so the look
        // from the first setting has to survive there; the other six parts are overwritten by the
        // second.
        const bool fromFirst = kParts[i] == NpcSkinMesh::Rambut || kParts[i] == NpcSkinMesh::Mata;
        const SkinMeshNpcSetting& source = fromFirst ? first : second;
        EXPECT_TRUE(Shows(Slot(npc, i), *source.GetSkinDictionary().at(kParts[i])->front()));
    }
}

TEST_F(SkinNpcManagerTest, OnlyTheFirstSlotOfAPartIsDressedAndAGenderWithoutSettingsKeepsItsLook) {
    SkinNpcManager& manager = Manager({Setting(NpcGender::Woman, "Woman", 1)});
    NpcBase& woman = Character(NpcGender::Woman, {NpcSkinMesh::Rambut});
    manager.SetUpSkinNpc(woman);
    // Index 6 is the hair slot in kParts order, and index 8 is the extra hair slot added by
    // Character.
    EXPECT_TRUE(Shows(Slot(woman, 6), *manager.listSkinSetting[0].listSkinRambut[0]));
    EXPECT_EQ(Slot(woman, 8).sharedMesh, nullptr) << "the second hair slot is left alone";
    EXPECT_TRUE(Slot(woman, 8).sharedMaterials.empty());

    NpcBase& man = Character(NpcGender::Man);
    manager.SetUpSkinNpc(man);
    // A new slot starts without a mesh, so null in all eight shows that a man is left untouched
    // when only a woman's setting exists.
    for (size_t i = 0; i < kParts.size(); ++i) EXPECT_EQ(Slot(man, i).sharedMesh, nullptr);
}

TEST_F(SkinNpcManagerTest, EveryDressingMakesMaterialsOfItsOwn) {
    SkinNpcManager& manager = Manager({Setting(NpcGender::Man, "Man", 1)});
    NpcBase& a = Character(NpcGender::Man);
    NpcBase& b = Character(NpcGender::Man);
    manager.SetUpSkinNpc(a);
    manager.SetUpSkinNpc(b);
    // Shirts stand for all parts here; Baju is at index 1 in kParts, so slot 1 of both characters
    // is the shirt.
    const SkinnedMeshRenderer& candidate = *manager.listSkinSetting[0].listSkinBaju[0];
    SkinnedMeshRenderer& shirtA = Slot(a, 1);
    SkinnedMeshRenderer& shirtB = Slot(b, 1);
    ASSERT_TRUE(Shows(shirtA, candidate));
    ASSERT_TRUE(Shows(shirtB, candidate));
    EXPECT_EQ(shirtA.sharedMesh, candidate.sharedMesh) << "the mesh is shared";
    for (size_t i = 0; i < candidate.sharedMaterials.size(); ++i) {
        // Pointer comparisons: the copy must be neither the candidate's own material nor the one
        // given to the other character, while its colour still matches.
        EXPECT_NE(shirtA.sharedMaterials[i], candidate.sharedMaterials[i]);
        EXPECT_NE(shirtA.sharedMaterials[i], shirtB.sharedMaterials[i]);
        EXPECT_EQ(shirtA.sharedMaterials[i]->color, candidate.sharedMaterials[i]->color);
    }

    // Painting one shirt red must reach neither the candidate nor the other character, which it
    // would if a material were shared.
    shirtA.sharedMaterials[0]->color = engine::Color(1, 0, 0);
    EXPECT_EQ(candidate.sharedMaterials[0]->color, engine::Color(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(shirtB.sharedMaterials[0]->color, engine::Color(0.2f, 0.4f, 0.6f));

    // The next spawn of the same character gets copies again, not the ones it had.
    std::weak_ptr<engine::Material> earlier = shirtA.sharedMaterials[0];
    // The earlier copy is watched through a weak pointer, so the test itself does not keep it
    // alive. Once the slot is dressed again nothing else should own it.
    manager.SetUpSkinNpc(a);
    EXPECT_NE(shirtA.sharedMaterials[0], earlier.lock());
    // The original colour is back instead of red, so the new copy was made from the candidate and
    // not from the look the slot had before.
    EXPECT_EQ(shirtA.sharedMaterials[0]->color, engine::Color(0.2f, 0.4f, 0.6f));
    EXPECT_TRUE(earlier.expired()) << "the copies of the earlier look are released";
}

// The shop's own settings dress every spawned customer for its gender, and the limbs that
// show a slot's look follow it.
class ShopLooks : public customers_testing::CustomerTestWorld {};

TEST_F(ShopLooks, EverySpawnIsDressedFromItsGendersCandidatesAndItsTwinLimbsFollow) {
    const SkinNpcManager& skins = *spawner->skinNpcManager;
    for (bool male : {true, false}) {
        SCOPED_TRACE(male ? "male" : "female");
        NpcCustomer& npc = Copy(male);
        // A fatal check, because the loop below indexes the slots by kParts and would run past the
        // end of a shorter list.
        ASSERT_EQ(npc.listSkinMeshModel.size(), kParts.size());
        spawner->skinNpcManager->SetUpSkinNpc(npc);
        // A frame has to run before the limbs are compared, since they follow the slots and are
        // not among the slots that were dressed.
        Frames(1);
        for (size_t i = 0; i < kParts.size(); ++i) {
            const NPCSkinMeshRenderer& slot = npc.listSkinMeshModel[i];
            EXPECT_EQ(slot.skinType, kParts[i]);
            bool found = false;
            for (const SkinMeshNpcSetting& setting : skins.listSkinSetting) {
                if (setting.npcGender != npc.gender) continue;
                const SkinCandidates& list = *setting.GetSkinDictionary().at(kParts[i]);
                // Each setting of the gender must offer at least three candidates per part, so
                // that customers can differ.
                EXPECT_GE(list.size(), 3u);
                for (const auto& candidate : list) {
                    // The draw is not scripted here, so the source is found by its mesh. Each
                    // candidate with that mesh must then own materials different from the slot's.
                    if (candidate->sharedMesh != slot.skinMesh->sharedMesh) continue;
                    found = true;
                    for (size_t m = 0; m < candidate->sharedMaterials.size(); ++m)
                        EXPECT_NE(slot.skinMesh->sharedMaterials[m], candidate->sharedMaterials[m]);
                }
            }
            EXPECT_TRUE(found) << slot.skinMesh->gameObject().name;
        }
        engine::Transform& model = *npc.transform().Find("Model");
        auto* trousers = model.Find("LegL")->Find("Celana")->gameObject().GetComponent<SkinnedMeshRenderer>();
        auto* right = model.Find("LegR")->Find("Celana R")->gameObject().GetComponent<SkinnedMeshRenderer>();
        EXPECT_EQ(right->sharedMesh, trousers->sharedMesh);
        // Comparing the lists compares pointers, so the right leg must use the very same copies as
        // the left, not copies of its own.
        EXPECT_EQ(right->sharedMaterials, trousers->sharedMaterials);
        auto* skin = model.Find("Head")->Find("Body")->gameObject().GetComponent<SkinnedMeshRenderer>();
        auto* arm = model.Find("ArmR")->Find("Lengan R")->gameObject().GetComponent<SkinnedMeshRenderer>();
        // The arm takes only the skin materials from the body slot; taking the mesh too would turn
        // it into a head.
        EXPECT_EQ(arm->sharedMaterials, skin->sharedMaterials);
        EXPECT_NE(arm->sharedMesh, skin->sharedMesh) << "an arm keeps its own shape";
    }
}

}  // namespace
