#pragma once
// A surface look: a colour and an optional texture. Renderers share materials by pointer;
// a copy is a new material that can be changed alone.
#include <memory>
#include <string>

#include "engine/math/Color.hpp"

namespace engine {

class Texture;

class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, Color materialColor = Color::white())
        : name(std::move(materialName)), color(materialColor) {}

    std::string name;
    Color color = Color::white();
    std::shared_ptr<const Texture> texture;

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace engine
