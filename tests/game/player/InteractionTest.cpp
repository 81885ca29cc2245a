// The aim and the interact press, the way a player meets them: turn the view onto a station,
// read the crosshair label, press E.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Text.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/items/EsGabusObject.hpp"
#include "game/items/ItemInteract.hpp"
#include "game/items/StationsTestWorld.hpp"
#include "game/player/IInteractable.hpp"
#include "game/player/PlayerController.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using items_testing::BowlPoint;
using items_testing::kCratePoint;
using items_testing::kHelperPoint;
using items_testing::kMouldPoint;
using items_testing::kTrashPoint;
using Names = std::vector<std::string>;

// A customer the ray can aim at. Customers become aimable characters of their own accord;
// until then the test lends one the character interface.
template <class Base>
class AimableCustomer : public Base, public IInteractableNPC {
public:
    // These overrides matter only while NpcCustomer does not itself derive from IInteractableNPC.
    // Once it does, TestCustomer is plain NpcCustomer, and this template, merely named in the
    // alias, is not instantiated.
    void Interact() override {}
    std::string GetName() override { return "Pembeli"; }
};
using TestCustomer = std::conditional_t<std::is_base_of_v<IInteractableNPC, NpcCustomer>, NpcCustomer,
                                        AimableCustomer<NpcCustomer>>;

// On the axis of the capsule built in Customer(), which spans heights 0 to 1.7 at z -0.9. Move the
// two together.
constexpr Vector3 kCustomerPoint{0, 1.3f, -0.9f};

class InteractionTest : public items_testing::StationsTestWorld {
protected:
    // A customer standing in front of the counter in the middle queue slot.
    NpcCustomer& Customer(std::vector<ItemColor> order) {
        NpcCustomer* customer = nullptr;
        world.Build([&] {
            GameObject& go = world.CreateObject("Customer");
            go.transform().setPosition({0, 0, -0.9f});
            go.layer = kInteractableLayer;
            auto& capsule = go.AddComponent<engine::CapsuleCollider>();
            capsule.center = {0, 0.85f, 0};
            capsule.radius = 0.3f;
            capsule.height = 1.7f;
            customer = &go.AddComponent<TestCustomer>();
        });
        // The order decides whether a served es gabus counts as right, and the payment is the
        // exact sum the tests look for in playerMoney.
        customer->listColorEs = std::move(order);
        customer->npcPayment = 1003;
        return *customer;
    }
    std::string CustomerName(NpcCustomer& customer) {
        // A cross-cast, since NpcCustomer need not be related to the interface at compile time. It
        // throws std::bad_cast if the object is not an IInteractableNPC.
        return dynamic_cast<IInteractableNPC&>(customer).GetName();
    }
    // Presses E at frame 0 and again `frames` frames later (each frame `delta` long) at the
    // bin, with empty hands; returns how many of the two were accepted.
    int TwoPressesAtTheBin(int frames, double delta) {
        AimAt(kTrashPoint);
        // One frame on the target first, then the record is cleared, so that only sounds from the
        // two presses are counted.
        Frames(1, delta);
        audio->ClearRecord();
        Keys().SetKey("e", true);
        Frames(1, delta);
        Keys().SetKey("e", false);
        // The frame of the first press is itself part of the gap, hence one less here. With 16
        // frames of 1/64 s, 1 + 15 frames pass and the second press comes 0.25 s after the first.
        Frames(frames - 1, delta);
        Keys().SetKey("e", true);
        Frames(1, delta);
        Keys().SetKey("e", false);
        Frames(1, delta);
        int claims = 0;
        // An accepted press at the bin plays both "Claim" and "Interact"; counting one of the
        // names gives one per press.
        for (const auto& name : OneShots()) claims += name == "Claim" ? 1 : 0;
        return claims;
    }
};

