/*
 * Shows and hides one shared overlay with a tweened spinner. OpenPanel starts the spin and the
 * fade, and ClosePanel ends the spin; with either scene reference unset, the other part still
 * works.
 */
#include "game/ui/AdBackgroundPanel.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/Helper.hpp"
#include "game/core/KeepFirst.hpp"

engine::Ref<AdBackgroundPanel> AdBackgroundPanel::instance;

void AdBackgroundPanel::Awake() {
    if (!KeepFirstInstance(instance, *this)) return;
    world().DontDestroyOnLoad(gameObject());
}

void AdBackgroundPanel::OpenPanel() {
    engine::Image* overlay = adBackgroundPanel.get();
    if (overlay) overlay->gameObject().SetActive(true);
    // One full turn of 360 degrees per second; linear easing keeps the speed even, so successive
    // turns join without a visible pause.
    if (engine::Transform* spinner = spinnerLoadingScreen.get()) {
        // Clockwise on screen: a negative turn about the local forward axis.
        engine::Tween::Spin(*spinner, engine::Vector3::forward(), -360, 1)
            .SetEase(engine::Ease::Linear)
            .SetUnscaled();
    }
    // Starts from 0 whatever alpha the overlay had, so each opening fades in afresh.
    if (overlay) Helper::AnimateAlpha(*overlay, 0, 0.95f, 0.25f);
}

void AdBackgroundPanel::ClosePanel() {
    if (engine::Transform* spinner = spinnerLoadingScreen.get())
        engine::Tween::KillTweensOf(spinner->gameObject());
    engine::Image* overlay = adBackgroundPanel.get();
    if (!overlay) return;
    overlay->gameObject().SetActive(false);
    Helper::AnimateAlpha(*overlay, 0.95f, 0, 0.25f);
}
