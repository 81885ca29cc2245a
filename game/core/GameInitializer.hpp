#pragma once
// Brings the shop scene to its starting state, one frame apart: load the save file, show
// the money, refresh the in-world leaderboard board.
#include "engine/core/Component.hpp"
#include "engine/time/Routine.hpp"

class GameInitializer : public engine::Component {
public:
    void Start() override;

private:
    engine::Routine InitManager();
};
