// The scene utilities of Helper: camera rays, collider and layer switches, button show/hide.
#include <gtest/gtest.h>

#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Helper.hpp"
#include "game/ShopTestWorld.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

// Builds small object trees in an otherwise empty world, without the shop scene, calls one Helper
// function on them and reads the components back. The functions differ in which objects they
// reach: the collider switch passes over inactive children, while the layer change includes them
// but needs a renderer. The random number test at the end stands apart from the fixture and makes
// its own world.
class HelperSceneUtilitiesTest : public game_testing::ShopTestWorld {
protected:
    GameObject& Box(const char* name, const Vector3& position, int layer, GameObject* parent = nullptr) {
        GameObject& go = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        go.transform().setPosition(position);
        go.layer = layer;
        go.AddComponent<engine::BoxCollider>();
        return go;
    }
};

TEST_F(HelperSceneUtilitiesTest, TheCameraRayHitsWhatIsInFrontWithinTheDistanceAndMask) {
    GameObject& eye = world.CreateObject("Eye");
    auto& camera = eye.AddComponent<engine::Camera>();
    // The box is centred at z 3 and its near face is at 2.5, which is the distance expected from
    // the eye at the origin. A reach of 5 gets there and a reach of 2 does not.
    Box("Target", {0, 0, 3}, 6);
    engine::RaycastHit hit;
    EXPECT_TRUE(Helper::PerformRaycast(camera, hit, 5));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_FALSE(Helper::PerformRaycast(camera, hit, 2)) << "beyond the distance";
    // The mask has one bit per layer: bit 6 admits the box's layer, bit 3 alone does not.
    EXPECT_TRUE(Helper::PerformRaycast(camera, hit, 5, 1 << 6));
    EXPECT_FALSE(Helper::PerformRaycast(camera, hit, 5, 1 << 3)) << "masked out";
    // A quarter turn about the vertical axis points the camera away from the box, which has not
    // moved.
    eye.transform().setRotation(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(Helper::PerformRaycast(camera, hit, 5)) << "the ray follows the camera's forward axis";
}

TEST_F(HelperSceneUtilitiesTest, EnableAllCollidersSwitchesActiveOnesBelowElseTheObjectsOwn) {
    GameObject& root = world.CreateObject("Root");
    GameObject& active = Box("Active", {0, 0, 0}, 0, &root);
    GameObject& hidden = Box("Hidden", {0, 0, 0}, 0, &root);
    hidden.SetActive(false);
    Helper::EnableAllColliders(root, false);
    EXPECT_FALSE(active.GetComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(hidden.GetComponent<engine::Collider>()->enabled()) << "inactive objects are not touched";

    // An inactive object finds nothing below itself and falls back to its own colliders.
    GameObject& lone = Box("Lone", {0, 0, 0}, 0);
    // Made inactive before the call, so that the search below the object comes back empty although
    // the object has a collider.
    lone.SetActive(false);
    Helper::EnableAllColliders(lone, false);
    EXPECT_FALSE(lone.GetComponent<engine::Collider>()->enabled());
}

TEST_F(HelperSceneUtilitiesTest, ChangeLayerMovesTheObjectAndItsRenderersButSparesScannerCam) {
    // Ties the name ScannerCam to layer 9, the layer of the one drawn child that has to keep its
    // own.
    world.SetLayerName(9, "ScannerCam");
    GameObject& root = world.CreateObject("Root");
    // The return type is spelled out because a lambda would otherwise return the object by value
    // instead of a reference to the one in the world.
    auto drawn = [&](const char* name, int layer) -> GameObject& {
        GameObject& go = world.CreateObject(name, &root.transform());
        go.layer = layer;
        // The renderer is what makes a child count for ChangeLayer. The root has none and is moved
        // all the same, as the object passed in.
        go.AddComponent<engine::MeshRenderer>(engine::Mesh::Box());
        return go;
    };
    GameObject& plain = drawn("Plain", 0);
    GameObject& scanner = drawn("Scanner", 9);
    GameObject& inactive = drawn("Inactive", 0);
    inactive.SetActive(false);
    GameObject& bare = world.CreateObject("Bare", &root.transform());
    Helper::ChangeLayer(root, 5);
    EXPECT_EQ(root.layer, 5);
    EXPECT_EQ(plain.layer, 5);
    EXPECT_EQ(inactive.layer, 5);
    EXPECT_EQ(scanner.layer, 9);
    EXPECT_EQ(bare.layer, 0) << "objects without a renderer keep their layer";
}

TEST_F(HelperSceneUtilitiesTest, SetButtonShowsAndHidesTheLabelAndTheImage) {
    GameObject& go = world.CreateObject("Button");
    auto& button = go.AddComponent<engine::Button>();
    auto& image = go.AddComponent<engine::Image>();
    // The label sits on a child and the image on the button's own object, so SetButton has to find
    // both places.
    GameObject& child = world.CreateObject("Label", &go.transform());
    auto& label = child.AddComponent<engine::Text>();
    Helper::SetButton(button, false);
    EXPECT_FALSE(label.enabled());
    EXPECT_FALSE(image.enabled());
    Helper::SetButton(button, true, "Lanjut");
    EXPECT_TRUE(label.enabled());
    EXPECT_TRUE(image.enabled());
    EXPECT_EQ(label.text(), "Lanjut");
    EXPECT_TRUE(button.interactable) << "the button's own state is not touched";
}

TEST(HelperRandomValue, IntegerRangesExcludeTheUpperBound) {
    // Declared ahead of the world, so the directory outlives the world that uses it.
    testing_support::TempDirectory dir;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    // With the upper bound excluded, 0 is the only value between 0 and 1, so a single 1 in a
    // hundred draws would fail. The float range below may return its upper bound.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Helper::RandomValue(0, 1), 0);
    for (int i = 0; i < 100; ++i) {
        float v = Helper::RandomValue(2.0f, 3.0f);
        EXPECT_GE(v, 2.0f);
        EXPECT_LE(v, 3.0f);
    }
}

}  // namespace
