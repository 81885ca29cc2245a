/*
 * Takes the player's name from an input field, limits its length while it is typed and stores it
 * on confirmation. Start installs the length check and finds the panel that SetPlayerName later
 * closes.
 */
#include "game/ui/PanelName.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/ui/InputField.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/ui/PanelAnimation.hpp"
#include "game/ui/PanelNotification.hpp"
#include "leaderboard/Validation.hpp"

namespace {

// Does nothing without a core manager or notification panel, so storing a name does not depend on
// the toast.
void Toast(const std::string& message) {
    CoreManager* core = CoreManager::Instance.get();
    if (PanelNotification* toast = core ? core->panelNotification.get() : nullptr)
        toast->ShowNotif(message, 3);
}

}  // namespace

void PanelName::Start() {
    if (auto* own = GetComponent<PanelAnimation>()) panel = *own;
    engine::InputField* field = inputName.get();
    if (!field) return;
    // Gives the length check a text to return to if the very first edit is already too long.
    lastFitting_ = field->text();
    engine::Ref<PanelName> self(this);
    field->onValueChanged.AddListener([self](const std::string& text) {
        PanelName* own = self.get();
        engine::InputField* f = own ? own->inputName.get() : nullptr;
        if (!f) return;
        // size() counts bytes, not letters: in UTF-8 "é" takes two. An edit over the limit puts
        // back the last accepted text, without notifying so that this listener is not run again by
        // its own correction.
        if (text.size() > leaderboard::kMaxUserNameBytes)
            f->SetTextWithoutNotify(own->lastFitting_);
        else
            own->lastFitting_ = text;
    });
    if (gameObject().activeInHierarchy()) field->ActivateInputField();
}

void PanelName::OnEnable() {
    if (engine::InputField* field = inputName.get()) field->ActivateInputField();
}

void PanelName::SetPlayerName() {
    engine::InputField* field = inputName.get();
    if (!field) {
        engine::Log::Error("PanelName: no input field in the scene; the name is not taken");
        return;
    }
    std::string name = field->text();
    if (name.empty()) {
        Toast("Nama Tidak Boleh Kosong!");
        return;
    }
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, name);
    Toast("Selamat Bermain, " + name);
    if (PanelAnimation* own = panel.get()) own->ClosePanel();
}
