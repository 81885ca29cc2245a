#pragma once
// The frame counter: "<n> FPS" from an average of the real (unscaled) frame times, so it
// goes on counting while a panel stops game time, and while it is hidden.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

class DisplayFPS : public engine::Component {
public:
    // Scene values.
    engine::Ref<engine::Image> displayFpsBg;
    engine::Ref<engine::Text> fpsText;

    void Update() override;
    // Shows or hides the background and the label together; the counting goes on.
    void ShowFPS(bool activate);

    // The label's text for a smoothed frame time: its reciprocal rounded up, then " FPS".
    static std::string FormatRate(float smoothedDelta);

private:
    float _deltaTime = 0;  // seconds; exponential average with factor 0.1, starting at 0
};