TEST_F(InteractionTest, AimingAtNothingClearsTheTargetsAndTheLabel) {
    AimAt(kMouldPoint);
    Frame();
    // Makes sure there is a label to clear, or the empty text below would prove nothing.
    ASSERT_EQ(crosshair->text(), "Siapkan Bahan");
    AimAway();
    Frame();
    EXPECT_EQ(crosshair->text(), "");
    EXPECT_EQ(interaction->aimedItem(), nullptr);
    EXPECT_EQ(interaction->aimedNpc(), nullptr);
    PressAndSettle();
    EXPECT_TRUE(OneShots().empty());
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(mould->currentEsGabus.get(), nullptr);
}

TEST_F(InteractionTest, TheRayReachesTwoUnits) {
    // The mould's front face is 1.73 ahead of the first eye position and 2.13 of the second.
    const struct {
        float eyeZ;
        const char* label;
    } steps[] = {{-3.6f, "Siapkan Bahan"}, {-4.0f, ""}};
    for (const auto& step : steps) {
        Vector3 eye{0, 1.6f, step.eyeZ};
        camera->transform().setPosition(eye);
        // Turned anew for each eye position, so both rays head for the same point and only the
        // distance differs: 1.73 is within the reach of 2, 2.13 is not.
        camera->transform().setRotation(engine::Quaternion::LookRotation(kMouldPoint - eye));
        Frame();
        EXPECT_EQ(crosshair->text(), step.label) << "eye at z " << step.eyeZ;
    }
}

TEST_F(InteractionTest, TheMouldIsNamedOnlyWhileTheDotIsOnTheTrayItself) {
    // The tray's rim tops out 0.09 above the counter at 1.0.
    const struct {
        Vector3 point;
        const char* label;
    } steps[] = {{{0, 1.08f, -1.86f}, "Siapkan Bahan"},  // the near rim
                 {{0, 1.02f, -1.6f}, "Siapkan Bahan"},   // the far side inside
                 {{0, 1.2f, -1.7f}, ""},                 // above the middle of the tray
                 {{0, 1.12f, -1.5f}, ""},                // just over the far rim
                 {{0.25f, 1.05f, -1.7f}, ""}};           // beside it on the counter
    // The first point lies 0.01 below the rim's top at 1.09 and is named; the fourth lies 0.03
    // above it and is not. A collider noticeably larger than the tray would fail the last three
    // steps.
    for (const auto& step : steps) {
        AimAt(step.point);
        Frame();
        EXPECT_EQ(crosshair->text(), step.label)
            << "aimed at " << step.point.x << ", " << step.point.y << ", " << step.point.z;
    }
}

TEST_F(InteractionTest, TheLabelFollowsTheAimFromItemToItemInTheSameFrame) {
    const struct {
        Vector3 point;
        const char* label;
    } steps[] = {{kMouldPoint, "Siapkan Bahan"},
                 {BowlPoint(ItemColor::Hijau), "Warna Hijau"},
                 {kMouldPoint, "Siapkan Bahan"},
                 {kTrashPoint, "Tempat Sampah"},
                 {BowlPoint(ItemColor::Pink), "Warna Pink"},
                 {kCratePoint, "Peti Kotak"},
                 {kHelperPoint, "Pak Kurir"}};
    // A single frame separates each new aim from its check, and the aim never rests on nothing in
    // between. The mould comes up twice to cover returning to an earlier target.
    for (const auto& step : steps) {
        AimAt(step.point);
        Frame();
        EXPECT_EQ(crosshair->text(), step.label);
    }
}

TEST_F(InteractionTest, TheLabelIsWrittenOnlyWhenTheTargetChanges) {
    AimAt(kMouldPoint);
    Frame();
    // A marker the game would never write: it survives exactly as long as the label is not written
    // again.
    crosshair->setText("tampered");
    Frames(3);
    EXPECT_EQ(crosshair->text(), "tampered") << "the same target is not relabelled";
    PressAndSettle();
    ASSERT_NE(mould->currentEsGabus.get(), nullptr);
    EXPECT_EQ(crosshair->text(), "tampered") << "not even when its label would now read differently";
    // Leaving for another target and coming back makes the mould a new target, so its label is
    // worked out afresh, now with an es gabus in it.
    AimAt(BowlPoint(ItemColor::Merah));
    Frame();
    AimAt(kMouldPoint);
    Frame();
    EXPECT_EQ(crosshair->text(), "Es Gabus");
}

