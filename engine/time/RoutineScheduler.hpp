#pragma once
// Keeps the world's running routines and resumes them once a frame when their waits end.
#include <cstdint>
#include <vector>

#include "engine/time/Routine.hpp"

namespace engine {

class Component;
class GameObject;
struct TimeState;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once; the routine stays only if it suspended.
    RoutineId Start(Routine routine, Component& owner);
    void Stop(RoutineId id);
    void StopAllOf(const Component& owner);
    void StopAllOf(const GameObject& object);
    // Resumes every routine whose wait is over at `time`.
    void Step(const TimeState& time);
    int RunningCount() const;

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner;
        const GameObject* object;
        uint64_t id;
        bool dead;
    };
    static bool Ready(const Routine::promise_type& p, const TimeState& time);
    void Compact();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;  // > 0 while a routine runs; frames are destroyed only outside
    bool holes_ = false;
};

}  // namespace engine
