#pragma once
// Test fixture of the shop's stations: the managers they reach (game manager with the HUD's
// crosshair label, colour database, sound manager with the scene's effects, core manager
// with the toast panel, input reader), a player as the scene builds one (camera tagged
// "MainCamera", hold point with the right hand, controller and interaction), and the real
// stations. Tests aim by turning the camera at a point and press E on the virtual keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/DataBaseManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/NpcNeedItem.hpp"
#include "game/items/CetakanEsGabus.hpp"
#include "game/items/ItemCollected.hpp"
#include "game/items/ItemCollectedColor.hpp"
#include "game/items/TempatSampah.hpp"
#include "game/player/InputReader.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/scene/SceneSound.hpp"
#include "game/scene/ShopStations.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/PanelNotification.hpp"

namespace items_testing {

using engine::GameObject;
using engine::Vector3;

inline constexpr Vector3 kEye{0, 1.6f, -2.6f};
// Points on the stations' colliders, as the player looks at them from the eye.
inline constexpr Vector3 kMouldPoint{0, 1.04f, -1.75f};  // inside the tray, below its rim
inline constexpr Vector3 kTrashPoint{1.0f, 0.5f, -2.9f};
inline constexpr Vector3 kCratePoint{-1.5f, 1.0f, -3.2f};
inline constexpr Vector3 kHelperPoint{1.9f, 1.3f, -2.3f};
inline Vector3 BowlPoint(ItemColor color) {
    return {-1.1f, 0.93f, -3.1f + 0.2f * static_cast<float>(static_cast<int>(color))};
}

// The cooldown of 0.25 s in frames of 1/60 s, rounded up.
inline constexpr int kCooldownFrames = 16;

class StationsTestWorld : public game_testing::ShopTestWorld {
protected:
    void SetUp() override { Build(true); }

    void Build(bool withStations) {
        world.Build([&] {
            GameObject& managers = world.CreateObject("Managers");
            game = &managers.AddComponent<GameManager>();
            database = &managers.AddComponent<DataBaseManager>();
            for (ItemColor color : kAllItemColors)
                database->listColorMaterial.push_back(
                    std::make_shared<engine::Material>("Warna " + std::string(ItemColorName(color))));
            database->listColorImage.assign(kAllItemColors.size(), engine::Color::white());
            managers.AddComponent<InputReader>();
            AddSceneSound(world, managers);

            GameObject& core = world.CreateObject("CoreManager");
            auto& coreManager = core.AddComponent<CoreManager>();
            GameObject& toastObject = world.CreateObject("PanelNotification", &core.transform());
            toast = &toastObject.AddComponent<PanelNotification>();
            GameObject& box = world.CreateObject("Box", &toastObject.transform());
            toast->rectTransform = box.AddComponent<engine::RectTransform>();
            box.transform().setLocalScale(Vector3::zero());
            GameObject& message = world.CreateObject("Message", &box.transform());
            message.AddComponent<engine::RectTransform>();
            toastText = &message.AddComponent<engine::Text>();
            toast->textMessage = *toastText;
            toast->maxWidth = 1100;
            coreManager.panelNotification = *toast;

            GameObject& hudObject = world.CreateObject("Canvas HUD");
            hudObject.AddComponent<engine::RectTransform>();
            auto& hud = hudObject.AddComponent<CanvasManager>();
            GameObject& label = world.CreateObject("TextCrosshair", &hudObject.transform());
            label.AddComponent<engine::RectTransform>();
            crosshair = &label.AddComponent<engine::Text>();
            hud.textCrosshair = *crosshair;
            game->canvasManager = hud;

            GameObject& player = world.CreateObject("Player");
            player.transform().setPosition({0, 0, -2.6f});
            interaction = &player.AddComponent<PlayerInteraction>();
            interaction->playerCanControl = true;
            player.AddComponent<PlayerController>();
            camera = &world.CreateObject("PlayerCamera");
            camera->tag = "MainCamera";
            camera->transform().setPosition(kEye);
            camera->AddComponent<engine::Camera>();
            GameObject& hold = world.CreateObject("HeldPosition", &camera->transform());
            hold.transform().setLocalPosition({0.35f, -0.25f, 0.5f});
            interaction->heldPosition = hold.transform();
            handModel = &world.CreateObject("HandRight", &hold.transform());
            interaction->objectHandRight = *handModel;

            if (withStations)
                AddShopStations(world, StationRefs{.interaction = *interaction, .database = *database});
        });
        if (withStations) {
            mould = world.FindObjectOfType<CetakanEsGabus>();
            trash = world.FindObjectOfType<TempatSampah>();
            helper = world.FindObjectOfType<NpcNeedItem>();
            ASSERT_NE(mould, nullptr);
            ASSERT_NE(trash, nullptr);
            ASSERT_NE(helper, nullptr);
        }
    }

    void Frame() { Frames(1); }
    // Turns the camera so that its forward ray passes through `point`.
    void AimAt(const Vector3& point) {
        camera->transform().setRotation(engine::Quaternion::LookRotation(point - kEye));
    }
    // Looks straight up, at nothing.
    void AimAway() { camera->transform().setRotation(engine::Quaternion::Euler(-90, 0, 0)); }
    // E goes down for one frame and up in the next.
    void Press() {
        Keys().SetKey("e", true);
        Frame();
        Keys().SetKey("e", false);
        Frame();
    }
    // A press, then enough frames for the cooldown to pass.
    void PressAndSettle() {
        Press();
        Frames(kCooldownFrames);
    }
    engine::Keyboard& Keys() { return engine::InputSystem::Require(world).keyboard(); }

    GameObject* Held() const { return interaction->heldItem(); }
    std::vector<std::string> OneShots() const {
        std::vector<std::string> names;
        for (const auto& play : audio->oneShots()) names.push_back(play.clip);
        return names;
    }
    int AnimHandLines() const {
        int n = 0;
        for (const auto& entry : log.Entries()) n += entry.text == "Anim Hand" ? 1 : 0;
        return n;
    }
    ItemCollectedColor* Bowl(ItemColor color) const {
        for (GameObject* go : world.FindObjectsWithTag("ItemCollected"))
            if (auto* bowl = go->GetComponent<ItemCollectedColor>(); bowl && bowl->itemColor == color)
                return bowl;
        return nullptr;
    }
    ItemCollected* Crate() const {
        for (GameObject* go : world.FindObjectsWithTag("ItemCollected"))
            if (auto* source = go->GetComponent<ItemCollected>();
                source && !dynamic_cast<ItemCollectedColor*>(source))
                return source;
        return nullptr;
    }
    // Takes a colour from its bowl into the empty hand, by aiming and pressing.
    void TakeColor(ItemColor color) {
        AimAt(BowlPoint(color));
        PressAndSettle();
    }
    // Puts the held item into the mould, by aiming and pressing.
    void UseMould() {
        AimAt(kMouldPoint);
        PressAndSettle();
    }
    std::shared_ptr<engine::Material> ColorMaterial(ItemColor color) const {
        return database->GetColorMaterial(color);
    }

    GameManager* game = nullptr;
    DataBaseManager* database = nullptr;
    PanelNotification* toast = nullptr;
    engine::Text* toastText = nullptr;
    engine::Text* crosshair = nullptr;
    PlayerInteraction* interaction = nullptr;
    GameObject* camera = nullptr;
    GameObject* handModel = nullptr;
    CetakanEsGabus* mould = nullptr;
    TempatSampah* trash = nullptr;
    NpcNeedItem* helper = nullptr;
};

}  // namespace items_testing