struct CooldownCase {
    const char* name;
    int frames;    // between the two presses
    double delta;  // length of each frame
    // How many of the two presses take effect: 1 when the second falls within the cooldown,
    // otherwise 2.
    int accepted;
};

class InteractionCooldown : public InteractionTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(InteractionCooldown, ASecondPressWithinAQuarterSecondIsLost) {
    EXPECT_EQ(TwoPressesAtTheBin(GetParam().frames, GetParam().delta), GetParam().accepted);
}

// The cases around the limit use 1/64 s because it is exact in binary, so summing frames adds no
// rounding error: 15 frames give 0.234375 s and the press is lost, 16 give exactly 0.25 s and it
// is accepted. The limit itself therefore counts as elapsed.
INSTANTIATE_TEST_SUITE_P(Gaps, InteractionCooldown,
                         ::testing::Values(CooldownCase{"TwoFrames", 2, 1.0 / 64, 1},
                                           CooldownCase{"TenthOfASecond", 6, 1.0 / 60, 1},
                                           CooldownCase{"OneFrameShort", 15, 1.0 / 64, 1},
                                           CooldownCase{"ExactlyAQuarter", 16, 1.0 / 64, 2},
                                           CooldownCase{"Later", 40, 1.0 / 64, 2}),
                         [](const auto& test) { return test.param.name; });

TEST_F(InteractionTest, APressOnNothingStillRestartsTheCooldown) {
    AimAway();
    Frame();
    Press();  // acts on nothing
    AimAt(kTrashPoint);
    Frame();
    Press();
    EXPECT_TRUE(OneShots().empty()) << "lost to the cooldown of the press on nothing";
    // The lost press did not act, so after this wait a single further press must produce the bin's
    // two sounds.
    Frames(items_testing::kCooldownFrames);
    Press();
    EXPECT_EQ(OneShots(), (Names{"Claim", "Interact"}));
}

TEST_F(InteractionTest, WithoutControlNothingIsAimedOrPressedAndTheCooldownWaits) {
    AimAt(kTrashPoint);
    Press();  // accepted: the cooldown starts
    audio->ClearRecord();
    PlayerController::Instance->SetPlayerCanControl(false);
    AimAt(kMouldPoint);
    // The cooldown left by the first press is frozen through these frames, not run down, which is
    // why the press right after control returns is still lost.
    Frames(30);
    EXPECT_EQ(crosshair->text(), "Tempat Sampah") << "the label is not updated";
    Press();
    EXPECT_TRUE(OneShots().empty()) << "presses have no effect";
    PlayerController::Instance->SetPlayerCanControl(true);
    Press();
    // Aiming does not depend on the cooldown: the label catches up in the same step in which the
    // press is refused.
    EXPECT_EQ(crosshair->text(), "Siapkan Bahan");
    EXPECT_TRUE(OneShots().empty()) << "the cooldown did not run while control was off";
    Frames(items_testing::kCooldownFrames);
    Press();
    // The empty mould used with empty hands plays "Interact" alone, without the bin's "Claim".
    EXPECT_EQ(OneShots(), Names{"Interact"});
}

TEST_F(InteractionTest, AnItemTaggedItemWithoutAMouldDoesNothing) {
    world.Build([&] {
        GameObject& crateLid = world.CreateObject("Tutup");
        crateLid.tag = "Item";
        crateLid.layer = kInteractableLayer;
        crateLid.transform().setPosition({0, 1.6f, -1.2f});
        crateLid.AddComponent<engine::BoxCollider>().size = {0.3f, 0.3f, 0.1f};
        crateLid.AddComponent<ItemInteract>();
    });
    // Something is held on purpose, so that a press that wrongly took, dropped or replaced it
    // would show in Held(). The sounds of fetching it are cleared below.
    TakeColor(ItemColor::Biru);
    GameObject* item = Held();
    audio->ClearRecord();
    AimAt({0, 1.6f, -1.2f});
    Frame();
    // For this item the label is the name of its object.
    EXPECT_EQ(crosshair->text(), "Tutup");
    PressAndSettle();
    EXPECT_EQ(Held(), item);
    EXPECT_TRUE(OneShots().empty());
}

