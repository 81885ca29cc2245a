#pragma once
// A customer of the shop: its order, its payment and its errand. Walking on the nav mesh,
// arrival, facing the player, the order bubble and serving come with the customers' own
// work; the order settlement needs only what is here.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"
#include "game/core/ItemColor.hpp"

class EsGabusObject;

enum class NpcState : int32_t { Order = 0, Quit = 1 };
enum class NpcGender : int32_t { Man = 0, Woman = 1 };

class NpcCustomer : public engine::Component {
public:
    NpcGender gender = NpcGender::Man;
    std::vector<ItemColor> listColorEs;
    int32_t npcPayment = 0;
    NpcState npcState = NpcState::Order;
    bool isWalking = false;

    // Prepares a freshly spawned customer: with an order (state Order, a new random order)
    // or as a passer-by (state Quit, the order list untouched).
    void SetUp(bool hasOrder);
    // Draws one to five different colours and sets the payment to 1000 plus their number.
    void GenerateRandomOrder();
    // Sends the customer walking to `targetPosition`.
    void SetMoveTarget(const engine::Vector3& targetPosition);
    // Clears the customer for reuse from its pool.
    void ResetNpc();
    // Judges `es` against the order (each ordered colour, in order, must be the es gabus's
    // colour at that position; colours beyond the order do not count), logs the verdict and
    // hands it to the game manager. The es gabus is left as it is.
    void ServeCustomer(EsGabusObject& es);

    const engine::Vector3& moveTarget() const { return moveTarget_; }

private:
    engine::Vector3 moveTarget_;
};
