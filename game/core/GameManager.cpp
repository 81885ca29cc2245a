/*
 * Holds the money of the shop scene and settles orders against it. Initialize only pushes the
 * present amount to the HUD, so the save has to be loaded into playerMoney before it runs.
 * CustomerServed does the whole settlement in one call; the queue, sounds, save, board and HUD are
 * each looked up through a Ref and skipped when absent.
 */
#include "game/core/GameManager.hpp"

#include <limits>

#include "engine/core/Log.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/KeepFirst.hpp"
#include "game/core/SaveManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/customers/QueueManager.hpp"
#include "game/online/LeaderboardManager.hpp"
#include "game/settings/SoundManager.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/PanelNotification.hpp"

engine::Ref<GameManager> GameManager::Instance;

void GameManager::Awake() { KeepFirstInstance(Instance, *this); }

void GameManager::Initialize() {
    if (CanvasManager* hud = canvasManager.get()) hud->SetTextMoney(playerMoney);
}

void GameManager::SetData(int32_t money) { playerMoney = money; }

void GameManager::PlayGame() {
    if (NpcManager* spawner = npcManager.get()) spawner->PlaySpawningNpc();
}

void GameManager::CustomerServed(NpcCustomer& npcCustomer, bool orderCorrect) {
    // Stops at the largest value, since one more increment would overflow a signed integer.
    if (ordersServed < std::numeric_limits<int32_t>::max()) ++ordersServed;
    if (QueueManager* queue = queueManager.get()) queue->NpcQuit(npcCustomer);
    if (orderCorrect) {
        if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX("GetMoney", false, 1);
        // Money saturates instead of wrapping past the largest amount a save can hold.
        int64_t total = static_cast<int64_t>(playerMoney) + npcCustomer.npcPayment;
        // With 2147483000 in hand and a payment of 1000, the 64-bit sum 2147484000 is cut to
        // 2147483647.
        playerMoney = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
        // SaveData reads playerMoney from the kept GameManager, so the new amount must be stored
        // before this call.
        if (SaveManager* save = SaveManager::Instance.get()) save->SaveData();
        if (LeaderboardManager* board = LeaderboardManager::Instance.get()) board->SendScore(playerMoney);
        if (CanvasManager* hud = canvasManager.get()) hud->SetTextMoney(playerMoney);
    } else {
        if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX("WrongOrder", false, 1);
        CoreManager* core = CoreManager::Instance.get();
        if (PanelNotification* toast = core ? core->panelNotification.get() : nullptr)
            toast->ShowNotif("Pesanan Salah", 1);
    }
    // Reached for right and wrong orders alike. A missing spawner and a missing end point both end
    // in the error branch.
    NpcManager* spawner = npcManager.get();
    if (engine::Transform* end = spawner ? spawner->endPos.get() : nullptr) {
        npcCustomer.SetMoveTarget(end->position());
    } else {
        engine::Log::Error("GameManager: the spawner has no end point; the served customer stays");
    }
}
