/*
 * Checks the two form texts, turns them into JSON, posts it when an address is set and reports to
 * the player through the shared dialog. SubmitFeedback drives the other two methods, and the
 * dialog it picks does not wait for the answer to the post.
 */
#include "game/online/PanelFeedback.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/HttpService.hpp"
#include "engine/ui/InputField.hpp"
#include "game/core/CoreManager.hpp"
#include "game/ui/PanelConfirmation.hpp"

void PanelFeedback::SubmitFeedback() {
    engine::InputField* nameField = inputName.get();
    engine::InputField* feedbackField = inputFeedback.get();
    // A field missing from the scene reads as empty text, so the check below rejects the submit
    // just as it does for an unfilled field.
    dataFeedback.name = nameField ? nameField->text() : std::string();
    dataFeedback.feedback = feedbackField ? feedbackField->text() : std::string();
    if (dataFeedback.name.empty() || dataFeedback.feedback.empty()) {
        ShowDialog("Data Kosong!", "Masukan nama dan saran, jangan kosong ya.");
        return;
    }
    lastJson_ = dataFeedback.ToJson();
    if (nameField) nameField->SetText("");
    if (feedbackField) feedbackField->SetText("");
    Deliver(lastJson_);
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        ShowDialog("Terjadi Kesalahan", "Harap Aktifkan Data Internet");
    } else {
        ShowDialog("Saran Terkirim", "Terima kasih yaa buat sarannya, Nanti akan kami update lagi gamenya");
    }
}

void PanelFeedback::Deliver(const std::string& json) {
    // Without an address the submit still counts: lastJson_ is already set and the dialog still
    // follows.
    if (feedbackUrl.empty()) return;
    engine::HttpRequest request = engine::HttpRequest::Post(feedbackUrl, json);
    request.headers.emplace_back("Content-Type", "application/json");
    // The callback captures nothing of the panel, so the answer may arrive after the panel is
    // gone.
    engine::HttpService::Current().Send(std::move(request), [](const engine::HttpResponse& response) {
        if (response.ok()) {
            engine::Log::Info("Feedback: delivered");
        } else {
            engine::Log::Warning("Feedback: not delivered: " + response.error);
        }
    });
}

void PanelFeedback::ShowDialog(const std::string& title, const std::string& desc) {
    CoreManager* core = CoreManager::Instance.get();
    PanelConfirmation* dialog = core ? core->panelConfirmation.get() : nullptr;
    if (!dialog) {
        engine::Log::Warning("Feedback: no dialog in the scene to show \"" + title + "\"");
        return;
    }
    dialog->SetInformation(title, desc);
}
