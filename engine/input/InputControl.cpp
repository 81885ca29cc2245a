/*
 * Builds control-tree nodes that read through closures, so a node stores no reading of its own,
 * and a two-axis control derives its six child axes from the same reader as itself.
 */
#include "engine/input/InputControl.hpp"

#include <algorithm>
#include <utility>

namespace engine {

InputControl InputControl::Button(std::string name, const ButtonState* state,
                                  std::vector<std::string> usages) {
    // The closure keeps the bare pointer, so the ButtonState must outlive the node and stay at its
    // address.
    return {std::move(name), std::move(usages), [state] { return state->Sample(); }, {}};
}

InputControl InputControl::Axis(std::string name, std::function<float()> read) {
    return {std::move(name),
            {},
            [read = std::move(read)] {
                return ControlSample{{read(), 0}, false, false};
            },
            {}};
}

InputControl InputControl::Vector(std::string name, const std::function<Vector2()>& read,
                                  std::vector<std::string> usages) {
    InputControl node{std::move(name),
                      std::move(usages),
                      [read] {
                          return ControlSample{read(), true, false};
                      },
                      {}};
    // A reading of (-0.5, 0.25) gives left 0.5, right 0, up 0.25 and down 0: the floor at zero
    // keeps opposite directions from being actuated together.
    node.children = {
        Axis("x", [read] { return read().x; }),
        Axis("y", [read] { return read().y; }),
        Axis("up", [read] { return std::max(0.0f, read().y); }),
        Axis("down", [read] { return std::max(0.0f, -read().y); }),
        Axis("left", [read] { return std::max(0.0f, -read().x); }),
        Axis("right", [read] { return std::max(0.0f, read().x); }),
    };
    return node;
}

}  // namespace engine
