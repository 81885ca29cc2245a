/*
 * Casts rays through small worlds built for each test and checks which collider is reported, at
 * what distance, and what hides a collider from a ray. Tests about layers, triggers and switching
 * off go through the fixture's Forward, which reduces a query to one pointer, while tests about
 * geometry call Physics::Raycast and read the hit record. Two parameterised suites run tables of
 * shapes and trigger settings through a single test body each. The queries name no world, so they
 * depend on the fixture's world being the one that is searched.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsScene.hpp"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::LayerMask;
using engine::Physics;
using engine::Quaternion;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;
using physics_testing::AddBox;

// Slack for distances, points and normals worked out in floats; the shape table allows twice as
// much.
constexpr float kNear = 1e-3f;

class RaycastTest : public engine_testing::EngineTestWorld {
protected:
    // The collider a ray from the origin along +z hits within 20 units, or none.
    Collider* Forward(int mask = Physics::kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        // A miss becomes nullptr here, so callers never read a record that the query did not fill.
        // The range of 20 reaches past the boxes at z = 3 and z = 9 that the callers set up.
        if (!Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20, mask, triggers)) return nullptr;
        return hit.collider;
    }
};

TEST_F(RaycastTest, ReportsTheNearestOfSeveralBoxes) {
    // The nearest box is added neither first nor last, so an answer taken from insertion order
    // would fail. "Aside" is closer in z, but it spans x from 2.5 to 3.5 and the ray runs along x
    // = 0.
    BoxCollider& far = AddBox(world, "Far", {0, 0, 9});
    BoxCollider& near = AddBox(world, "Near", {0, 0, 3});
    AddBox(world, "Middle", {0, 0, 6});
    AddBox(world, "Aside", {3, 0, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_EQ(hit.transform(), &near.transform());
    // The unit box centred at z = 3 has its front face at 3 - 0.5 = 2.5, and the normal points
    // back towards the ray's origin.
    EXPECT_NEAR(hit.distance, 2.5f, kNear);
    EXPECT_NEAR(hit.point.z, 2.5f, kNear);
    EXPECT_NEAR(hit.point.x, 0.0f, kNear);
    EXPECT_NEAR(hit.normal.z, -1.0f, kNear);

    // From the far side, along a direction that is not of unit length.
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -7}, hit, 20));
    // Distance is in world units whatever the direction's length: from 20 to the face at 9.5 is
    // 10.5. Counted in multiples of the vector of length 7 it would be 1.5.
    EXPECT_EQ(hit.collider, &far);
    EXPECT_NEAR(hit.distance, 10.5f, kNear);
    EXPECT_NEAR(hit.normal.z, 1.0f, kNear);
}

// One row of the shape table: after build has run, a ray from origin along direction must meet the
// surface at distance. The name becomes the test's suffix, so GoogleTest needs it to be unique and
// made of letters, digits or underscores.
struct ShapeCase {
    std::string name;
    std::function<void(engine::World&)> build;  // puts one collider somewhere in front of the ray
    Vector3 origin;
    Vector3 direction;
    float distance;
};

class RaycastShape : public RaycastTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RaycastShape, HitsTheScaledAndPlacedShape) {
    GetParam().build(world);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(GetParam().origin, GetParam().direction, hit, 50));
    EXPECT_NEAR(hit.distance, GetParam().distance, 2e-3f);
}

// Makes an object without a collider, so that each row adds and adjusts its own. With no parent,
// the local scale is also the world scale.
engine::GameObject& At(engine::World& world, const Vector3& position, const Vector3& scale = Vector3::one()) {
    engine::GameObject& go = world.CreateObject("Shape");
    go.transform().setPosition(position);
    go.transform().setLocalScale(scale);
    return go;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastShape,
    ::testing::Values(ShapeCase{"BoxScaled",
                                [](engine::World& w) {
                                    // Scale 2 turns the half-width of 0.5 into 1, so the face is
                                    // at 5 - 1 = 4.
                                    At(w, {0, 0, 5}, {2, 2, 2}).AddComponent<BoxCollider>();
                                },
                                {},
                                Vector3::forward(),
                                4.0f},
                      ShapeCase{
                          "BoxCentreScaled",
                          [](engine::World& w) {
                              // The centre is in local units and is scaled as well: it lands at 5
                              // - 2 = 3, and the face is 1 nearer, at 2.
                              At(w, {0, 0, 5}, {2, 2, 2}).AddComponent<BoxCollider>().center = {0, 0, -1};
                          },
                          {},
                          Vector3::forward(),
                          2.0f},
                      ShapeCase{"BoxTurned",
                                [](engine::World& w) {
                                    engine::GameObject& go = At(w, {0, 0, 5});
                                    // Turned by 45 degrees, the box shows an edge to the ray, half
                                    // a diagonal from its centre: the square root of 0.5, or
                                    // 0.70711.
                                    go.transform().setRotation(Quaternion::Euler(0, 45, 0));
                                    go.AddComponent<BoxCollider>();
                                },
                                {},
                                Vector3::forward(),
                                5.0f - 0.70711f},
                      ShapeCase{"BoxUnderScaledParent",
                                [](engine::World& w) {
                                    // The parent's scale acts on both the child's offset and its
                                    // size: the centre goes to 2.5 * 2 = 5 and the half-width to
                                    // 1, which gives 4.
                                    engine::GameObject& parent = At(w, {}, {2, 2, 2});
                                    engine::GameObject& child = w.CreateObject("Child", &parent.transform());
                                    child.transform().setLocalPosition({0, 0, 2.5f});
                                    child.AddComponent<BoxCollider>();
                                },
                                {},
                                Vector3::forward(),
                                4.0f},
                      ShapeCase{"SphereTakesLargestScale",
                                [](engine::World& w) {
                                    // A sphere stays round under uneven scale and takes the
                                    // largest factor: radius 0.5 * 3 = 1.5, hit at 3.5. The scale
                                    // along the ray's own axis would give 4.5.
                                    At(w, {0, 0, 5}, {1, 3, 1}).AddComponent<SphereCollider>();
                                },
                                {},
                                Vector3::forward(),
                                3.5f},
                      ShapeCase{"CapsuleFromTheSide",
                                [](engine::World& w) {
                                    // Height does not widen the capsule, so from the side only the
                                    // radius of 0.5 counts.
                                    At(w, {0, 0, 5}).AddComponent<CapsuleCollider>().height = 4;
                                },
                                {},
                                Vector3::forward(),
                                4.5f},
                      ShapeCase{"CapsuleFromAbove",
                                [](engine::World& w) {
                                    // Height includes the round caps: the top is at y = 4 / 2 = 2,
                                    // which is 8 below the origin at y = 10. Caps added on top of
                                    // the height would give 7.5.
                                    At(w, {0, 0, 5}).AddComponent<CapsuleCollider>().height = 4;
                                },
                                {0, 10, 5},
                                {0, -1, 0},
                                8.0f},
                      ShapeCase{"CapsuleAlongZ",
                                [](engine::World& w) {
                                    auto& capsule = At(w, {0, 0, 5}).AddComponent<CapsuleCollider>();
                                    capsule.height = 4;
                                    // Direction 2 lays the long axis along z, so the near tip is
                                    // at 5 - 2 = 3.
                                    capsule.direction = 2;
                                },
                                {},
                                Vector3::forward(),
                                3.0f}),
    [](const auto& test) { return test.param.name; });

TEST_F(RaycastTest, LayerMasksChooseWhatTheRaySees) {
    // The layer needs its name before GetMask and NameToLayer can find it.
    world.SetLayerName(8, "Shelf");
    BoxCollider& shelf = AddBox(world, "Shelf", {0, 0, 3}, Vector3::one(), 8);
    BoxCollider& wall = AddBox(world, "Wall", {0, 0, 9});

    EXPECT_EQ(Forward(LayerMask::GetMask({"Shelf"})), &shelf);
    // An unknown name adds no bit to the mask and does not spoil the known ones beside it.
    EXPECT_EQ(Forward(LayerMask::GetMask({"NoSuchLayer", "Shelf"})), &shelf);
    EXPECT_EQ(Forward(1 << 0), &wall);
    // With unknown names alone the mask is empty and the ray sees nothing; it does not fall back
    // to the default mask.
    EXPECT_EQ(Forward(LayerMask::GetMask({"NoSuchLayer"})), nullptr);
    EXPECT_EQ(LayerMask::NameToLayer("Shelf"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);

    // The default mask leaves out "Ignore Raycast" (layer 2) only.
    shelf.gameObject().layer = Physics::kIgnoreRaycastLayer;
    // The layer was changed on a collider already in the world, so the query has to use the
    // current layer and not the one it was added with.
    EXPECT_EQ(Forward(), &wall);
    EXPECT_EQ(Forward(Physics::kAllLayers), &shelf);
    // Layer 31 is the top bit of a 32-bit int mask, so the default mask must keep its sign bit
    // set. The mask for "Shelf" now finds nothing, as it follows the layer and not the object's
    // name.
    shelf.gameObject().layer = 31;
    EXPECT_EQ(Forward(), &shelf);
    EXPECT_EQ(Forward(LayerMask::GetMask({"Shelf"})), nullptr);
}

// One row of the trigger table. The trigger stands in front of the solid box, so hitsTrigger =
// false means that the ray goes on to the solid one, not that it misses.
struct TriggerCase {
    std::string name;
    bool globalHitsTriggers;
    QueryTriggerInteraction query;
    bool hitsTrigger;
};

class RaycastTrigger : public RaycastTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(RaycastTrigger, TriggersCountAsTheQueryOrTheGlobalSettingSays) {
    BoxCollider& trigger = AddBox(world, "Trigger", {0, 0, 3});
    trigger.isTrigger = true;
    BoxCollider& solid = AddBox(world, "Solid", {0, 0, 9});
    // Nothing here puts the setting back; each new world is expected to start with it true, which
    // has a test of its own.
    Physics::setQueriesHitTriggers(GetParam().globalHitsTriggers);
    EXPECT_EQ(Forward(Physics::kDefaultRaycastLayers, GetParam().query),
              GetParam().hitsTrigger ? static_cast<Collider*>(&trigger) : &solid);
}

// UseGlobal follows the setting both ways, while Ignore and Collide are each paired with the
// opposite setting to show that the query wins.
INSTANTIATE_TEST_SUITE_P(
    Triggers, RaycastTrigger,
    ::testing::Values(TriggerCase{"ByDefault", true, QueryTriggerInteraction::UseGlobal, true},
                      TriggerCase{"Ignored", true, QueryTriggerInteraction::Ignore, false},
                      TriggerCase{"GlobalOff", false, QueryTriggerInteraction::UseGlobal, false},
                      TriggerCase{"CollideOverridesGlobal", false, QueryTriggerInteraction::Collide, true}),
    [](const auto& test) { return test.param.name; });

// The setting is reached through static calls, so a value left over from an earlier world would
// show up here.
TEST_F(RaycastTest, TheGlobalTriggerSettingStartsTrueInEveryWorld) {
    EXPECT_TRUE(Physics::queriesHitTriggers());
}

TEST_F(RaycastTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    BoxCollider& near = AddBox(world, "Near", {0, 0, 3});
    BoxCollider& far = AddBox(world, "Far", {0, 0, 9});
    ASSERT_EQ(Forward(), &near);

    // Each way of hiding the near box is undone and checked before the next, so every miss has a
    // single cause.
    near.setEnabled(false);
    EXPECT_EQ(Forward(), &far);
    near.setEnabled(true);
    EXPECT_EQ(Forward(), &near);

    near.gameObject().SetActive(false);
    EXPECT_EQ(Forward(), &far);
    near.gameObject().SetActive(true);
    EXPECT_EQ(Forward(), &near);

    // Through an inactive parent as well.
    engine::GameObject& parent = world.CreateObject("Parent");
    // The box's own active flag stays true from here on; only its parent's changes.
    near.transform().SetParent(&parent.transform());
    parent.SetActive(false);
    EXPECT_EQ(Forward(), &far);
    parent.SetActive(true);
    EXPECT_EQ(Forward(), &near);

    world.Destroy(near.gameObject());
    // The query waits for a frame after Destroy, so this test does not settle whether the box can
    // still be hit within the same frame.
    Frames(1);
    EXPECT_EQ(Forward(), &far);
}

TEST_F(RaycastTest, StopsAtTheMaximumDistance) {
    AddBox(world, "Box", {0, 0, 5});  // front face at 4.5
    RaycastHit hit;
    // No real hit has a negative distance, so -1 shows whether a miss wrote to the record.
    hit.distance = -1;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 4.4f));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.distance, -1);  // left as it was
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 4.6f));
    // A range of zero and a direction of zero length both count as a miss, even though the record
    // still holds the hit before them.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 0));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero(), hit, 20));
    // Infinity is a valid range and must not upset the distance that comes back.
    EXPECT_TRUE(
        Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, std::numeric_limits<float>::infinity()));
    EXPECT_NEAR(hit.distance, 4.5f, kNear);
}

TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
    // The box reaches from -1 to 1 around the origin. The ray crosses its far face at z = 1 from
    // within, and that must not count as a hit.
    AddBox(world, "Around", {0, 0, 0}, {2, 2, 2});
    BoxCollider& ahead = AddBox(world, "Ahead", {0, 0, 6});
    EXPECT_EQ(Forward(), &ahead);
}

TEST_F(RaycastTest, SeesCollidersWhereTheGameHasJustPutThem) {
    BoxCollider& box = AddBox(world, "Box", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20));
    // No frame runs between the changes and the queries in this test, so each query must take in
    // the new state itself. Here the face moves to 8 - 0.5 = 7.5.
    box.transform().setPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20));
    EXPECT_NEAR(hit.distance, 7.5f, kNear);
    // A depth of 3 puts the face at 8 - 1.5 = 6.5.
    box.size = {1, 1, 3};
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20));
    EXPECT_NEAR(hit.distance, 6.5f, kNear);
    box.isTrigger = true;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20, Physics::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore))
        << "made a trigger: a ray that passes triggers passes it";
    // Made solid again, so that the last miss can only come from the move to x = 5.
    box.isTrigger = false;
    box.transform().setPosition({5, 0, 8});
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20));
}

TEST_F(RaycastTest, AWalkerMovedALittleEachFrameIsHitOnlyWhereItsShapeIs) {
    // A capsule walking along x: rays along z just beside it, and just above its head, miss it
    // however it was moved; a ray through it hits it at its surface.
    auto& walker = world.CreateObject("Walker").AddComponent<engine::CapsuleCollider>();
    // These sizes make the capsule 0.3 wide on either side of x and span y from 0.9 - 0.8 = 0.1 to
    // 1.7. The rays that must miss, at 0.32 and 1.72, clear it by 0.02.
    walker.radius = 0.3f;
    walker.height = 1.6f;
    walker.center = {0, 0.9f, 0};
    for (int step = 0; step < 40; ++step) {
        // One step is shorter than the 0.02 gap, but a shape lagging by two steps, 0.026, would be
        // struck by the ray on its trailing side.
        const float x = 0.013f * static_cast<float>(step);
        walker.transform().setPosition({x, 0, 5});
        world.Step();
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast({x + 0.32f, 0.9f, 0}, Vector3::forward(), hit, 20)) << step;
        EXPECT_FALSE(Physics::Raycast({x - 0.32f, 0.9f, 0}, Vector3::forward(), hit, 20)) << step;
        EXPECT_FALSE(Physics::Raycast({x, 1.72f, 0}, Vector3::forward(), hit, 20)) << step;
        ASSERT_TRUE(Physics::Raycast({x, 0.9f, 0}, Vector3::forward(), hit, 20)) << step;
        EXPECT_NEAR(hit.distance, 4.7f, kNear) << step;
    }
}

TEST_F(RaycastTest, NamesTheColliderOfABodyThatWasHit) {
    engine::GameObject& go = world.CreateObject("Body");
    go.transform().setPosition({0, 0, 10});
    auto& back = go.AddComponent<BoxCollider>();
    auto& front = go.AddComponent<BoxCollider>();
    // The offsets are local to the body at z = 10: the front box is centred at z = 6 with its face
    // at 5.5, and the top one spans y from 2.5 to 3.5.
    front.center = {0, 0, -4};
    auto& top = go.AddComponent<BoxCollider>();
    top.center = {0, 3, 0};
    go.AddComponent<engine::Rigidbody>().setUseGravity(false);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20));
    EXPECT_EQ(hit.collider, &front);
    EXPECT_NEAR(hit.distance, 5.5f, kNear);
    // From behind, the first face is the back box's at z = 10.5. All three boxes share one object,
    // so only hit.collider tells them apart.
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, hit, 20));
    EXPECT_EQ(hit.collider, &back);
    ASSERT_TRUE(Physics::Raycast({0, 10, 10}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, &top);
    EXPECT_EQ(hit.transform(), &go.transform());
}

// No collider has been added, so the physics service is not installed yet either, and the query
// must still answer with a plain miss.
TEST_F(RaycastTest, AWorldWithoutCollidersHasNothingToHit) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 20));
}

}  // namespace
