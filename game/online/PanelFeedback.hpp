#pragma once
// The feedback form: a name and a suggestion. A submit with both filled in builds the
// feedback JSON, clears both fields and acknowledges on the shared dialog by the device's
// network reachability; an empty one says so and keeps the fields. When the scene names a
// service (`feedbackUrl`), the JSON is also POSTed there; whether it arrived is only logged,
// since the dialogs follow the reachability test alone.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/online/DataFeedback.hpp"

namespace engine {
class InputField;
}

class PanelFeedback : public engine::Component {
public:
    PanelFeedback() { SkipFrameCallbacks(); }

    DataFeedback dataFeedback;  // the texts of the latest submit, also of a rejected one
    // Scene values.
    engine::Ref<engine::InputField> inputName;
    engine::Ref<engine::InputField> inputFeedback;
    std::string feedbackUrl;  // the service's feedback address; empty: the JSON goes nowhere

    // The form's submit control.
    void SubmitFeedback();
    // The JSON of the latest submit that passed the input check; empty before one.
    const std::string& lastJson() const { return lastJson_; }

private:
    void Deliver(const std::string& json);
    void ShowDialog(const std::string& title, const std::string& desc);

    std::string lastJson_;
};
