#pragma once
// A standalone notice, apart from the toasts: it shows a message in a box widened to the
// text, grows in and, a given time after the call, shrinks away, in game time (it stops with
// it). One per scene; it is not kept across scene loads.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class ShowNotif : public engine::Component {
public:
    ShowNotif() { SkipFrameCallbacks(); }

    static engine::Ref<ShowNotif> instance;  // the first one; a later one destroys itself

    // Scene values.
    float animDuration = 0.25f;  // seconds of the growth and of the shrinking
    float widthOffset = 50;      // layout units added to the text's preferred width

    void Awake() override;
    // Shows `complain`, growing from the current scale; the shrinking starts `showDuration`
    // seconds after this call, replacing any shrinking still pending.
    void ShowNotikasi(const std::string& complain, float showDuration);

private:
    void HideNotifikasi(float delay);

    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Text> complainText;
};
