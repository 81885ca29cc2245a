#pragma once
// A flat or textured rectangle of the UI.
#include <memory>

#include "engine/ui/Graphic.hpp"

namespace engine {

class Texture;

class Image final : public Graphic {
public:
    std::shared_ptr<const Texture> sprite;  // none: a flat rectangle of `color`
    bool rounded = false;                   // drawn with rounded corners (panels)
};

}  // namespace engine
