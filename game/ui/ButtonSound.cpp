/*
 * Plays a named effect when the button on the same object is clicked. The sound manager and
 * `soundName` are read at click time, so a later change to either takes effect without adding the
 * listener again.
 */
#include "game/ui/ButtonSound.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "game/settings/SoundManager.hpp"

void ButtonSound::Start() {
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Error("ButtonSound: \"" + gameObject().name + "\" has no button");
        return;
    }
    engine::Ref<ButtonSound> self(this);
    button->onClick.AddListener([self] {
        ButtonSound* own = self.get();
        SoundManager* sound = SoundManager::Instance.get();
        if (own && sound) sound->PlaySFX(own->soundName, false, 1);
    });
}
