#include "game/scene/ShopScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/DataBaseManager.hpp"
#include "game/core/GameInitializer.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SaveManager.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/customers/QueueManager.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/LeaderboardManager.hpp"
#include "game/online/PapanLeaderboard.hpp"
#include "game/player/InputReader.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/player/PlayerLook.hpp"
#include "game/player/TouchField.hpp"
#include "game/scene/SceneSound.hpp"
#include "game/scene/SceneUi.hpp"
#include "game/scene/ShopCustomers.hpp"
#include "game/scene/ShopLeaderboard.hpp"
#include "game/scene/ShopMenu.hpp"
#include "game/scene/ShopOnline.hpp"
#include "game/scene/ShopRoom.hpp"
#include "game/scene/ShopStations.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/OnScreenKey.hpp"
#include "game/ui/PanelNotification.hpp"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::World;

namespace {

// Layer colours: the 3D material and the interface tint of each ItemColor, in order.
constexpr uint32_t kMaterialColors[] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835, 0x8E24AA, 0xF06292};

GameObject& Point(World& world, const char* name, Transform* parent, const Vector3& position) {
    GameObject& go = world.CreateObject(name, parent);
    go.transform().setPosition(position);
    return go;
}

// A round on-screen key bottom right that holds `key` while pressed (touch screens only).
void AddOnScreenKey(World& world, Transform& hud, const char* label, const char* key,
                    Vector2 fromBottomRight) {
    GameObject& button = world.CreateObject(std::string("Key ") + label, &hud);
    UiRect(button, {1, 0}, {0.5f, 0.5f}, fromBottomRight, {170, 170});
    auto& image = button.AddComponent<engine::Image>();
    // Dark glass with an outlined letter: readable over the light counter and the dark floor.
    image.color = Color(0.1f, 0.1f, 0.1f, 0.6f);
    image.rounded = true;
    button.AddComponent<OnScreenKey>().key = key;
    Label(world, "Label", &button.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {170, 170}, 72,
          engine::TextAlignment::MiddleCenter, label)
        .effect = engine::TextEffect::Outline;
}

// The player behind the counter: the look on the camera holder, which follows the eye
// point; the hold point and the right hand in front of the camera.
void AddPlayer(World& world, ShopScene& scene) {
    GameObject& player = Point(world, "Player", nullptr, {0, 0, -2.6f});
    scene.player = player;
    player.AddComponent<PlayerInput>();
    auto& interaction = player.AddComponent<PlayerInteraction>();
    interaction.playerCanControl = false;  // until Play in the main menu
    interaction.interactRange = 2;
    interaction.delayInteract = 0.25f;
    GameObject& eye = Point(world, "Orientation", &player.transform(), {0, 1.6f, -2.6f});

    GameObject& holder = Point(world, "PlayerCamera", nullptr, {0, 1.6f, -2.6f});
    holder.tag = "MainCamera";
    auto& camera = holder.AddComponent<engine::Camera>();
    camera.backgroundColor = Color::FromHex(0xBFD9F2);
    auto& virtualCamera = holder.AddComponent<engine::VirtualCamera>();
    virtualCamera.fieldOfView = 60;
    auto& look = holder.AddComponent<PlayerLook>();
    look.mouseSensitivity = 0.15f;
    look.playerCamera = holder.transform();
    look.orientation = eye.transform();
    look.virtualCamera = virtualCamera;
    // The view starts tilted down onto the counter, where the work is.
    look.SetAngles(18, 0);
    holder.transform().setRotation(engine::Quaternion::Euler(18, 0, 0));

    GameObject& hold = world.CreateObject("HeldPosition", &holder.transform());
    hold.transform().setLocalPosition({0.35f, -0.25f, 0.5f});
    // The hand rests just below the hold point, so a held item sits in its grip.
    interaction.heldPosition = hold.transform();
    GameObject& hand = world.CreateObject("HandRight", &hold.transform());
    hand.transform().setLocalPosition({0.0f, -0.03f, 0.0f});
    hand.transform().setLocalEulerAngles({-10, 0, 0});
    hand.AddComponent<engine::MeshRenderer>(
        engine::Mesh::Capsule(0.035f, 0.16f),
        std::make_shared<engine::Material>("Skin", Color::FromHex(0xE0AC69)));
    interaction.objectHandRight = hand;

    auto& controller = player.AddComponent<PlayerController>();
    controller.playerLook = look;
}

}  // namespace

