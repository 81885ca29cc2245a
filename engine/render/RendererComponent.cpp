#include "engine/render/RendererComponent.hpp"

#include <algorithm>

namespace engine {

bool RendererComponent::OwnsCopy(const std::shared_ptr<Material>& material) const {
    // Compared by control block, not by address: a freed copy's address may be reused by an
    // unrelated material, but an expired weak pointer never matches a live one.
    return std::any_of(ownCopies_.begin(), ownCopies_.end(), [&](const std::weak_ptr<Material>& w) {
        return !w.expired() && !w.owner_before(material) && !material.owner_before(w);
    });
}

const std::vector<std::shared_ptr<Material>>& RendererComponent::materials() {
    std::erase_if(ownCopies_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    for (auto& slot : sharedMaterials) {
        if (!slot || OwnsCopy(slot)) continue;
        slot = slot->Clone();
        ownCopies_.push_back(slot);
    }
    return sharedMaterials;
}

std::shared_ptr<Material> RendererComponent::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void RendererComponent::setSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(material));
    else
        sharedMaterials.front() = std::move(material);
}

std::shared_ptr<Material> RendererComponent::material() {
    const auto& own = materials();
    return own.empty() ? nullptr : own.front();
}

}  // namespace engine
