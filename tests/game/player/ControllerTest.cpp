// The player controller: one look step and one interaction a frame while the player may act,
// nothing at all while not; the first controller created stays the player's singleton.
#include "game/player/PlayerController.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "game/items/ItemCollected.hpp"
#include "game/player/InputReader.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/player/PlayerLook.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int kInteractLayer = 6;

// A player rig with the camera on the look's holder, and in front of the eye a crate that
// hands out one box: aiming at it, pressing E takes the box into the hand.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Build([&] {
            world.CreateObject("InputReader").AddComponent<InputReader>();
            player = &MakePlayer("Player");
            interaction = player->GetComponent<PlayerInteraction>();
            controller = player->GetComponent<PlayerController>();

            GameObject& crateObject = world.CreateObject("Crate");
            crateObject.tag = "ItemCollected";
            crateObject.layer = kInteractLayer;
            crateObject.transform().setPosition({0, 1.6f, 1});
            crateObject.AddComponent<engine::BoxCollider>().size = {3, 1, 0.5f};
            crate = &crateObject.AddComponent<ItemCollected>();
            crate->itemName = "Kotak";
            crate->objectCollected = world.CreateObject("Box");
        });
    }

    // A player object with the interaction and the controller, its eye point, and the
    // camera holder with the camera, the virtual camera and the look.
    GameObject& MakePlayer(const char* name) {
        GameObject& playerObject = world.CreateObject(name);
        auto& hand = playerObject.AddComponent<PlayerInteraction>();
        hand.playerCanControl = false;
        hand.interactLayer = 1 << kInteractLayer;
        auto& control = playerObject.AddComponent<PlayerController>();
        GameObject& eye = world.CreateObject("Orientation", &playerObject.transform());
        eye.transform().setLocalPosition({0, 1.6f, 0});
        GameObject& hold = world.CreateObject("HeldPosition", &eye.transform());
        hand.heldPosition = hold.transform();

        GameObject& holder = world.CreateObject(std::string(name) + " Camera");
        holder.tag = "MainCamera";
        holder.AddComponent<engine::Camera>();
        auto& virtualCamera = holder.AddComponent<engine::VirtualCamera>();
        auto& view = holder.AddComponent<PlayerLook>();
        view.mouseSensitivity = 1;
        view.playerCamera = holder.transform();
        view.orientation = eye.transform();
        view.virtualCamera = virtualCamera;
        control.playerLook = view;
        if (!look) look = &view;
        return playerObject;
    }

    void Frame() { world.Step(1.0 / 60.0); }
    // One frame in which E goes down (and up again after it).
    void PressE() {
        Keys().SetKey("e", true);
        Frame();
        Keys().SetKey("e", false);
    }
    engine::Keyboard& Keys() { return engine::InputSystem::Require(world).keyboard(); }
    Vector3 CameraPosition() const { return look->transform().position(); }

    testing_support::TempDirectory dir;
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    GameObject* player = nullptr;
    PlayerInteraction* interaction = nullptr;
    PlayerController* controller = nullptr;
    PlayerLook* look = nullptr;
    ItemCollected* crate = nullptr;
};

TEST_F(ControllerTest, WhileThePlayerMayNotActThereIsNoLookNoAimAndNoInteraction) {
    look->touchDist = {20, 0};
    world.RunFrames(3);
    PressE();
    Frame();
    EXPECT_EQ(look->yaw(), 0) << "no look step";
    EXPECT_EQ(CameraPosition(), Vector3::zero()) << "the holder does not follow the eye";
    EXPECT_EQ(interaction->aimedItem(), nullptr) << "no aim step";
    EXPECT_EQ(interaction->heldItem(), nullptr) << "the press was lost";
}

TEST_F(ControllerTest, AfterSetPlayerCanControlAllOfItResumesInTheNextFrame) {
    look->touchDist = {20, 0};
    world.RunFrames(3);
    controller->SetPlayerCanControl(true);
    EXPECT_TRUE(interaction->playerCanControl);
    PressE();
    EXPECT_FLOAT_EQ(look->yaw(), 20);
    EXPECT_EQ(CameraPosition(), (Vector3{0, 1.6f, 0}));
    EXPECT_EQ(interaction->aimedItem(), crate);
    EXPECT_EQ(interaction->heldItem(), crate->objectCollected.get()) << "the press took the box";

    controller->SetPlayerCanControl(false);
    Frame();
    EXPECT_FLOAT_EQ(look->yaw(), 20) << "stopped again from the next frame";
}

TEST_F(ControllerTest, TheInteractCooldownWaitsWhileThePlayerMayNotAct) {
    controller->SetPlayerCanControl(true);
    PressE();
    ASSERT_NE(interaction->heldItem(), nullptr);
    interaction->TryDestroyItemHeld();
    Frame();
    crate->objectCollected = world.CreateObject("Second Box");

    // A second of not acting: the cooldown of a quarter second is still to run afterwards.
    controller->SetPlayerCanControl(false);
    world.RunFrames(60);
    controller->SetPlayerCanControl(true);
    PressE();
    EXPECT_EQ(interaction->heldItem(), nullptr) << "a press inside the cooldown is lost";
    world.RunFrames(15);
    PressE();
    EXPECT_EQ(interaction->heldItem(), crate->objectCollected.get());
}

TEST_F(ControllerTest, ASecondControllerDestroysItsOwnObjectAndTheFirstStaysTheInstance) {
    EXPECT_EQ(PlayerController::Instance.get(), controller);
    GameObject* second = nullptr;
    world.Build([&] { second = &MakePlayer("Second Player"); });
    engine::Ref<GameObject> secondRef(*second);
    engine::Ref<GameObject> secondEye(second->transform().GetChild(0)->gameObject());
    auto* duplicate = second->GetComponent<PlayerController>();
    EXPECT_EQ(duplicate->interaction(), second->GetComponent<PlayerInteraction>())
        << "the duplicate fetched its own interaction before going";
    EXPECT_TRUE(second->destroyPending());

    Frame();
    EXPECT_FALSE(secondRef) << "the duplicate's object is gone";
    EXPECT_FALSE(secondEye) << "with everything under it";
    EXPECT_EQ(PlayerController::Instance.get(), controller);
    EXPECT_EQ(controller->interaction(), interaction);

    // Once the first has gone, the next controller made takes its place.
    world.Destroy(*player);
    Frame();
    EXPECT_FALSE(PlayerController::Instance);
    GameObject* third = nullptr;
    world.Build([&] { third = &MakePlayer("Third Player"); });
    Frame();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(PlayerController::Instance.get(), third->GetComponent<PlayerController>());
}

}  // namespace
