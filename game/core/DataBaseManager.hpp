#pragma once
// The colour database: turns a layer colour into its 3D material and its interface colour.
// The one created last serves every lookup.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "game/core/ItemColor.hpp"

namespace engine {
class Material;
}

class DataBaseManager : public engine::Component {
public:
    static engine::Ref<DataBaseManager> Instance;

    // One entry per ItemColor, at the index of its value (set by the scene).
    std::vector<std::shared_ptr<engine::Material>> listColorMaterial;
    std::vector<engine::Color> listColorImage;

    void Awake() override;

    // The list's own material (shared by every user of the colour), not a copy.
    std::shared_ptr<engine::Material> GetColorMaterial(ItemColor color) const;
    engine::Color GetColorImage(ItemColor color) const;
};

// Holds nothing and does nothing; kept for the scene that carries it.
class ItemDatabase : public engine::Component {
public:
    static engine::Ref<ItemDatabase> Instance;
};
