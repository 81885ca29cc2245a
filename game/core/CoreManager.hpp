#pragma once
// The one manager that outlives scene loads: it hands every part the shared dialog, toast
// panel and frame counter, and sets the frame pacing once in its first frame.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

class PanelConfirmation;
class PanelNotification;
class DisplayFPS;

class CoreManager : public engine::Component {
public:
    static engine::Ref<CoreManager> Instance;

    engine::Ref<PanelConfirmation> panelConfirmation;
    engine::Ref<PanelNotification> panelNotification;
    engine::Ref<DisplayFPS> panelFps;

    void Awake() override;
    void Start() override;
};
