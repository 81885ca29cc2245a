// Physical items (named after their object, physics switch, fixed-strength throw) and the
// trash bin, used with and without an item in the hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Physics.hpp"
#include "game/items/ItemInteract.hpp"
#include "game/items/StationsTestWorld.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using items_testing::kTrashPoint;
using Names = std::vector<std::string>;

// Tests physical items alone and the trash bin in the player's hands. Item builds a loose box with
// a body and a collider, which the name, throw and physics tests call directly; the bin tests
// instead aim and press as the player does. The bin answers a press with its own reaction whether
// or not something is held, and with a held item it also destroys that item and empties the hand.
class ItemInteractTest : public items_testing::StationsTestWorld {
protected:
    // A loose physical item floating out of everyone's way.
    ItemInteract& Item(const std::string& name, float mass = 1) {
        ItemInteract* item = nullptr;
        world.Build([&] {
            GameObject& go = world.CreateObject(name);
            go.transform().setPosition({0, 20, 20});
            go.AddComponent<engine::BoxCollider>();
            auto& body = go.AddComponent<engine::Rigidbody>();
            body.setMass(mass);
            // Without gravity the only velocity a body gains in the throw tests comes from the
            // throw itself, so it can be compared exactly after some frames.
            body.setUseGravity(false);
            item = &go.AddComponent<ItemInteract>();
        });
        return *item;
    }
};

// An object name and the label it must give. Expected labels are what is left after removing the
// clone marks and then the outer spaces.
struct NameCase {
    const char* objectName;
    const char* label;
};

class ItemInteractNames : public ItemInteractTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ItemInteractNames, TheLabelIsTheObjectNameWithoutCloneAndTrimmed) {
    EXPECT_EQ(Item(GetParam().objectName).GetInteractName(), GetParam().label);
}

// The mark is removed wherever it stands and however often, so Bo(Clone)x gives Box, but only in
// this exact spelling: box(clone) stays as it is. Trimming comes after the removal, because in
// "Box (Clone) " a space is left before the mark. It also covers wide and no-break spaces, while
// the space inside Gelas Plastik is kept. A name that is only the mark gives an empty label.
INSTANTIATE_TEST_SUITE_P(Names, ItemInteractNames,
                         ::testing::Values(NameCase{"Box(Clone)", "Box"},
                                           NameCase{"Box(Clone)(Clone)", "Box"},
                                           NameCase{"  Box (Clone) ", "Box"}, NameCase{"Bo(Clone)x", "Box"},
                                           NameCase{"box(clone)", "box(clone)"}, NameCase{"(Clone)", ""},
                                           NameCase{"\u00A0Box(Clone)\u2003", "Box"},
                                           NameCase{"\u3000Gelas Plastik(Clone)\u3000", "Gelas Plastik"}));

// The expected velocity is the direction scaled to length 4 and divided by the mass, or zero when
// the direction is too short to have one.
struct ThrowCase {
    const char* name;
    Vector3 direction;
    float mass;
    Vector3 velocity;
};

class ItemInteractThrow : public ItemInteractTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ItemInteractThrow, TheImpulseHasMagnitudeFourAlongTheDirection) {
    const ThrowCase& c = GetParam();
    ItemInteract& item = Item("Box", c.mass);
    item.Throw(c.direction);
    // An impulse shows in the velocity once physics has stepped, so frames are run before reading
    // it.
    Frames(2);
    Vector3 v = item.GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
}

// Slanted has length 5, so 3 and 4 become 3 / 5 * 4 = 2.4 and 4 / 5 * 4 = 3.2. Long and Short both
// end at speed 4, which shows that the length of the direction does not matter. Mass 2 halves the
// speed to 2. A length of 0.00001 is treated like zero and leaves the body at rest.
INSTANTIATE_TEST_SUITE_P(Directions, ItemInteractThrow,
                         ::testing::Values(ThrowCase{"Long", {0, 0, 10}, 1, {0, 0, 4}},
                                           ThrowCase{"Slanted", {3, 0, 4}, 1, {2.4f, 0, 3.2f}},
                                           ThrowCase{"Short", {0, 0.5f, 0}, 1, {0, 4, 0}},
                                           ThrowCase{"HeavierGoesSlower", {0, 0, 1}, 2, {0, 0, 2}},
                                           ThrowCase{"TinyIsNoThrow", {0, 0, 0.00001f}, 1, {0, 0, 0}},
                                           ThrowCase{"ZeroIsNoThrow", {0, 0, 0}, 1, {0, 0, 0}}),
                         [](const auto& test) { return test.param.name; });

TEST_F(ItemInteractTest, SetupPhysicsSwitchesTheBodyAndTheColliderTogether) {
    ItemInteract& item = Item("Box");
    auto* body = item.GetComponent<engine::Rigidbody>();
    auto* collider = item.GetComponent<engine::BoxCollider>();
    // Switched off, the body no longer reacts to forces and the collider stops taking part; both
    // must change together, so each direction checks the two.
    item.SetupPhysics(false);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(collider->enabled());
    item.SetupPhysics(true);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(collider->enabled());
}

TEST_F(ItemInteractTest, InteractPlaysClaimAndRaisesTheEvent) {
    ItemInteract& item = Item("Box");
    int raised = 0;
    item.onClick.AddListener([&] { ++raised; });
    item.Interact();
    EXPECT_EQ(OneShots(), Names{"Claim"});
    EXPECT_EQ(raised, 1);
}

TEST_F(ItemInteractTest, TheBinWithAnEmptyHandRunsItsOwnReaction) {
    int raised = 0;
    trash->onClick.AddListener([&] { ++raised; });
    AimAt(kTrashPoint);
    Frame();
    EXPECT_EQ(crosshair->text(), "Tempat Sampah");
    ASSERT_FALSE(trash->effectAsep->activeSelf());
    // Only the change in this count matters, so the value before the press is kept for comparison.
    int animBefore = AnimHandLines();
    PressAndSettle();
    // Order matters: Claim comes from the general item reaction and Interact follows it, the same
    // pair as when an item is thrown away.
    EXPECT_EQ(OneShots(), (Names{"Claim", "Interact"}));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(trash->effectAsep->activeSelf());
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(AnimHandLines(), animBefore) << "nothing was consumed";
    Frames(90);
    EXPECT_FALSE(trash->effectAsep->activeSelf()) << "the dust settles by itself";
}

TEST_F(ItemInteractTest, TheBinDestroysTheHeldItem) {
    TakeColor(ItemColor::Pink);
    engine::Ref<GameObject> item(Held());
    ASSERT_TRUE(item);
    // Drops the bowl's sound, so that only the bin's two sounds remain to be compared.
    audio->ClearRecord();
    AimAt(kTrashPoint);
    PressAndSettle();
    EXPECT_FALSE(item);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(handModel->activeSelf());
    EXPECT_EQ(OneShots(), (Names{"Claim", "Interact"}));
    // Using up a held item adds a hand animation line, unlike the press with an empty hand.
    EXPECT_EQ(AnimHandLines(), 1);
}

}  // namespace
