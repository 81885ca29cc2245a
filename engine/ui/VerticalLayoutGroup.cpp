/*
 * Layout moves a running y down the children in the order children() gives them, and
 * preferredHeight adds up the same children without moving them. Both pass over inactive children
 * and those without a RectTransform, so the two filters must stay alike.
 */
#include "engine/ui/VerticalLayoutGroup.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void VerticalLayoutGroup::Layout() {
    float y = -paddingTop;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        auto* rect = go.GetComponent<RectTransform>();
        if (!rect) continue;
        rect->anchorMin = rect->anchorMax = {0.5f, 1};
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {0, y};
        y -= rect->sizeDelta.y * child->localScale().y + spacing;
    }
}

float VerticalLayoutGroup::preferredHeight() const {
    float height = paddingTop;
    int placed = 0;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        const auto* rect = go.GetComponent<RectTransform>();
        if (!go.activeSelf() || !rect) continue;
        height += rect->sizeDelta.y * child->localScale().y;
        ++placed;
    }
    // Spacing counts only between children: paddingTop 10, heights 40 and 60 and spacing 5 give 10
    // + 100 + 5 = 115.
    return height + spacing * static_cast<float>(std::max(0, placed - 1));
}

}  // namespace engine
