#pragma once
// The shop scene's start control: opens the shop (starts customer spawning through
// GameManager::PlayGame) in the scene's first frame. It stands in for the main menu's play
// button until the main menu exists; disabling it before the first frame keeps the shop shut.
#include "engine/core/Component.hpp"

class ShopStartControl : public engine::Component {
public:
    void Start() override;
};
