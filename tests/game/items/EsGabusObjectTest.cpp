// The es gabus made from the scene's template: colours kept in the order added, one layer
// model shown for the count held, its stripes painted bottom first.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Prefab.hpp"
#include "game/items/EsGabusObject.hpp"
#include "game/items/LayerEsGabus.hpp"
#include "game/items/StationsTestWorld.hpp"

namespace {

using Colors = std::vector<ItemColor>;

// Checks the es gabus on its own, without the player or the mould's press logic: each test makes
// one from the mould's template, resets it with SetDefault and adds colours directly. The rule
// behind most checks is that n colours, from one to five, show model n - 1, whose n stripes carry
// the colour materials in the order added. ShownModel reads which model is visible, Stripes reads
// what is painted on it, and MaterialsOf gives the expected materials for comparison.
class EsGabusObjectTest : public items_testing::StationsTestWorld {
protected:
    // A fresh es gabus from the mould's template, as the mould sets one out.
    EsGabusObject& Fresh() {
        EsGabusObject* es = engine::Instantiate(mould->prefabEsGabus);
        EXPECT_NE(es, nullptr);
        es->SetDefault();
        return *es;
    }
    // The index of the one layer model shown, or -1 when none or several are.
    static int ShownModel(const EsGabusObject& es) {
        int shown = -1;
        for (size_t k = 0; k < es.layerEs.size(); ++k) {
            if (!es.layerEs[k]->gameObject().activeSelf()) continue;
            // A second active model makes the answer -1, so a test expecting one index also proves
            // that the other models are hidden.
            if (shown != -1) return -1;
            shown = static_cast<int>(k);
        }
        return shown;
    }
    // Reads the stripes in list order, which is bottom to top, so the result can be compared
    // directly with the colours in the order they were added. The model index must be valid; the
    // -1 from ShownModel must not be passed in.
    std::vector<std::shared_ptr<engine::Material>> Stripes(const EsGabusObject& es, int model) const {
        std::vector<std::shared_ptr<engine::Material>> out;
        for (const auto& stripe : es.layerEs[static_cast<size_t>(model)]->listMeshEs)
            out.push_back(stripe->sharedMaterial());
        return out;
    }
    std::vector<std::shared_ptr<engine::Material>> MaterialsOf(const Colors& colors) const {
        std::vector<std::shared_ptr<engine::Material>> out;
        for (ItemColor c : colors) out.push_back(ColorMaterial(c));
        return out;
    }
};

TEST_F(EsGabusObjectTest, TheTemplateHasFiveModelsOfOneToFiveStripes) {
    EsGabusObject& es = Fresh();
    ASSERT_EQ(es.layerEs.size(), 5u);
    for (size_t k = 0; k < es.layerEs.size(); ++k) {
        const auto& stripes = es.layerEs[k]->listMeshEs;
        // Model k needs exactly k + 1 stripes, so that each colour held has one stripe and none is
        // left unpainted: model 2 has three stripes for three colours.
        ASSERT_EQ(stripes.size(), k + 1) << "model " << k;
        // Stripe order is bottom to top: the first colour poured lies lowest.
        for (size_t i = 1; i < stripes.size(); ++i)
            EXPECT_GT(stripes[i]->transform().position().y, stripes[i - 1]->transform().position().y);
    }
}

TEST_F(EsGabusObjectTest, ANewEsGabusShowsModelZeroInItsTemplateLookAndIsNotFull) {
    EsGabusObject& es = Fresh();
    EXPECT_TRUE(es.listColor.empty());
    EXPECT_TRUE(es.listmaterialEs.empty());
    EXPECT_FALSE(es.IsColorFull());
    EXPECT_EQ(ShownModel(es), 0);
    // Model 0 has a single stripe, so the front one is its whole look.
    auto plain = Stripes(es, 0).front();
    ASSERT_NE(plain, nullptr);
    for (ItemColor c : kAllItemColors) EXPECT_NE(plain, ColorMaterial(c)) << "no colour before any is added";
}

// One order of colours to add. The colour list must not be empty, because the test looks at model
// n - 1.
struct LayerCase {
    const char* name;
    Colors colors;
};

class EsGabusLayers : public EsGabusObjectTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(EsGabusLayers, ColoursAreKeptInOrderAndTheModelForTheirCountShowsThem) {
    EsGabusObject& es = Fresh();
    const Colors& colors = GetParam().colors;
    for (ItemColor c : colors) es.AddColor(c);
    int n = static_cast<int>(colors.size());
    EXPECT_EQ(es.listColor, colors);
    // Pointers are compared, so an equal-looking copy of a material would fail.
    EXPECT_EQ(es.listmaterialEs, MaterialsOf(colors)) << "the database's own materials, shared";
    EXPECT_EQ(ShownModel(es), n - 1);
    EXPECT_EQ(Stripes(es, n - 1), MaterialsOf(colors));
    EXPECT_EQ(es.IsColorFull(), n == 5);
}

// The cases cover each count from one to five. SameColourTwice shows that repeats are kept as
// separate layers: Hijau, Hijau, Ungu count as three and show model 2. The lambda uses the case
// name as the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Counts, EsGabusLayers,
    ::testing::Values(
        LayerCase{"One", {ItemColor::Pink}}, LayerCase{"MerahThenBiru", {ItemColor::Merah, ItemColor::Biru}},
        LayerCase{"SameColourTwice", {ItemColor::Hijau, ItemColor::Hijau, ItemColor::Ungu}},
        LayerCase{"Four", {ItemColor::Kuning, ItemColor::Merah, ItemColor::Pink, ItemColor::Biru}},
        LayerCase{"Five",
                  {ItemColor::Ungu, ItemColor::Biru, ItemColor::Hijau, ItemColor::Kuning, ItemColor::Merah}}),
    [](const auto& test) { return test.param.name; });

TEST_F(EsGabusObjectTest, ASixthColourChangesNothing) {
    EsGabusObject& es = Fresh();
    const Colors five = {ItemColor::Merah, ItemColor::Hijau, ItemColor::Biru, ItemColor::Kuning,
                         ItemColor::Ungu};
    for (ItemColor c : five) es.AddColor(c);
    // Pink is absent from the five, so the checks below would reveal it being appended, replacing
    // a colour or repainting a stripe.
    es.AddColor(ItemColor::Pink);
    EXPECT_EQ(es.listColor, five);
    EXPECT_EQ(es.listmaterialEs.size(), 5u);
    EXPECT_EQ(ShownModel(es), 4);
    EXPECT_EQ(Stripes(es, 4), MaterialsOf(five));
}

}  // namespace
