#pragma once
// An interface panel that pops in (backdrop fades in, content grows from nothing) and out,
// all on real time; a freezing panel stops game time while it is open.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
}

class PanelAnimation : public engine::Component {
public:
    std::string panelName;
    // Scene values.
    engine::Ref<engine::Image> parentPanel;       // the backdrop, faded; blocks input while open
    engine::Ref<engine::GameObject> contentPanel;  // the content, scaled
    bool freezeTime = false;
    float animDuration = 0.25f;
    float fadeValue = 0.95f;

    void OpenPanel();
    void ClosePanel();
    // Closes through the HUD's registry when the scene has a game manager, else directly.
    void CloseCanvasPanel();

private:
    void OnOpened();
    void OnClosed();
};
