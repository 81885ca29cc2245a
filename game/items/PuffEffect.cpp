/*
 * Each activation resets the puffs, starts one tween per puff and adds a last tween that
 * deactivates the object. The object owns all of these tweens, so the next activation can clear
 * leftovers with one call.
 */
#include "game/items/PuffEffect.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tween.hpp"

void PuffEffect::OnEnable() {
    engine::GameObject& self = gameObject();
    // Tweens left from an interrupted burst would otherwise keep moving the puffs and could hide
    // the object in the middle of the new burst.
    engine::Tween::KillTweensOf(self);
    float longest = 0;
    for (const Puff& puff : puffs) {
        engine::Transform* t = puff.transform.get();
        if (!t) continue;
        t->setLocalPosition(puff.startPosition);
        t->setLocalScale(engine::Vector3::one() * startScale);
        if (puff.material) puff.material->color.a = 0;  // unseen until its delay has passed
        engine::Ref<engine::Transform> target(t);
        std::shared_ptr<engine::Material> material = puff.material;
        engine::Vector3 from = puff.startPosition;
        engine::Vector3 to = from + engine::Vector3::up() * rise;
        // The tween's callback runs on later frames, so it works on copies of these values and not
        // on the loop's variables.
        float alpha = startAlpha, scaleFrom = startScale, scaleTo = endScale;
        engine::Tween::Value(0.0f, 1.0f, duration,
                             [target, material, from, to, alpha, scaleFrom, scaleTo](float k) {
                                 if (engine::Transform* puffTransform = target.get()) {
                                     puffTransform->setLocalPosition(engine::Vector3::Lerp(from, to, k));
                                     // With the default scales 1 and 1.8, k = 0.5 gives 1.4; the
                                     // alpha is then 0.85 * 0.5 = 0.425.
                                     float s = scaleFrom + (scaleTo - scaleFrom) * k;
                                     puffTransform->setLocalScale(engine::Vector3::one() * s);
                                 }
                                 if (material) material->color.a = alpha * (1 - k);
                             })
            .SetEase(engine::Ease::OutCubic)
            .SetDelay(puff.delay)
            .SetOwner(self);
        // Delays of 0 and 0.3 with a duration of 0.8 make this 1.1, when the later puff ends.
        longest = std::max(longest, puff.delay + duration);
    }
    engine::Ref<engine::GameObject> owner(self);
    // One more tween that outlasts every puff hides the effect, so the burst ends in one place.
    engine::Tween::Value(0.0f, 1.0f, longest, [](float) {}).SetOwner(self).OnComplete([owner] {
        if (engine::GameObject* effect = owner.get()) effect->SetActive(false);
    });
}
