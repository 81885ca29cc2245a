// The mould, used the way the player uses it: aim at it and press E, with an empty hand or
// with a colour item or an es gabus in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "game/items/EsGabusObject.hpp"
#include "game/items/ItemGrabColor.hpp"
#include "game/items/StationsTestWorld.hpp"

namespace {

using engine::GameObject;
using items_testing::kMouldPoint;
using Colors = std::vector<ItemColor>;
using Names = std::vector<std::string>;

// Drives the mould through the player's aim and key press and follows one es gabus from being set
// out, through the colours added to it, to being taken into the hand. What a press does depends on
// two things: whether the mould holds an es gabus and what the hand holds. The tests therefore
// build that state first, then press once and check the mould, the hand, the sounds and the steam
// together. The crosshair label changes only when the aim moves onto the mould, so tests that read
// a new label look away and back first.
class CetakanEsGabusTest : public items_testing::StationsTestWorld {
protected:
    GameObject& Steam() const { return *mould->effectAsep; }
    EsGabusObject* InMould() const { return mould->currentEsGabus.get(); }
    // Builds an es gabus of `colors` in the mould by taking each colour from its bowl.
    void Pour(const Colors& colors) {
        for (ItemColor c : colors) {
            // Each colour needs a single press at the mould: the first one finds it empty and sets
            // out an es gabus that already holds the colour, and the later ones add to it.
            TakeColor(c);
            UseMould();
        }
    }
};

TEST_F(CetakanEsGabusTest, AnEmptyHandSetsOutAnEsGabusThenTakesItOut) {
    AimAt(kMouldPoint);
    Frame();
    EXPECT_EQ(crosshair->text(), "Siapkan Bahan");
    EXPECT_FALSE(Steam().activeSelf());

    PressAndSettle();
    EXPECT_EQ(OneShots(), Names{"Interact"});
    EsGabusObject* es = InMould();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->gameObject().name, "EsGabus(Clone)");
    EXPECT_TRUE(es->listColor.empty());
    // Model 0 is shown even with no colour added, so an uncoloured es gabus is still visible.
    EXPECT_TRUE(es->layerEs[0]->gameObject().activeSelf());
    EXPECT_EQ(es->transform().position(), mould->posCetakan->position());
    // The es gabus lies at the mould's point by position only, with no parent there.
    EXPECT_EQ(es->transform().parent(), nullptr);
    EXPECT_TRUE(Steam().activeSelf());
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(crosshair->text(), "Siapkan Bahan")
        << "the aim stayed on the mould: the label is not refreshed";

    PressAndSettle();
    EXPECT_EQ(OneShots(), (Names{"Interact", "Interact"}));
    EXPECT_EQ(Held(), &es->gameObject()) << "the colourless es gabus goes into the hand";
    EXPECT_EQ(InMould(), nullptr);
    // The hand model is hidden while something is held and comes back when the hand is empty.
    EXPECT_FALSE(handModel->activeSelf());
}

TEST_F(CetakanEsGabusTest, TheLabelTellsEmptyBuildingAndFull) {
    EXPECT_EQ(mould->GetInteractName(), "Siapkan Bahan");
    mould->SetEsTemplate();
    EXPECT_EQ(mould->GetInteractName(), "Es Gabus");
    // The same colour four times still counts as four, so only the fifth, added below, fills it
    // and changes the label.
    for (int i = 0; i < 4; ++i) InMould()->AddColor(ItemColor::Merah);
    EXPECT_EQ(mould->GetInteractName(), "Es Gabus") << "four colours";
    InMould()->AddColor(ItemColor::Biru);
    EXPECT_EQ(mould->GetInteractName(), "Warna Sudah Penuh");
}

