#pragma once
// A dim overlay with a spinner, one for the whole game (it survives scene loads). Opening it
// fades it in and spins the spinner on real time, so both run while game time is stopped;
// closing it hides it at once.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
class Transform;
}  // namespace engine

class AdBackgroundPanel : public engine::Component {
public:
    AdBackgroundPanel() { SkipFrameCallbacks(); }

    static engine::Ref<AdBackgroundPanel> instance;  // the first one; a later one destroys itself

    // Scene values.
    engine::Ref<engine::Transform> spinnerLoadingScreen;
    engine::Ref<engine::Image> adBackgroundPanel;

    void Awake() override;
    // Shows the overlay, spins the spinner a turn a second without end, fades in to 0.95.
    void OpenPanel();
    // Stops the spinner where it stands and hides the overlay in the same frame.
    void ClosePanel();
};
