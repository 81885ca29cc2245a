#pragma once
// A button that asks before it erases the stored data: confirming deletes every preference
// (the player's name and the settings too), writes the new-game record to the save file and
// shows "Berhasil menghapus data". The money in play and the HUD stay as they are.
#include "game/ui/ButtonConfirmationTemplate.hpp"

class ButtonReset : public ButtonConfirmationTemplate {
public:
    void OnButtonClick() override;
};
