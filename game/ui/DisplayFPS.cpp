#include "game/ui/DisplayFPS.hpp"

#include <cmath>

#include "engine/platform/Culture.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

std::string DisplayFPS::FormatRate(float smoothedDelta) {
    float rate = std::ceil(1.0f / smoothedDelta);
    // A zero average (a first frame of no time) gives an infinite rate; it is shown, not fixed.
    if (!std::isfinite(rate)) return engine::Culture::FormatN0(rate) + " FPS";
    return engine::Culture::FormatInteger(static_cast<long long>(rate)) + " FPS";
}

void DisplayFPS::Update() {
    // Single precision and this exact order (difference, product, sum): the readings, such as
    // the settling at 51 for steady 0.02 s frames, come from it.
    float d = engine::Time::unscaledDeltaTime();
    float diff = d - _deltaTime;
    float step = diff * 0.1f;
    _deltaTime = _deltaTime + step;
    if (engine::Text* label = fpsText.get()) label->setText(FormatRate(_deltaTime));
}

void DisplayFPS::ShowFPS(bool activate) {
    if (engine::Image* bg = displayFpsBg.get()) bg->setEnabled(activate);
    if (engine::Text* label = fpsText.get()) label->setEnabled(activate);
}
