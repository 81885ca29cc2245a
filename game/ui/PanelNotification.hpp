#pragma once
// Toasts, one at a time in the order posted: the box, sized to its text, pops in, holds for
// the asked time and shrinks away; then the next one follows. Real time throughout.
#include <deque>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

struct NotifyData {
    std::string message;
    float duration;
};

class PanelNotification : public engine::Component {
public:
    // Scene values.
    float animDuration = 0.25f;
    float widthOffset = 0;
    float maxWidth = 0;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Text> textMessage;

    // Queues a toast; it shows at once when none is showing.
    void ShowNotif(const std::string& message, float duration);

    bool showing() const { return isShowing; }
    size_t waiting() const { return notifQueue.size(); }

private:
    void DisplayNext();
    void PlayShowAnimation(const NotifyData& data);
    void PlayHideAnimation(float delay);

    bool isShowing = false;
    std::deque<NotifyData> notifQueue;
};
