#include "engine/time/RoutineScheduler.hpp"

#include <exception>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/time/Time.hpp"

namespace engine {
namespace {

// Waits end when the clock is within this of their end. Game time adds up float frame deltas
// and the wait itself is a float, so without it a wait of exactly three 0.1 s frames could
// end a frame late. Far below any frame's length, so no wait ever ends a frame early.
constexpr double kWaitTolerance = 1e-5;

}  // namespace

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the frame goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine: stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine: stopped by an unknown exception");
    }
}

namespace detail {
uint64_t CurrentFrame() { return World::Current().time().frameCount; }
double CurrentScaledTime() { return World::Current().time().time; }
double CurrentUnscaledTime() { return World::Current().time().unscaledTime; }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Routine routine, Component& owner) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    uint64_t id = nextId_++;
    ++depth_;
    handle.resume();
    --depth_;
    // Done already, or its first step deactivated its own object: nothing to keep.
    if (handle.done() || !owner.gameObject().activeInHierarchy()) {
        handle.destroy();
        return {id};
    }
    entries_.push_back({handle, &owner, &owner.gameObject(), id, false});
    return {id};
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id.value && !e.dead) {
            e.dead = true;
            holes_ = true;
        }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& e : entries_)
        if (e.owner == &owner && !e.dead) {
            e.dead = true;
            holes_ = true;
        }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAllOf(const GameObject& object) {
    for (auto& e : entries_)
        if (e.object == &object && !e.dead) {
            e.dead = true;
            holes_ = true;
        }
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, const TimeState& time) {
    switch (p.wait) {
        case WaitKind::None: return true;
        case WaitKind::NextFrame: return time.frameCount > p.frame;
        case WaitKind::ScaledSeconds: return time.time + kWaitTolerance >= p.until;
        case WaitKind::RealSeconds: return time.unscaledTime + kWaitTolerance >= p.until;
        case WaitKind::Until: return time.frameCount > p.frame && p.predicate && p.predicate();
    }
    return true;
}

void RoutineScheduler::Step(const TimeState& time) {
    // Routines started during this step ran their first step already; they wait.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.dead || !Ready(e.handle.promise(), time)) continue;
        Routine::Handle handle = e.handle;
        ++depth_;
        handle.resume();
        --depth_;
        // entries_ may have grown meanwhile; index again.
        if (handle.done() && !entries_[i].dead) {
            entries_[i].dead = true;
            holes_ = true;
        }
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!holes_) return;
    holes_ = false;
    std::erase_if(entries_, [](Entry& e) {
        if (!e.dead) return false;
        e.handle.destroy();
        return true;
    });
}

int RoutineScheduler::RunningCount() const {
    int n = 0;
    for (const auto& e : entries_)
        if (!e.dead) ++n;
    return n;
}

}  // namespace engine
