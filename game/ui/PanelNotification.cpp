/*
 * Shows queued messages one after another through a chain of tween completions: DisplayNext takes
 * the front message, PlayShowAnimation grows the box, PlayHideAnimation holds and shrinks it, and
 * its end calls DisplayNext again. isShowing stays true between messages, so ShowNotif does not
 * start a second chain.
 */
#include "game/ui/PanelNotification.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

using engine::Ease;
using engine::Tween;

void PanelNotification::ShowNotif(const std::string& message, float duration) {
    notifQueue.push_back(NotifyData{message, duration});
    if (!isShowing) DisplayNext();
}

void PanelNotification::DisplayNext() {
    if (notifQueue.empty()) {
        // The chain ends here; the cleared flag lets the next ShowNotif start a new one.
        isShowing = false;
        return;
    }
    isShowing = true;
    NotifyData next = std::move(notifQueue.front());
    notifQueue.pop_front();
    PlayShowAnimation(next);
}

void PanelNotification::PlayShowAnimation(const NotifyData& data) {
    engine::RectTransform* box = rectTransform.get();
    engine::Text* label = textMessage.get();
    if (!box || !label) {
        // Without its box the toast cannot show; drop the queue rather than stall it.
        engine::Log::Error("PanelNotification: no toast box or label in the scene; \"" + data.message + "\" not shown");
        notifQueue.clear();
        isShowing = false;
        return;
    }
    Tween::KillTweensOf(box->gameObject());
    label->setText(data.message);
    float width = label->preferredWidth() + widthOffset;
    // With maxWidth 400 and widthOffset 40, a text of 350 gives 390, while one of 380 gives 420
    // and is cut to 400.
    if (!(width < maxWidth)) width = maxWidth;  // also when the sum is not a number
    box->SetWidth(width);
    box->transform().setLocalScale(engine::Vector3::zero());
    engine::Ref<PanelNotification> self(this);
    // Copied for the callback, because `data` refers to a local of DisplayNext that is gone when
    // the tween completes.
    float hold = data.duration;
    Tween::Scale(box->transform(), engine::Vector3::one(), animDuration)
        .SetEase(Ease::OutBack)
        .SetUnscaled()
        .OnComplete([self, hold] {
            if (PanelNotification* p = self.get()) p->PlayHideAnimation(hold);
        });
}

void PanelNotification::PlayHideAnimation(float delay) {
    engine::RectTransform* box = rectTransform.get();
    if (!box) return;
    engine::Ref<PanelNotification> self(this);
    // The delay is the hold: with a duration of 3 and an animDuration of 0.25, a message takes
    // 0.25 + 3 + 0.25 = 3.5 in all.
    Tween::Scale(box->transform(), engine::Vector3::zero(), animDuration)
        .SetEase(Ease::InBack)
        .SetUnscaled()
        .SetDelay(delay)
        .OnComplete([self] {
            if (PanelNotification* p = self.get()) p->DisplayNext();
        });
}
