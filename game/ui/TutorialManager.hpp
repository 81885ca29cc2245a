#pragma once
// The tutorial slide show: ShowTutorial shows the panel with the first slide, each NextSlide
// the next one, and the call after the last slide hides the panel. No animation.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

class TutorialManager : public engine::Component {
public:
    TutorialManager() { SkipFrameCallbacks(); }

    // Scene values.
    engine::Ref<engine::GameObject> panelTutorial;
    std::vector<engine::Ref<engine::GameObject>> listImage;  // the slides, first to last

    // Activates the panel and shows the first slide (an empty list hides the panel again).
    void ShowTutorial();
    // Goes on by one slide; past the last one the panel is deactivated and the count goes on.
    void NextSlide();
    // Activates the slide at the current position and deactivates every other one.
    void SetImage();

    int32_t currentIndex() const { return index; }

private:
    int32_t index = 0;
};
