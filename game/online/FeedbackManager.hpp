#pragma once
// The feedback form's scene object marker: it holds nothing and does nothing; the form's
// work is PanelFeedback's.
#include "engine/core/Component.hpp"

class FeedbackManager : public engine::Component {
public:
    FeedbackManager() { SkipFrameCallbacks(); }
};
