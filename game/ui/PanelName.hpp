#pragma once
// The panel in which the player enters the name under which scores are uploaded. The name is
// taken exactly as typed (spaces kept); only an empty one is refused.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class InputField;
}
class PanelAnimation;

class PanelName : public engine::Component {
public:
    engine::Ref<engine::InputField> inputName;  // scene value

    // Keeps the field within the board's byte limit: an edit that would make the name too
    // long to upload is undone.
    void Start() override;
    // The field takes the keyboard whenever the panel shows, so typing and Enter are enough.
    void OnEnable() override;
    // The panel's confirm control (and Enter in the field): stores the typed name under
    // "PlayerName", greets the player and closes the panel; an empty name is refused with a
    // toast and the panel stays open. The store reaches the disk when the game quits.
    void SetPlayerName();

private:
    engine::Ref<PanelAnimation> panel;
    std::string lastFitting_;
};
