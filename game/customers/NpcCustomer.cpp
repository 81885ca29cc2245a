/*
 * Runs a customer's visit on two fields: isWalking opens the arrival test in Update, and npcState
 * decides what arrival means, waiting with the bubble shown or going back to the pool. SetUp
 * chooses that state and SetMoveTarget starts a walk, so SetUp has to be done before the walk
 * ends. ServeCustomer judges and switches the state but starts no walk itself; leaving takes
 * another call of SetMoveTarget.
 */
#include "game/customers/NpcCustomer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/time/Time.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/CanvasNpc.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/items/EsGabusObject.hpp"

namespace {

// A walk ends once the path left is shorter than this, in metres (strictly).
constexpr float kArrivalDistance = 0.5f;
// Below this squared horizontal distance the player counts as straight above or below
// (the square of 1e-5 in single precision).
constexpr float kSameSpotSqr = 9.9999994e-11f;

// 2 * acos(|d|) in degrees, d the dot product of the unit rotations; nearly equal is 0.
float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    // A quaternion and its negative are the same rotation, so the sign is dropped. A d of 0.5
    // gives 2 * 60 = 120 degrees.
    const float d = std::fabs(engine::Quaternion::Dot(a, b));
    if (d > 0.999999f) return 0;
    return 2.0f * std::acos(std::min(d, 1.0f)) * (180.0f / std::numbers::pi_v<float>);
}

}  // namespace

void NpcCustomer::Awake() { agent = GetComponent<engine::NavMeshAgent>(); }

void NpcCustomer::Update() {
    engine::NavMeshAgent* nav = agent.get();
    // The distance counts only once no path is pending, so a walk cannot end while its route is
    // still being worked out.
    if (isWalking && nav && !nav->pathPending() && nav->remainingDistance() < kArrivalDistance) {
        // Cleared at once so the arrival steps run a single time per walk; SetMoveTarget sets it
        // again.
        isWalking = false;
        nav->setIsStopped(true);
        if (engine::Animator* animator = anim.get()) {
            animator->SetBool("IsWalk", false);
            animator->SetBool("IsIdle", true);
        }
        if (npcState == NpcState::Quit) {
            FinishOrder();
        } else {
            isFacingPlayer = true;
            ShowBubble(true);
        }
    }
    // Also right after FinishOrder has put the customer away.
    HandleFacingPlayer();
}

void NpcCustomer::SetUp(bool hasOrder) {
    ShowBubble(false);
    if (hasOrder) {
        npcState = NpcState::Order;
        GenerateRandomOrder();
    } else {
        npcState = NpcState::Quit;
    }
}

void NpcCustomer::GenerateRandomOrder() {
    listColorEs = {};
    // The integer range leaves out its upper end, so count is 1 to 5. A count of 3 pays 1003 and
    // shows layout 2, as layouts count from 0.
    const int count = engine::Random::Range(1, 6);
    npcPayment = 1000 + count;
    std::vector<ItemColor> colors(kAllItemColors.begin(), kAllItemColors.end());
    // Shuffles by swapping each position with a random one from itself to the end. Swaps lose and
    // repeat nothing, so the first count entries are different colours; kAllItemColors must hold
    // at least five for the copy below.
    for (size_t i = 0; i < colors.size(); ++i) {
        const int j = engine::Random::Range(static_cast<int>(i), static_cast<int>(colors.size()));
        std::swap(colors[i], colors[static_cast<size_t>(j)]);
    }
    listColorEs.assign(colors.begin(), colors.begin() + count);
    if (CanvasNpc* bubble = canvasNpc.get()) bubble->SetEsUi(count - 1, &listColorEs);
}

void NpcCustomer::SetMoveTarget(const engine::Vector3& targetPosition) {
    isWalking = true;
    moveTarget_ = targetPosition;
    engine::NavMeshAgent* nav = agent.get();
    // Arrival stopped the agent, so it has to be released or the new destination would not move
    // it.
    if (nav) nav->setIsStopped(false);
    if (engine::Animator* animator = anim.get()) {
        animator->SetTrigger("TriggerWalking");
        animator->SetBool("IsWalk", true);
        animator->SetBool("IsIdle", false);
    }
    if (nav) nav->SetDestination(targetPosition);
}

void NpcCustomer::ServeCustomer(EsGabusObject& es) {
    ShowBubble(false);
    bool orderCorrect = true;
    for (size_t i = 0; i < listColorEs.size(); ++i) {
        // The size test comes first so the index never passes the end of the es gabus. For an
        // order A, B, an es gabus A, B, C is correct, while A alone fails at i = 1.
        if (es.listColor.size() <= i || es.listColor[i] != listColorEs[i]) {
            orderCorrect = false;
            break;
        }
    }
    engine::Log::Info(std::string("Pesenan ") + (orderCorrect ? "True" : "False"));
    // Switched before the game manager hears the verdict, so that a walk it starts from there ends
    // in the pool and not with a bubble.
    npcState = NpcState::Quit;
    if (GameManager* game = GameManager::Instance.get()) game->CustomerServed(*this, orderCorrect);
}

void NpcCustomer::FinishOrder() {
    GameManager* game = GameManager::Instance.get();
    // Without a game manager or spawner nothing is handed back, and the customer stays active
    // where it stopped.
    if (NpcManager* spawner = game ? game->npcManager.get() : nullptr) spawner->ReturnNpcToPool(*this);
}

void NpcCustomer::ResetNpc() {
    listColorEs.clear();
    ShowBubble(false);
    if (engine::NavMeshAgent* nav = agent.get()) {
        nav->ResetPath();
        // Released for the next walk only after the old path is gone, so the agent has nothing
        // left to follow.
        nav->setIsStopped(false);
    }
    isWalking = false;
    npcState = NpcState::Order;
    gameObject().SetActive(false);
}

void NpcCustomer::HandleFacingPlayer() {
    if (!isFacingPlayer) return;
    GameManager* game = GameManager::Instance.get();
    engine::GameObject* player = game ? game->player.get() : nullptr;
    // Leaving here keeps isFacingPlayer set, so the turn is tried again next frame; the same holds
    // for the return below.
    if (!player) return;
    engine::Vector3 toPlayer = player->transform().position() - transform().position();
    toPlayer.y = 0;
    if (toPlayer.sqrMagnitude() < kSameSpotSqr) return;
    const engine::Quaternion target = engine::Quaternion::LookRotation(toPlayer, engine::Vector3::up());
    // At 0.02 s a frame and a speed of 8, each frame takes 0.16 of the turn that is left. A 0.2 s
    // frame would give 1.6; the clamp makes it 1, which lands on the target instead of passing it.
    const float fraction = std::clamp(engine::Time::deltaTime() * rotateSpeed, 0.0f, 1.0f);
    transform().setRotation(engine::Quaternion::Slerp(transform().rotation(), target, fraction));
    // Each step takes a share of what is left, so the turn shrinks without quite ending; below 1
    // degree it counts as done.
    if (AngleBetween(transform().rotation(), target) < 1.0f) isFacingPlayer = false;
}

void NpcCustomer::ShowBubble(bool shown) {
    if (CanvasNpc* bubble = canvasNpc.get()) bubble->gameObject().SetActive(shown);
}
