#pragma once
// Marks a button that would offer an advertisement; the game shows none, so it does nothing.
#include "engine/core/Component.hpp"

class ButtonAd : public engine::Component {
public:
    ButtonAd() { SkipFrameCallbacks(); }
};
