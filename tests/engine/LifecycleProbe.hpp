#pragma once
// A component that writes every lifecycle call it receives to a shared journal as
// "<label>:<Callback>", and can run a test's own code in any of them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace engine_testing {

struct Journal {
    std::vector<std::string> lines;

    int Count(std::string_view line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Position of the first occurrence, or -1.
    int IndexOf(std::string_view line) const {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    // The lines without per-frame Update and LateUpdate calls.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (!l.ends_with(":Update") && !l.ends_with(":LateUpdate")) out.push_back(l);
        return out;
    }
    void Clear() { lines.clear(); }
};

class Probe;
using ProbeHook = std::function<void(Probe&)>;

// Code a test runs inside a callback, after the call has been written down.
struct ProbeHooks {
    ProbeHook awake{}, onEnable{}, start{}, update{}, lateUpdate{}, onDisable{}, onDestroy{};
};

class Probe : public engine::Component {
public:
    Probe(Journal& journal, std::string probeLabel, ProbeHooks probeHooks = {})
        : label(std::move(probeLabel)), hooks(std::move(probeHooks)), journal_(&journal) {}

    void Awake() override { Call("Awake", hooks.awake); }
    void OnEnable() override { Call("OnEnable", hooks.onEnable); }
    void Start() override {
        startFrame = world().time().frameCount;
        Call("Start", hooks.start);
    }
    void Update() override {
        if (updates++ == 0) firstUpdateFrame = world().time().frameCount;
        Call("Update", hooks.update);
    }
    void LateUpdate() override { Call("LateUpdate", hooks.lateUpdate); }
    void OnDisable() override { Call("OnDisable", hooks.onDisable); }
    void OnDestroy() override { Call("OnDestroy", hooks.onDestroy); }

    std::string label;
    ProbeHooks hooks;
    int updates = 0;
    uint64_t startFrame = 0;        // frame of Start; 0 until it ran
    uint64_t firstUpdateFrame = 0;  // frame of the first Update; 0 until it ran

private:
    void Call(const char* what, const ProbeHook& hook) {
        journal_->lines.push_back(label + ":" + what);
        if (hook) hook(*this);
    }
    Journal* journal_;
};

}  // namespace engine_testing
