// The shop played headless the way a player plays it: the scene opens by itself, customers
// walk in and wait with their orders; the player turns the view onto the colour bowls and the
// mould, presses E to build each ordered es gabus, and serves it to the customer it is aimed
// at. Correct orders pay 1000 plus the number of colours, write save.json, reach the local
// leaderboard and the HUD; wrong ones only say "Pesanan Salah". Served customers walk out and
// come back later from their pool; the queue never moves up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/CanvasNpc.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/QueueManager.hpp"
#include "game/items/CetakanEsGabus.hpp"
#include "game/items/EsGabusObject.hpp"
#include "game/items/ItemCollectedColor.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/player/PlayerLook.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/PanelNotification.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using Colors = std::vector<ItemColor>;

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

class ShopLoop : public game_testing::ShopTestWorld {
protected:
    void SetUp() override {
        BuildShopAndPlay();
        Frame();
        game = GameManager::Instance.get();
        ASSERT_NE(game, nullptr);
        look = world.FindObjectOfType<PlayerLook>();
        hand = world.FindObjectOfType<PlayerInteraction>();
        mould = world.FindObjectOfType<CetakanEsGabus>();
        ASSERT_TRUE(look && hand && mould);
        for (GameObject* go : world.FindObjectsWithTag("ItemCollected"))
            if (auto* bowl = go->GetComponent<ItemCollectedColor>()) bowls[bowl->itemColor] = bowl;
        ASSERT_EQ(bowls.size(), kAllItemColors.size());
    }

    // One frame, watching every customer: its speed, and whether a served one went away.
    void Frame() {
        std::map<NpcCustomer*, Vector3> before;
        for (NpcCustomer* npc : Customers())
            if (npc->gameObject().activeSelf()) before[npc] = npc->transform().position();
        Frames(1);
        for (auto& [npc, at] : before) {
            if (!npc->gameObject().activeSelf()) {
                if (served.count(npc)) pooled.insert(npc);
                continue;
            }
            Vector3 step = npc->transform().position() - at;
            step.y = 0;
            if (step.magnitude() < 1.0f)  // a spawn at the start point is a jump, not a walk
                fastest = std::max(fastest, step.magnitude() / static_cast<float>(game_testing::kFrame));
        }
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }

    std::vector<NpcCustomer*> Customers() const {
        std::vector<NpcCustomer*> out;
        for (GameObject* root : world.RootObjects())
            if (auto* npc = root->GetComponent<NpcCustomer>()) out.push_back(npc);
        return out;
    }
    // Customers standing in their slots with an order, in slot order.
    std::vector<NpcCustomer*> Waiting() const {
        std::vector<NpcCustomer*> out;
        for (const QueueNpc& slot : game->queueManager->listQueueNpc)
            if (NpcCustomer* npc = slot.npcCust.get();
                npc && npc->gameObject().activeSelf() && !npc->isWalking && npc->npcState == NpcState::Order)
                out.push_back(npc);
        return out;
    }

    // Turns the view so that the camera's forward ray passes through `point`.
    void LookAt(const Vector3& point) {
        const Vector3 d = point - look->transform().position();
        const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
        const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg;
        look->SetAngles(pitch, yaw);
        look->transform().setRotation(engine::Quaternion::Euler(pitch, yaw, 0));
    }
    static Vector3 ColliderCentre(const GameObject& go) {
        const auto* box = go.GetComponent<engine::BoxCollider>();
        return go.transform().TransformPoint(box ? box->center : Vector3{});
    }
    // Looks at the item and checks, a frame later, that the ray names it.
    bool AimAt(IInteractableItem& item, const GameObject& go) {
        LookAt(ColliderCentre(go));
        Frame();
        return hand->aimedItem() == &item;
    }
    // Looks at the customer's chest; the ray must reach it with no item in between.
    bool AimAt(NpcCustomer& npc) {
        LookAt(npc.transform().position() + Vector3{0, 1.3f, 0});
        Frame();
        return hand->aimedItem() == nullptr && hand->aimedNpc() == static_cast<IInteractableNPC*>(&npc);
    }
    // E down for a frame, up, then the cooldown.
    void PressE() {
        engine::Keyboard& keys = engine::InputSystem::Require(world).keyboard();
        keys.SetKey("e", true);
        Frame();
        keys.SetKey("e", false);
        Run(16);
    }

    // Builds an es gabus of `layers` at the mould and takes it into the hand.
    EsGabusObject* MakeEsGabus(const Colors& layers) {
        for (ItemColor color : layers) {
            ItemCollectedColor& bowl = *bowls[color];
            if (!AimAt(bowl, bowl.gameObject())) {
                ADD_FAILURE() << "the bowl of colour " << static_cast<int>(color) << " is out of reach";
                return nullptr;
            }
            PressE();
            if (!hand->heldItem()) return nullptr;
            if (!AimAt(*mould, mould->gameObject())) {
                ADD_FAILURE() << "the mould is out of reach";
                return nullptr;
            }
            PressE();
            if (hand->heldItem()) return nullptr;
        }
        AimAt(*mould, mould->gameObject());
        PressE();
        GameObject* held = hand->heldItem();
        return held ? held->GetComponent<EsGabusObject>() : nullptr;
    }

