#pragma once
// Gives the button on its object a click sound: the effect `soundName` of the sound manager,
// at pitch 1 and full volume. Without a sound manager the click is silent.
#include <string>

#include "engine/core/Component.hpp"

class ButtonSound : public engine::Component {
public:
    std::string soundName;  // scene value: an effect name of the sound manager

    void Start() override;
};
