#include "game/ui/ButtonReset.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/SaveManager.hpp"
#include "game/ui/PanelConfirmation.hpp"
#include "game/ui/PanelNotification.hpp"

namespace {

// The reset behind the dialog. It reports success only once the erasure is on disk: a failed
// write keeps the dialog open with the reset pending and shows no success toast.
bool ResetStoredData() {
    SaveManager* save = SaveManager::Instance.get();
    if (!save) {
        engine::Log::Error("ButtonReset: no SaveManager in the scene; nothing was erased");
        return false;
    }
    // The erased preferences are written at once: a reset the player confirmed must last even
    // when the game does not reach its orderly quit.
    bool saved = save->ResetData();
    if (!engine::PlayerPrefs::Save() || !saved) return false;
    CoreManager* core = CoreManager::Instance.get();
    if (PanelNotification* toast = core ? core->panelNotification.get() : nullptr)
        toast->ShowNotif("Berhasil menghapus data", 1);
    return true;
}

}  // namespace

void ButtonReset::OnButtonClick() {
    ButtonConfirmationTemplate::OnButtonClick();
    if (PanelConfirmation* dialog = Dialog()) dialog->onConfirmation = ResetStoredData;
}
