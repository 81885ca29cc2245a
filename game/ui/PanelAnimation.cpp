#include "game/ui/PanelAnimation.hpp"

#include "engine/core/Log.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Helper.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/CanvasManager.hpp"

// An open during a running close (or the reverse) stops the earlier scale tween first, so
// only the latest animation's completion acts: a panel opened again while closing is not
// deactivated afterwards, and a closing freezing panel does not stop game time when its
// earlier opening would have ended.
void PanelAnimation::OpenPanel() {
    gameObject().SetActive(true);
    engine::GameObject* content = contentPanel.get();
    engine::Image* backdrop = parentPanel.get();
    if (!content || !backdrop) {
        engine::Log::Error("PanelAnimation: panel \"" + panelName + "\" has no backdrop or content");
        return;
    }
    engine::Tween::KillTweensOf(*content);
    content->transform().setLocalScale(engine::Vector3::zero());
    Helper::AnimateAlpha(*backdrop, 0, fadeValue, animDuration);
    engine::Ref<PanelAnimation> self(this);
    Helper::AnimateScale(
        *content, engine::Vector3::one(),
        [self] {
            if (PanelAnimation* p = self.get()) p->OnOpened();
        },
        animDuration);
}

void PanelAnimation::ClosePanel() {
    engine::GameObject* content = contentPanel.get();
    engine::Image* backdrop = parentPanel.get();
    if (!content || !backdrop) {
        engine::Log::Error("PanelAnimation: panel \"" + panelName + "\" has no backdrop or content");
        return;
    }
    engine::Tween::KillTweensOf(*content);
    Helper::AnimateAlpha(*backdrop, fadeValue, 0, animDuration);
    engine::Ref<PanelAnimation> self(this);
    Helper::AnimateScale(
        *content, engine::Vector3::zero(),
        [self] {
            if (PanelAnimation* p = self.get()) p->OnClosed();
        },
        animDuration);
}

void PanelAnimation::OnOpened() {
    if (freezeTime) engine::Time::setTimeScale(0);
}

void PanelAnimation::OnClosed() {
    if (freezeTime) engine::Time::setTimeScale(1);
    gameObject().SetActive(false);
}

void PanelAnimation::CloseCanvasPanel() {
    if (GameManager* game = GameManager::Instance.get()) {
        if (CanvasManager* hud = game->canvasManager.get()) hud->HidePanel(panelName);
        return;
    }
    ClosePanel();
}
