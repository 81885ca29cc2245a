#pragma once
// The line at the HUD's bottom edge that names the keys for a new player on a desktop. It
// stays until the first order is served and never shows on a touch screen, whose on-screen
// keys say the same.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
}

class KeyHint : public engine::Component {
public:
    engine::Ref<engine::Text> hintText;  // scene value

    void Update() override;
};
