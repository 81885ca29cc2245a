#pragma once
// An effect entry of the sound manager: the name code asks for and the clips it picks from.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

struct SFX {
    std::string name;
    std::vector<std::shared_ptr<const engine::AudioClip>> clip;
};
