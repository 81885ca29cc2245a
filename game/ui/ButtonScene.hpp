#pragma once
// Marks a button that names a scene to go to; the shop is the game's one scene, so nothing
// reads the name yet.
#include <string>

#include "engine/core/Component.hpp"

class ButtonScene : public engine::Component {
public:
    ButtonScene() { SkipFrameCallbacks(); }

    std::string sceneName;  // scene value
};
