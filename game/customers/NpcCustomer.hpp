#pragma once
// A customer of the shop. The spawner places it at the start point and either books it a
// queue slot with a random order or sends it past with none; it walks there on the nav mesh,
// and at its slot shows its order bubble and turns to the player. Served, it judges the es
// gabus against its order and hands the verdict to the game manager, which sends it to the
// end point; arriving there it goes back to its pool. Customers are never destroyed.
//
// Each frame (Update): the arrival test, then the facing step. A customer without a
// navigation agent never arrives; one without an animator or a bubble simply shows nothing.
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "game/core/ItemColor.hpp"
#include "game/customers/NpcInteract.hpp"

class CanvasNpc;
class EsGabusObject;

enum class NpcState : int32_t { Order = 0, Quit = 1 };

class NpcCustomer : public NpcInteract {
public:
    engine::Ref<CanvasNpc> canvasNpc;    // the order bubble; its object is shown and hidden here
    std::vector<ItemColor> listColorEs;  // the order, in the order the layers go into the mould
    int32_t npcPayment = 0;              // what a correct serving earns, in Rupiah
    NpcState npcState = NpcState::Order;
    bool isFacingPlayer = false;              // set on arrival at a slot; cleared within 1 degree
    engine::Ref<engine::NavMeshAgent> agent;  // the object's own agent, fetched at creation
    bool isWalking = false;                   // the arrival test runs only while set

    void Awake() override;
    void Update() override;

    // Prepares a freshly spawned customer: hides the bubble, then with an order (state
    // Order, a new random order) or as a passer-by (state Quit, the order list untouched).
    void SetUp(bool hasOrder);
    // Draws one to five different colours, sets the payment to 1000 plus their number and
    // fills the (still hidden) bubble.
    void GenerateRandomOrder();
    // Walks to `targetPosition`: lets the agent move, fires "TriggerWalking", sets "IsWalk"
    // and clears "IsIdle", and gives the agent its destination.
    void SetMoveTarget(const engine::Vector3& targetPosition);
    // Judges `es` against the order (each ordered colour, in order, must be the es gabus's
    // colour at that position; colours beyond the order do not count), hides the bubble, logs
    // the verdict, switches to Quit and hands the verdict to the game manager. Accepted in any
    // phase; the es gabus is left as it is.
    void ServeCustomer(EsGabusObject& es);
    // Hands the customer back to the spawner's pool.
    void FinishOrder();
    // Clears the customer for reuse: empty order, bubble hidden, no path, not walking, state
    // Order, object inactive. Facing, payment, position and rotation stay.
    void ResetNpc();

    // Scene settings: the animator that receives the walking and idle parameters, and the
    // turning rate toward the player (fraction of the remaining turn per second).
    void SetAnimator(engine::Animator* animator) { anim = animator; }
    void SetRotateSpeed(float speed) { rotateSpeed = speed; }
    float GetRotateSpeed() const { return rotateSpeed; }

    // The last target given to SetMoveTarget.
    const engine::Vector3& moveTarget() const { return moveTarget_; }

private:
    void HandleFacingPlayer();
    void ShowBubble(bool shown);

    engine::Ref<engine::Animator> anim;
    float rotateSpeed = 8;
    engine::Vector3 moveTarget_;
};
