// Item sources: the colour bowls, which never run out, and the crate, which hands out its
// one box; taking happens only with an empty hand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/items/ItemCollectedColor.hpp"
#include "game/items/ItemGrabColor.hpp"
#include "game/items/StationsTestWorld.hpp"

namespace {

using engine::GameObject;
using items_testing::BowlPoint;
using Names = std::vector<std::string>;

// Covers both kinds of source, asked directly through GetObjectCollected and used through the
// player's aim and press. A bowl makes a new painted item at every request, while the crate keeps
// returning one existing box until that box is destroyed. The hand is the gate: with something in
// it a press at a source does not reach the source at all. That is why the tests compare sounds
// and item counts as well as what is held.
class ItemSourcesTest : public items_testing::StationsTestWorld {
protected:
    // Searches below every root object, inactive ones included, so an item is counted whether it
    // lies loose or hangs under another object.
    size_t CountColorItems() const {
        size_t n = 0;
        for (GameObject* root : world.RootObjects())
            n += root->GetComponentsInChildren<ItemGrabColor>(true).size();
        return n;
    }
};

TEST_F(ItemSourcesTest, EveryBowlIsLabelledFromItsColourInItsFirstFrame) {
    // A source whose scene label says otherwise takes its colour's label all the same.
    auto& odd = world.CreateObject("Odd").AddComponent<ItemCollectedColor>();
    // The label is set wrong on purpose: the first frame must replace it with one derived from the
    // colour, here Warna Kuning.
    odd.itemName = "Mangkuk";
    odd.itemColor = ItemColor::Kuning;
    Frame();
    EXPECT_EQ(odd.GetInteractName(), "Warna Kuning");
    for (ItemColor c : kAllItemColors) {
        ItemCollectedColor* bowl = Bowl(c);
        ASSERT_NE(bowl, nullptr);
        EXPECT_EQ(bowl->GetInteractName(), "Warna " + std::string(ItemColorName(c)));
        AimAt(BowlPoint(c));
        Frame();
        EXPECT_EQ(crosshair->text(), bowl->GetInteractName()) << "the ray finds this bowl";
    }
}

TEST_F(ItemSourcesTest, EachAskMakesANewItemPaintedInTheSourceColour) {
    Frame();
    ItemCollectedColor* bowl = Bowl(ItemColor::Ungu);
    // All ten items stay alive during the loop, so ten different addresses prove ten separate
    // objects.
    std::set<GameObject*> made;
    for (int i = 0; i < 10; ++i) {
        GameObject* item = bowl->GetObjectCollected();
        ASSERT_NE(item, nullptr);
        made.insert(item);
        auto* color = item->GetComponent<ItemGrabColor>();
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->itemColor, ItemColor::Ungu);
        // The item uses the shared colour material itself, not a copy.
        EXPECT_EQ(color->mesh->sharedMaterial(), ColorMaterial(ItemColor::Ungu));
        EXPECT_EQ(item->transform().parent(), nullptr);
    }
    EXPECT_EQ(made.size(), 10u);
    // One sound per request, even though no player is involved: the bowl itself plays it.
    EXPECT_EQ(OneShots(), Names(10, "Interact"));
}

TEST_F(ItemSourcesTest, PaintingAColourItemKeepsItsLaterMaterialSlots) {
    auto& renderer = world.CreateObject("Cup").AddComponent<engine::MeshRenderer>();
    auto rim = std::make_shared<engine::Material>("Rim");
    // Two slots with different materials, so that replacing the whole list would be noticed; only
    // slot 0 may change to the colour.
    renderer.sharedMaterials = {std::make_shared<engine::Material>("Old"), rim};
    auto& item = renderer.gameObject().AddComponent<ItemGrabColor>();
    item.mesh = renderer;
    item.SetColor(ItemColor::Biru);
    EXPECT_EQ(item.itemColor, ItemColor::Biru);
    ASSERT_EQ(renderer.sharedMaterials.size(), 2u);
    EXPECT_EQ(renderer.sharedMaterials[0], ColorMaterial(ItemColor::Biru));
    EXPECT_EQ(renderer.sharedMaterials[1], rim);
}

TEST_F(ItemSourcesTest, ABowlGivesAColourItemOnlyToAnEmptyHand) {
    TakeColor(ItemColor::Merah);
    GameObject* first = Held();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<ItemGrabColor>()->itemColor, ItemColor::Merah);
    EXPECT_EQ(OneShots(), Names{"Interact"});
    EXPECT_EQ(CountColorItems(), 1u);

    // The hand is still full with the Merah item, so this press at another bowl must change
    // nothing.
    TakeColor(ItemColor::Biru);
    EXPECT_EQ(Held(), first) << "the hand keeps its item";
    EXPECT_EQ(OneShots(), Names{"Interact"}) << "the bowl is not asked: no sound";
    EXPECT_EQ(CountColorItems(), 1u) << "and no new item";
}

TEST_F(ItemSourcesTest, TheCrateHandsOutItsVeryBoxOnceWithoutASound) {
    ItemCollected* crate = Crate();
    ASSERT_NE(crate, nullptr);
    GameObject* box = crate->GetObjectCollected();
    ASSERT_NE(box, nullptr);
    // Asking does not use the box up, so the calls made here leave it available for the press
    // below.
    EXPECT_EQ(crate->GetObjectCollected(), box) << "the same object every time";

    AimAt(items_testing::kCratePoint);
    Frame();
    EXPECT_EQ(crosshair->text(), crate->GetInteractName());
    PressAndSettle();
    EXPECT_EQ(Held(), box);
    EXPECT_TRUE(OneShots().empty());

    // Used up in the bin, the crate has nothing left to give.
    AimAt(items_testing::kTrashPoint);
    // The bin has to empty the hand before the crate is tried again; a full hand would refuse the
    // last press for another reason and prove nothing.
    PressAndSettle();
    ASSERT_EQ(Held(), nullptr);
    // The box was the crate's only object and is now destroyed, so the answer is null and the
    // press that follows leaves the hand empty.
    EXPECT_EQ(crate->GetObjectCollected(), nullptr);
    AimAt(items_testing::kCratePoint);
    PressAndSettle();
    EXPECT_EQ(Held(), nullptr);
}

}  // namespace
