/*
 * Start launches a routine that sends the request, waits for the callback to fill a shared answer
 * and hands the response to Received. From there ShowIfNewer compares the versions and fills the
 * panel, and a standard exception thrown on the way becomes one log line. request_ holds the
 * pending request's id and returns to 0 when the wait ends, which tells OnDestroy whether there is
 * anything to cancel.
 */
#include "game/online/CheckVersion.hpp"

#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/HttpService.hpp"
#include "engine/platform/UnicodeText.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/online/VersionReply.hpp"
#include "game/ui/AutoSizePrefferedText.hpp"
#include "game/ui/PanelAnimation.hpp"

namespace {

// Notes at least this tall (layout units) hang from the top of their rectangle; shorter
// ones sit in its middle.
constexpr float kTallNotes = 375;

// Turns the parser's error text into an exception, so an unreadable version ends in Received's
// catch.
NumericVersion ParseOrThrow(const std::string& text) {
    std::string error;
    auto version = NumericVersion::Parse(text, error);
    if (!version) throw std::invalid_argument(error);
    return *version;
}

// Lets ShowIfNewer use scene references without null checks; a missing one is thrown with its name
// for the log line.
template <class T>
T& Required(const engine::Ref<T>& ref, const char* name) {
    T* target = ref.get();
    if (!target) throw std::runtime_error(std::string(name) + " is not set in the scene");
    return *target;
}

}  // namespace

void CheckVersion::Start() {
    if (jsonURL.empty()) return;
    StartRoutine(GetData(jsonURL));
}

void CheckVersion::OnDestroy() {
    if (request_ == 0) return;
    if (engine::HttpService* http = engine::World::Current().GetService<engine::HttpService>())
        http->client().Cancel(request_);
    request_ = 0;
}

void CheckVersion::UpdateGame() { engine::Application::OpenURL(linkgame); }

// The url is taken by value, so the coroutine frame owns its copy across the wait.
engine::Routine CheckVersion::GetData(std::string url) {
    // Shared with the request's callback, which may outlive this routine.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    request_ = engine::HttpService::Current().Send(engine::HttpRequest::Get(url),
                                                   [answer](const engine::HttpResponse& r) { *answer = r; });
    // The predicate holds a plain pointer into the frame's state: GCC 12 destroys the captures
    // of a temporary inside a co_await expression twice, which would drop a shared_ptr early.
    auto* state = answer.get();
    co_await engine::WaitUntil{[state] { return state->has_value(); }};
    request_ = 0;
    Received(**answer);
}

void CheckVersion::Received(const engine::HttpResponse& response) {
    if (!response.ok()) return;
    try {
        ShowIfNewer(response.text);
    } catch (const std::exception& failure) {
        engine::Log::Error(std::string("Gagal memproses versi: ") + failure.what());
    }
}

void CheckVersion::ShowIfNewer(const std::string& body) {
    const VersionReply reply = VersionReply::Parse(body);
    const std::string current = engine::UnicodeText::TrimWhiteSpace(engine::Application::version());
    // Both versions are parsed before the panel opens, so an unreadable one leaves it closed. An
    // equal version also stops here.
    if (!(ParseOrThrow(current) < ParseOrThrow(reply.latest))) return;
    Required(panelUpdate, "panelUpdate").OpenPanel();
    Required(textDescriptionUpdate, "textDescriptionUpdate")
        .setText(updateDescription + " <color=#00CC00>v" + reply.latest + "</color>?");
    AutoSizePrefferedText& fitter = Required(textDetailUpdate, "textDetailUpdate");
    fitter.ChangeText(reply.JoinedNotes());
    // Read after ChangeText, because the height must be that of the new notes.
    const float height = Required(fitter.PrefferedText, "the fitter's PrefferedText").preferredHeight();
    auto* rect = fitter.gameObject().GetComponent<engine::RectTransform>();
    if (!rect) throw std::runtime_error("the fitter's object has no layout rectangle");
    // In pivot coordinates y = 1 is the top edge and y = 0.5 the centre; a height of exactly 375
    // counts as tall.
    rect->pivot = height >= kTallNotes ? engine::Vector2(0.5f, 1) : engine::Vector2(0.5f, 0.5f);
}