ShopScene ShopScene::Build(World& world, const ShopSceneOptions& options) {
    ShopScene scene;

    // The core manager survives scene loads with everything under it, so it stands on its
    // own object, apart from the scene's managers, and the toast panel it hands out lives on
    // its own canvas beneath it rather than on this scene's HUD.
    GameObject& coreObject = world.CreateObject("CoreManager");
    auto& core = coreObject.AddComponent<CoreManager>();
    GameObject& coreCanvas = world.CreateObject("Canvas Core", &coreObject.transform());
    coreCanvas.AddComponent<RectTransform>().Stretch();
    coreCanvas.AddComponent<engine::Canvas>().sortingOrder = 10;  // toasts over every panel

    // Managers.
    GameObject& managers = world.CreateObject("Managers");
    scene.managers = managers;
    auto& game = managers.AddComponent<GameManager>();
    auto& save = managers.AddComponent<SaveManager>();
    save.dataNewGame.playerMoney = options.startingMoney;
    auto& database = managers.AddComponent<DataBaseManager>();
    for (size_t i = 0; i < std::size(kMaterialColors); ++i) {
        database.listColorMaterial.push_back(std::make_shared<engine::Material>(
            std::string("Warna ") + std::string(ItemColorName(static_cast<ItemColor>(i))),
            Color::FromHex(kMaterialColors[i])));
        database.listColorImage.push_back(Color::FromHex(kInterfaceColors[i]));
    }
    managers.AddComponent<LeaderboardManager>();
    managers.AddComponent<GameInitializer>();
    managers.AddComponent<InputReader>();
    AddSceneSound(world, managers);
    engine::EventSystem::Of(world);

    AddShopRoom(world);
    AddPlayer(world, scene);
    game.player = scene.player;
    AddShopStations(world, StationRefs{.interaction = scene.player->GetComponent<PlayerInteraction>(),
                                       .database = database});

    // Customers come in at the door and leave along the pavement; the queue stands in front
    // of the counter, the first slot in the middle.
    GameObject& customers = world.CreateObject("Customers");
    auto& spawner = customers.AddComponent<NpcManager>();
    spawner.startPos = Point(world, "StartPos", &customers.transform(), {2, 0, 7}).transform();
    spawner.endPos = Point(world, "EndPos", &customers.transform(), {-3, 0, 7.5f}).transform();
    game.npcManager = spawner;
    auto& queue = customers.AddComponent<QueueManager>();
    // Side slots at 0.8 rather than 1: a customer stops short of its slot, and at x = 1 the
    // one on the right would stand just beyond the interaction ray's 2 units.
    const float slotX[] = {0, -0.8f, 0.8f};
    for (size_t i = 0; i < std::size(slotX); ++i) {
        std::string name = "QueuePos" + std::to_string(i);
        queue.listQueueNpc.push_back(
            {Point(world, name.c_str(), &customers.transform(), {slotX[i], 0, -1.0f}).transform(), {}});
    }
    game.queueManager = queue;
    AddShopCustomers(world, spawner);

    // HUD: money top left, crosshair label below the centre.
    GameObject& hud = world.CreateObject("Canvas HUD");
    scene.hud = hud;
    hud.AddComponent<RectTransform>().Stretch();
    hud.AddComponent<engine::Canvas>();
    // The touch look area lies behind every other control of the HUD, and behind the board's
    // world-space button too: a canvas of a negative order is under the world for the pointer.
    GameObject& lookCanvas = world.CreateObject("Canvas LookArea");
    lookCanvas.AddComponent<RectTransform>().Stretch();
    lookCanvas.AddComponent<engine::Canvas>().sortingOrder = -1;
    GameObject& lookArea = world.CreateObject("TouchLookArea", &lookCanvas.transform());
    lookArea.AddComponent<RectTransform>().Stretch();
    lookArea.AddComponent<engine::Image>().color = Color::clear();
    lookArea.AddComponent<TouchField>();
    // The crosshair: a white dot in a dark ring, seen on the light counter and on dark wood.
    engine::Image& ring = Block(world, "Crosshair", hud.transform(), {0.5f, 0.5f}, {0, 0}, {16, 16},
                                Color(0.05f, 0.05f, 0.05f, 0.8f));
    Block(world, "Dot", ring.transform(), {0.5f, 0.5f}, {0, 0}, {8, 8}, Color::white());
    auto& canvas = hud.AddComponent<CanvasManager>();
    Text& moneyText = Label(world, "TextMoney", &hud.transform(), {0, 1}, {0, 1}, {260, -57}, {600, 70}, 48,
                            engine::TextAlignment::MiddleLeft, "Rp0");
    moneyText.effect = engine::TextEffect::Outline;
    moneyText.raycastTarget = false;
    canvas.textMoney = moneyText;
    Text& crosshairText = Label(world, "TextCrosshair", &hud.transform(), {0.5f, 0.5f}, {0.5f, 1}, {0, -24},
                                {900, 50}, 30, engine::TextAlignment::UpperCenter, "");
    // White letters in a dark outline read on the light counter as on the dark floor.
    crosshairText.effect = engine::TextEffect::Outline;
    crosshairText.raycastTarget = false;  // the board's button may lie under it
    canvas.textCrosshair = crosshairText;
    game.canvasManager = canvas;
    AddOnScreenKey(world, hud.transform(), "E", "e", {-150, 170});
    AddOnScreenKey(world, hud.transform(), "F", "f", {-150, 370});

    // The dialog sits on the core canvas under the toasts, which are made after it.
    AddShopDialog(world, core, coreCanvas.transform());

    // The toast box rests at scale 0 until the first toast.
    GameObject& toastRoot = world.CreateObject("PanelNotification", &coreCanvas.transform());
    UiRect(toastRoot, {0.5f, 1}, {0.5f, 1}, {0, -140}, {0, 0});
    auto& toast = toastRoot.AddComponent<PanelNotification>();
    GameObject& box = world.CreateObject("Box", &toastRoot.transform());
    auto& boxRect = UiRect(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
    auto& boxImage = box.AddComponent<engine::Image>();
    boxImage.color = Color(0.1f, 0.1f, 0.12f, 0.9f);
    boxImage.rounded = true;
    boxImage.raycastTarget = false;
    box.transform().setLocalScale(Vector3::zero());
    toast.rectTransform = boxRect;
    toast.textMessage = Label(world, "Message", &box.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                              {1200, 70}, 34, engine::TextAlignment::MiddleCenter, "");
    toast.widthOffset = 60;
    toast.maxWidth = 1100;
    core.panelNotification = toast;

    // The in-world leaderboard board on the right wall: 2.56 x 1.8 units, ten rows tall enough
    // to read from behind the counter, and a refresh button the pointer reaches from there
    // (the board lies beyond the interaction ray).
    GameObject& board = Point(world, "PapanLeaderboard", nullptr, {3.9f, 1.75f, -0.5f});
    board.transform().setRotation(engine::Quaternion::Euler(0, 90, 0));
    UiRect(board, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1600, 1125});
    auto& boardCanvas = board.AddComponent<engine::Canvas>();
    boardCanvas.renderMode = engine::RenderMode::WorldSpace;
    boardCanvas.worldScale = 0.0016f;
    auto& boardBack = board.AddComponent<engine::Image>();
    boardBack.color = Color::FromHex(0x3E2723);
    boardBack.rounded = true;
    boardBack.raycastTarget = false;
    Label(world, "Title", &board.transform(), {0.5f, 1}, {0.5f, 1}, {0, -15}, {1500, 90}, 64,
          engine::TextAlignment::MiddleCenter, "Leaderboard")
        .raycastTarget = false;
    auto& papan = board.AddComponent<PapanLeaderboard>();
    papan.countDataShowed = 10;
    GameObject& rows = world.CreateObject("Rows", &board.transform());
    UiRect(rows, {0.5f, 1}, {0.5f, 1}, {0, -115}, {1520, 880});
    rows.AddComponent<engine::VerticalLayoutGroup>().spacing = 6;
    papan.leaderboardParent = rows.transform();
    papan.itemRankPrefab = RankRowPrefab(1520, 82, 54);
    GameObject& loading = world.CreateObject("Loading", &board.transform());
    Label(world, "LoadingText", &loading.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 80}, 56,
          engine::TextAlignment::MiddleCenter, "Memuat...")
        .raycastTarget = false;
    loading.SetActive(false);
    papan.loadingPanel = loading;
    GameObject& noData = world.CreateObject("NoData", &board.transform());
    Label(world, "NoDataText", &noData.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 80}, 56,
          engine::TextAlignment::MiddleCenter, "Belum Ada Data")
        .raycastTarget = false;
    noData.SetActive(false);
    papan.panelNoData = noData;
    ButtonStyle refreshStyle = PrimaryButton();
    refreshStyle.fontSize = 48;
    engine::Button& refresh = MakeButton(world, "ButtonRefresh", board.transform(), {0.5f, 0}, {0, 62},
                                         {520, 96}, "Muat Ulang", refreshStyle);
    engine::Ref<PapanLeaderboard> papanRef(papan);
    refresh.onClick.AddListener([papanRef] {
        if (PapanLeaderboard* p = papanRef.get()) p->ButtonRefreshRank();
    });

    AddShopMenu(world, scene, core, canvas, options.playAtStart);
    AddShopOnline(world, scene, options);
    return scene;
}
