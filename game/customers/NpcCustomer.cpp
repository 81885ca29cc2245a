#include "game/customers/NpcCustomer.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "game/core/GameManager.hpp"
#include "game/items/EsGabusObject.hpp"

void NpcCustomer::SetUp(bool hasOrder) {
    if (hasOrder) {
        npcState = NpcState::Order;
        GenerateRandomOrder();
    } else {
        npcState = NpcState::Quit;
    }
}

void NpcCustomer::GenerateRandomOrder() {
    listColorEs = {};
    int count = engine::Random::Range(1, 6);
    npcPayment = 1000 + count;
    std::vector<ItemColor> colors(kAllItemColors.begin(), kAllItemColors.end());
    for (size_t i = 0; i < colors.size(); ++i) {
        int j = engine::Random::Range(static_cast<int>(i), static_cast<int>(colors.size()));
        std::swap(colors[i], colors[static_cast<size_t>(j)]);
    }
    listColorEs.assign(colors.begin(), colors.begin() + count);
}

void NpcCustomer::SetMoveTarget(const engine::Vector3& targetPosition) {
    isWalking = true;
    moveTarget_ = targetPosition;
}

void NpcCustomer::ResetNpc() {
    listColorEs.clear();
    isWalking = false;
}

void NpcCustomer::ServeCustomer(EsGabusObject& es) {
    bool orderCorrect = true;
    for (size_t i = 0; i < listColorEs.size(); ++i) {
        if (es.listColor.size() <= i || es.listColor[i] != listColorEs[i]) {
            orderCorrect = false;
            break;
        }
    }
    engine::Log::Info(std::string("Pesenan ") + (orderCorrect ? "True" : "False"));
    npcState = NpcState::Quit;
    if (GameManager* game = GameManager::Instance.get()) game->CustomerServed(*this, orderCorrect);
}
