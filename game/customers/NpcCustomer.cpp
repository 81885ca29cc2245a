#include "game/customers/NpcCustomer.hpp"

#include <algorithm>
#include <utility>

#include "engine/platform/Application.hpp"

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