TEST_F(CetakanEsGabusTest, AColourItemAtAnEmptyMouldSetsOutAnEsGabusAlreadyHoldingIt) {
    TakeColor(ItemColor::Hijau);
    // The reference turns false once the object is destroyed, so it can be tested after the press
    // without touching a dead object.
    engine::Ref<GameObject> item(Held());
    ASSERT_TRUE(item);
    // Taking the colour from its bowl has already played a sound; without clearing the record the
    // check below would count that one too.
    audio->ClearRecord();
    UseMould();
    ASSERT_NE(InMould(), nullptr);
    EXPECT_EQ(InMould()->listColor, Colors{ItemColor::Hijau});
    EXPECT_EQ(OneShots(), Names{"Interact"}) << "one sound per accepted press at the mould";
    EXPECT_FALSE(item) << "the colour item is used up";
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(handModel->activeSelf());
}

TEST_F(CetakanEsGabusTest, ThreeColoursPouredInOrderShowAsThreeStripesInThatOrder) {
    const Colors colors = {ItemColor::Merah, ItemColor::Biru, ItemColor::Kuning};
    Pour(colors);
    EsGabusObject* es = InMould();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->listColor, colors);
    // The model index is one less than the number of colours: three colours show model 2 and hide
    // the other four.
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(es->layerEs[k]->gameObject().activeSelf(), k == 2) << "model " << k;
    const auto& stripes = es->layerEs[2]->listMeshEs;
    for (size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(stripes[i]->sharedMaterial(), ColorMaterial(colors[i]));

    AimAway();
    Frame();
    AimAt(kMouldPoint);
    Frame();
    EXPECT_EQ(crosshair->text(), "Es Gabus");
    PressAndSettle();
    ASSERT_EQ(Held(), &es->gameObject());
    EXPECT_EQ(es->listColor, colors) << "taking it out changes nothing";
}

TEST_F(CetakanEsGabusTest, AColourIntoAFullEsGabusIsUsedUpAndAddsNothing) {
    const Colors five = {ItemColor::Merah, ItemColor::Hijau, ItemColor::Biru, ItemColor::Kuning,
                         ItemColor::Ungu};
    Pour(five);
    ASSERT_EQ(InMould()->listColor, five);
    // The steam from pouring must be gone first, otherwise seeing it active after the sixth colour
    // would not prove that this press started it.
    Frames(120);  // the steam has blown over
    ASSERT_FALSE(Steam().activeSelf());

    // Pink is not among the five, so it would show up in the list if it were added or replaced
    // another colour.
    TakeColor(ItemColor::Pink);
    engine::Ref<GameObject> item(Held());
    UseMould();
    EXPECT_EQ(InMould()->listColor, five);
    EXPECT_EQ(InMould()->listmaterialEs.size(), 5u);
    EXPECT_TRUE(Steam().activeSelf());
    EXPECT_FALSE(item);
    EXPECT_EQ(Held(), nullptr);
    AimAway();
    Frame();
    AimAt(kMouldPoint);
    Frame();
    EXPECT_EQ(crosshair->text(), "Warna Sudah Penuh");
}

TEST_F(CetakanEsGabusTest, AFinishedEsGabusAtAnEmptyMouldIsDestroyedAndAFreshOneSetOut) {
    Pour({ItemColor::Ungu});
    UseMould();  // take it out
    engine::Ref<GameObject> finished(Held());
    ASSERT_TRUE(finished);
    ASSERT_EQ(InMould(), nullptr);

    // The hand now holds a coloured es gabus and the mould is empty. The press must destroy the
    // held one and not pass its Ungu on to the new one.
    UseMould();
    EXPECT_FALSE(finished);
    EXPECT_EQ(Held(), nullptr);
    ASSERT_NE(InMould(), nullptr);
    EXPECT_NE(&InMould()->gameObject(), finished.get());
    EXPECT_TRUE(InMould()->listColor.empty()) << "an es gabus is no colour item";
}

TEST_F(CetakanEsGabusTest, TheSteamBlowsOverAndHidesItself) {
    mould->SetEsTemplate();
    ASSERT_TRUE(Steam().activeSelf());
    Frames(30);
    EXPECT_TRUE(Steam().activeSelf()) << "still puffing";
    // Together with the 30 frames before, the steam has had 120 frames, the same wait the
    // full-mould test uses.
    Frames(90);
    EXPECT_FALSE(Steam().activeSelf());
}

}  // namespace
