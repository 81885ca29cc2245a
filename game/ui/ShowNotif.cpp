/*
 * Shows one notice at a time without a queue: a new call stops the running tweens, replaces the
 * text and schedules the growth and the shrinking together. The shrinking is owned by this object
 * so that the next call can stop it too.
 */
#include "game/ui/ShowNotif.hpp"

#include <memory>
#include <optional>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/KeepFirst.hpp"

using engine::Tween;
using engine::Vector3;

engine::Ref<ShowNotif> ShowNotif::instance;

void ShowNotif::Awake() {
    KeepFirstInstance(instance, *this);
    if (auto* rect = GetComponent<engine::RectTransform>()) rectTransform = *rect;
    if (auto* label = gameObject().GetComponentInChildren<engine::Text>(true)) complainText = *label;
}

void ShowNotif::ShowNotikasi(const std::string& complain, float showDuration) {
    Tween::KillTweensOf(gameObject());
    if (engine::Text* label = complainText.get()) {
        label->setText(complain);
        if (engine::RectTransform* rect = rectTransform.get())
            rect->SetWidth(label->preferredWidth() + widthOffset);
    }
    Tween::Scale(transform(), Vector3::one(), animDuration).SetEase(engine::Ease::OutCubic);
    // The delay runs alongside the growth: with a showDuration of 2 and an animDuration of 0.25,
    // full size lasts about 1.75.
    HideNotifikasi(showDuration);
}

void ShowNotif::HideNotifikasi(float delay) {
    // The shrinking starts from the scale the notice has when its delay ends (the growth may
    // still be running then), not from the scale at this call.
    engine::Ref<engine::Transform> target(transform());
    // Kept on the heap so that the starting scale lasts from one step to the next and is shared by
    // copies of the callback.
    auto from = std::make_shared<std::optional<Vector3>>();
    Tween::Value(0.0f, 1.0f, animDuration,
                 [target, from](float e) {
                     engine::Transform* tr = target.get();
                     if (!tr) return;
                     // The first step records the scale and later ones reuse it: from 0.8, e = 0.5
                     // gives 0.4 and e = 1 gives 0.
                     if (!*from) *from = tr->localScale();
                     tr->setLocalScale(**from * (1 - e));
                 })
        .SetEase(engine::Ease::InCubic)
        .SetDelay(delay)
        .SetOwner(gameObject());
}
