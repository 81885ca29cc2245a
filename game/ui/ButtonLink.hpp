#pragma once
// A button that asks before it opens a web link: the dialog shows its texts, and confirming
// opens `url` (as it is when the player confirms) in the system browser.
#include <string>

#include "game/ui/ButtonConfirmationTemplate.hpp"

class ButtonLink : public ButtonConfirmationTemplate {
public:
    std::string url;  // scene value; only http and https links are opened

    void OnButtonClick() override;
};