TEST_F(InteractionTest, TheHelperGetsTheHeldItemAndTheHandAnimatesWhateverItDoes) {
    TakeColor(ItemColor::Merah);
    GameObject* item = Held();
    AimAt(kHelperPoint);
    Frame();
    // Fetching the colour may already have animated the hand, so only the difference made by this
    // press is compared.
    int before = AnimHandLines();
    PressAndSettle();
    EXPECT_EQ(Held(), item) << "not the wanted box";
    EXPECT_EQ(toastText->text(), "Kirimkan 1x Kotak");
    EXPECT_EQ(AnimHandLines() - before, 1);
}

TEST_F(InteractionTest, ACustomerIsNamedOrOfferedTheEsGabusAsTheAimReachesIt) {
    NpcCustomer& customer = Customer({ItemColor::Merah});
    // The hands hold no es gabus yet, so the customer's own name is expected.
    AimAt(kCustomerPoint);
    Frame();
    EXPECT_EQ(crosshair->text(), CustomerName(customer));

    // Take a one-colour es gabus out of the mould, then look at the customer again.
    TakeColor(ItemColor::Merah);
    // Both uses are needed before the hand holds an EsGabusObject in place of the colour.
    UseMould();
    UseMould();
    ASSERT_NE(Held(), nullptr);
    ASSERT_NE(Held()->GetComponent<EsGabusObject>(), nullptr);
    // Fetching from the other stations took the aim off the customer, so this is a change of
    // target and the label is chosen again, this time with an es gabus in hand.
    AimAt(kCustomerPoint);
    Frame();
    EXPECT_EQ(crosshair->text(), "Berikan Es Gabus");
    // A Ref turns false once its object is destroyed, whereas a raw pointer kept across the press
    // would dangle.
    engine::Ref<GameObject> es(Held());

    PressAndSettle();
    EXPECT_FALSE(es) << "the served es gabus is gone";
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Pesenan True"));
    EXPECT_EQ(game->playerMoney, 1003);
    EXPECT_EQ(customer.npcState, NpcState::Quit);
    EXPECT_EQ(crosshair->text(), "Berikan Es Gabus") << "kept while the aim stays on the customer";
}

TEST_F(InteractionTest, AWrongEsGabusIsServedAndDestroyedAllTheSame) {
    // Two colours are ordered but the es gabus below is made from one, so the order does not
    // match: it is used up and nothing is paid.
    Customer({ItemColor::Merah, ItemColor::Biru});
    TakeColor(ItemColor::Merah);
    UseMould();
    UseMould();
    engine::Ref<GameObject> es(Held());
    AimAt(kCustomerPoint);
    PressAndSettle();
    EXPECT_FALSE(es);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Pesenan False"));
    EXPECT_EQ(game->playerMoney, 0);
}

TEST_F(InteractionTest, ServingAColourItemDoesNothing) {
    NpcCustomer& customer = Customer({ItemColor::Merah});
    TakeColor(ItemColor::Merah);
    GameObject* item = Held();
    AimAt(kCustomerPoint);
    Frame();
    // The offer label is for an es gabus only; with a plain colour in hand the name stays.
    EXPECT_EQ(crosshair->text(), CustomerName(customer));
    PressAndSettle();
    EXPECT_EQ(Held(), item);
    EXPECT_EQ(customer.npcState, NpcState::Order);
    // Searches for the word alone, which rules out both results, "Pesenan True" and "Pesenan
    // False".
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Pesenan"));
}

}  // namespace