    std::optional<int64_t> SavedMoney() const {
        std::ifstream in(SavePath());
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        auto json = nlohmann::json::parse(text.str(), nullptr, false);
        if (json.is_discarded() || !json.contains("playerMoney")) return std::nullopt;
        return json["playerMoney"].get<int64_t>();
    }
    std::optional<int32_t> BoardScore() {
        LeaderboardService& service = *LeaderboardService::Current();
        std::optional<std::vector<leaderboard::LeaderboardEntry>> got;
        service.client().Fetch(
            service.boards().main, leaderboard::LeaderboardQuery{},
            [&](const std::vector<leaderboard::LeaderboardEntry>& entries) { got = entries; },
            [](const std::string& error) { ADD_FAILURE() << error; });
        for (int i = 0; i < 10 && !got; ++i) Frame();
        if (!got || got->size() != 1) return std::nullopt;
        return got->front().score;
    }
    std::string HudMoney() const { return game->canvasManager->textMoney->text(); }
    PanelNotification& Toast() const { return *CoreManager::Instance->panelNotification; }

    GameManager* game = nullptr;
    PlayerLook* look = nullptr;
    PlayerInteraction* hand = nullptr;
    CetakanEsGabus* mould = nullptr;
    std::map<ItemColor, ItemCollectedColor*> bowls;
    std::set<NpcCustomer*> served;
    std::set<NpcCustomer*> pooled;
    float fastest = 0;
};

// The money text as the HUD writes it: "Rp" and the amount grouped by dots.
std::string Rupiah(int64_t amount) {
    std::string digits = std::to_string(amount);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ".");
    return "Rp" + digits;
}

TEST_F(ShopLoop, ManyOrdersArePlayedThroughTheRealInteraction) {
    constexpr int kOrders = 10;
    int64_t money = 0;
    int correct = 0, wrong = 0;
    std::set<float> outOfReach;  // where customers stood that the ray did not reach
    for (int order = 0; order < kOrders; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        // The next customer waiting where the player can reach it.
        NpcCustomer* customer = nullptr;
        for (int wait = 0; wait < 60 * 40 && !customer; ++wait) {
            for (NpcCustomer* npc : Waiting()) {
                if (AimAt(*npc)) {
                    customer = npc;
                    break;
                }
                outOfReach.insert(npc->transform().position().x);
            }
            if (!customer) Frame();
        }
        ASSERT_NE(customer, nullptr) << "nobody came to be served";
        const Colors wanted = customer->listColorEs;
        ASSERT_FALSE(wanted.empty());
        EXPECT_TRUE(customer->canvasNpc->gameObject().activeSelf()) << "waiting with its bubble";
        EXPECT_EQ(game->canvasManager->textCrosshair->text(), customer->GetName());

        // Every third order the player gets the first layer wrong.
        const bool serveWrong = order % 3 == 2;
        Colors layers = wanted;
        if (serveWrong) layers[0] = layers[0] == ItemColor::Merah ? ItemColor::Hijau : ItemColor::Merah;
        EsGabusObject* es = MakeEsGabus(layers);
        ASSERT_NE(es, nullptr);
        ASSERT_EQ(es->listColor, layers);

        // Who else stands in the queue, and where.
        std::map<NpcCustomer*, Vector3> others;
        for (NpcCustomer* npc : Waiting())
            if (npc != customer) others[npc] = npc->transform().position();

        ASSERT_TRUE(AimAt(*customer)) << "the customer moved out of the aim";
        EXPECT_EQ(game->canvasManager->textCrosshair->text(), "Berikan Es Gabus");
        const engine::Ref<GameObject> esObject(&es->gameObject());
        PressE();
        EXPECT_FALSE(esObject) << "the served es gabus is used up";
        EXPECT_EQ(hand->heldItem(), nullptr);
        EXPECT_EQ(customer->npcState, NpcState::Quit);
        EXPECT_TRUE(customer->isWalking) << "on its way out";
        for (const QueueNpc& slot : game->queueManager->listQueueNpc)
            EXPECT_NE(slot.npcCust.get(), customer) << "its slot is free";
        served.insert(customer);

        if (serveWrong) {
            ++wrong;
            EXPECT_TRUE(Toast().showing());
            EXPECT_EQ(Toast().textMessage->text(), "Pesanan Salah");
        } else {
            ++correct;
            money += 1000 + static_cast<int64_t>(wanted.size());
        }
        EXPECT_EQ(game->playerMoney, money);
        EXPECT_EQ(HudMoney(), Rupiah(money));
        if (money > 0) {
            EXPECT_EQ(SavedMoney(), money);
            EXPECT_EQ(BoardScore(), money);
        } else {
            EXPECT_EQ(SavedMoney(), std::optional<int64_t>(0)) << "the start-up's new game, untouched";
        }

        // Nobody moves up: the others stay where they stood.
        for (const auto& [npc, at] : others) {
            if (npc->npcState == NpcState::Order && !npc->isWalking) {
                EXPECT_LT(Vector3::Distance(npc->transform().position(), at), 0.01f);
            }
        }
    }
    EXPECT_EQ(correct + wrong, kOrders);

    // The served ones walk out and go back to their pools; spawning takes them from there.
    Run(60 * 12);
    for (NpcCustomer* npc : served) EXPECT_TRUE(pooled.count(npc)) << npc->gameObject().name;
    EXPECT_LT(Customers().size(), served.size() + 8) << "customers are reused, not made anew each time";
    EXPECT_LT(fastest, 2.5f) << "customers walk at about 1.5 units per second";
    // Customers stop half a unit short of their slot (the arrival test), so one may wait beyond
    // the ray's reach; the player cannot walk to it. Recorded for the scene's layout, not judged.
    std::string far;
    for (float x : outOfReach) far += std::to_string(x) + " ";
    RecordProperty("waiting_out_of_reach_at_x", far);
}

}  // namespace
