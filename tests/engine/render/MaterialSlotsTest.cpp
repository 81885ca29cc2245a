// Material slots of renderers: shared materials stay shared until materials() is asked for,
// which copies each slot once; the first slot can be replaced on its own.
#include <gtest/gtest.h>

#include "engine/EngineTestWorld.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

class MaterialSlotsTest : public engine_testing::EngineTestWorld {
protected:
    MeshRenderer& MakeRenderer(const char* name) {
        auto& r = world.CreateObject(name).AddComponent<MeshRenderer>();
        r.mesh = engine::Mesh::Box();
        return r;
    }

    std::shared_ptr<Material> white = std::make_shared<Material>("white", Color::white());
    std::shared_ptr<Material> trim = std::make_shared<Material>("trim", Color(0.2f, 0.2f, 0.2f));
};

TEST_F(MaterialSlotsTest, MaterialsCopiesEverySlotOnceAndLeavesTheSharedOnesAlone) {
    MeshRenderer& a = MakeRenderer("a");
    MeshRenderer& b = MakeRenderer("b");
    a.sharedMaterials = {white, trim};
    b.sharedMaterials = {white, trim};

    const auto first = a.materials();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], white);
    EXPECT_NE(first[1], trim);
    EXPECT_EQ(first[0]->name, "white");
    first[0]->color = Color(1, 0, 0);

    EXPECT_EQ(white->color, Color::white());
    EXPECT_EQ(b.sharedMaterials[0], white);
    // The copies are now the renderer's slots, and asking again gives the same ones.
    EXPECT_EQ(a.sharedMaterials[0], first[0]);
    EXPECT_EQ(a.materials(), first);
    EXPECT_EQ(a.material(), first[0]);
}

TEST_F(MaterialSlotsTest, ReplacingTheFirstSlotKeepsTheOthers) {
    MeshRenderer& stripe = MakeRenderer("stripe");
    stripe.sharedMaterials = {white, trim};
    auto red = std::make_shared<Material>("red", Color(1, 0, 0));
    stripe.setMaterial(red);
    EXPECT_EQ(stripe.sharedMaterial(), red);  // used as given, not copied
    EXPECT_EQ(stripe.sharedMaterials[1], trim);

    MeshRenderer& empty = MakeRenderer("empty");
    EXPECT_EQ(empty.sharedMaterial(), nullptr);
    EXPECT_EQ(empty.material(), nullptr);
    empty.setSharedMaterial(red);
    EXPECT_EQ(empty.sharedMaterials.size(), 1u);
}

TEST_F(MaterialSlotsTest, SlotsGivenNewSharedMaterialsAreCopiedAgainAndNullSlotsStayNull) {
    MeshRenderer& r = MakeRenderer("r");
    r.sharedMaterials = {white, nullptr};
    auto copy = r.materials()[0];
    EXPECT_EQ(r.sharedMaterials[1], nullptr);
    // A slot set back to a shared material is no longer this renderer's copy.
    r.setSharedMaterial(trim);
    EXPECT_NE(r.material(), trim);
    EXPECT_NE(r.material(), copy);
    EXPECT_EQ(r.material()->name, "trim");
}

}  // namespace
