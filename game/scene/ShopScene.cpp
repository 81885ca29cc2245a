#include "game/scene/ShopScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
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
#include "game/scene/SceneSound.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/PanelNotification.hpp"
#include "engine/render/Material.hpp"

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
constexpr uint32_t kInterfaceColors[] = {0xEF5350, 0x66BB6A, 0x42A5F5, 0xFFEE58, 0xAB47BC, 0xF48FB1};

GameObject& Point(World& world, const char* name, Transform* parent, const Vector3& position) {
    GameObject& go = world.CreateObject(name, parent);
    go.transform().setPosition(position);
    return go;
}

RectTransform& UiRect(GameObject& go, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    auto& rect = go.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

Text& Label(World& world, const char* name, Transform* parent, Vector2 anchor, Vector2 pivot, Vector2 position,
            Vector2 size, float fontSize, engine::TextAlignment alignment, std::string initial) {
    GameObject& go = world.CreateObject(name, parent);
    UiRect(go, anchor, pivot, position, size);
    auto& text = go.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    text.setText(std::move(initial));
    return text;
}

// A row of the leaderboard board: background, rank, name and score.
engine::Prefab<ItemRank> RankRowPrefab() {
    return {"ItemRank", [](GameObject& root) -> ItemRank& {
                World& world = root.world();
                UiRect(root, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1500, 48});
                auto& background = root.AddComponent<engine::Image>();
                background.color = Color::FromHex(0xF5EBDD);
                auto& row = root.AddComponent<ItemRank>();
                row.background = background;
                row.listColor = {Color::FromHex(0xB3E5FC), Color::FromHex(0xFFD54F), Color::FromHex(0xE0E0E0),
                                 Color::FromHex(0xD7A86E)};
                row.textRank = Label(world, "Rank", &root.transform(), {0, 0.5f}, {0, 0.5f}, {20, 0}, {120, 44}, 30,
                                     engine::TextAlignment::MiddleLeft, "");
                row.textName = Label(world, "Name", &root.transform(), {0, 0.5f}, {0, 0.5f}, {160, 0}, {800, 44}, 30,
                                     engine::TextAlignment::MiddleLeft, "");
                row.textScore = Label(world, "Score", &root.transform(), {1, 0.5f}, {1, 0.5f}, {-20, 0}, {500, 44}, 30,
                                      engine::TextAlignment::MiddleRight, "");
                return row;
            }};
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
    AddSceneSound(world, managers);

    // The player stands behind the counter, looking along +z toward the door.
    GameObject& player = Point(world, "Player", nullptr, {0, 0, -2.6f});
    scene.player = player;
    game.player = player;

    // Customers come in at the door and leave along the pavement; the queue stands in front
    // of the counter, the first slot in the middle.
    GameObject& customers = world.CreateObject("Customers");
    auto& spawner = customers.AddComponent<NpcManager>();
    spawner.startPos = Point(world, "StartPos", &customers.transform(), {2, 0, 7}).transform();
    spawner.endPos = Point(world, "EndPos", &customers.transform(), {-3, 0, 7.5f}).transform();
    game.npcManager = spawner;
    auto& queue = customers.AddComponent<QueueManager>();
    const float slotX[] = {0, -1.0f, 1.0f};
    for (size_t i = 0; i < std::size(slotX); ++i) {
        std::string name = "QueuePos" + std::to_string(i);
        queue.listQueueNpc.push_back({Point(world, name.c_str(), &customers.transform(), {slotX[i], 0, -1.0f}).transform(), {}});
    }
    game.queueManager = queue;

    // HUD: money top left, crosshair label below the centre.
    GameObject& hud = world.CreateObject("Canvas HUD");
    scene.hud = hud;
    hud.AddComponent<RectTransform>().Stretch();
    auto& canvas = hud.AddComponent<CanvasManager>();
    canvas.textMoney = Label(world, "TextMoney", &hud.transform(), {0, 1}, {0, 1}, {40, -30}, {600, 70}, 48,
                             engine::TextAlignment::MiddleLeft, "Rp0");
    canvas.textCrosshair = Label(world, "TextCrosshair", &hud.transform(), {0.5f, 0.5f}, {0.5f, 1}, {0, -24},
                                 {900, 50}, 30, engine::TextAlignment::UpperCenter, "");
    game.canvasManager = canvas;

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
    toast.textMessage = Label(world, "Message", &box.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, 70}, 34,
                              engine::TextAlignment::MiddleCenter, "");
    toast.widthOffset = 60;
    toast.maxWidth = 1100;
    core.panelNotification = toast;

    // The in-world leaderboard board on the right wall.
    GameObject& board = Point(world, "PapanLeaderboard", nullptr, {3.9f, 1.8f, -0.5f});
    board.transform().setRotation(engine::Quaternion::Euler(0, 90, 0));
    UiRect(board, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1600, 1200});
    auto& papan = board.AddComponent<PapanLeaderboard>();
    GameObject& rows = world.CreateObject("Rows", &board.transform());
    UiRect(rows, {0.5f, 1}, {0.5f, 1}, {0, -120}, {1500, 1000});
    papan.leaderboardParent = rows.transform();
    papan.itemRankPrefab = RankRowPrefab();
    GameObject& loading = world.CreateObject("Loading", &board.transform());
    Label(world, "LoadingText", &loading.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 60}, 40,
          engine::TextAlignment::MiddleCenter, "Memuat...");
    loading.SetActive(false);
    papan.loadingPanel = loading;
    GameObject& noData = world.CreateObject("NoData", &board.transform());
    Label(world, "NoDataText", &noData.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 60}, 40,
          engine::TextAlignment::MiddleCenter, "Belum Ada Data");
    noData.SetActive(false);
    papan.panelNoData = noData;

    return scene;
}
