#pragma once
// One option of a settings row: the current choice is not clickable and wears the inactive
// colours; every other option is clickable in the active colours.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"

namespace engine {
class Button;
}

class ButtonOptionSetting : public engine::Component {
public:
    ButtonOptionSetting() { SkipFrameCallbacks(); }

    // Scene values. The colours are the zero colour (transparent black) unless the scene sets them.
    engine::Ref<engine::Button> buttonOption;  // its object carries the Image the colours tint
    engine::Color activeBg{0, 0, 0, 0};
    engine::Color inactiveBg{0, 0, 0, 0};
    engine::Color activeText{0, 0, 0, 0};
    engine::Color inactiveText{0, 0, 0, 0};

    // `selected` true: the option can be chosen (it is not the current choice); false marks the
    // current choice. Sets the button's clickable flag, its image colour and the colour of the
    // first text label on the button's object or below it (none: the label step is skipped).
    void SetSelected(bool selected);
};
