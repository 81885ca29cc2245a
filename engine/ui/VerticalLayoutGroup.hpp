#pragma once
// Stacks the active children of its object from the top down, each at its own height with
// `spacing` between them, centred horizontally. Laid out after the updates of every frame.
#include "engine/core/Component.hpp"

namespace engine {

class VerticalLayoutGroup final : public Component {
public:
    float spacing = 0;
    float paddingTop = 0;

    void LateUpdate() override { Layout(); }
    // Places the children now.
    void Layout();
    // Height the active children take with the padding and spacing, in canvas units: what a
    // scrolling list's content needs.
    float preferredHeight() const;
};

}  // namespace engine
