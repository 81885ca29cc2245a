#pragma once
// Once, in its first frame, fetches the version file at `jsonURL` and, when it names a version
// newer than the application's, opens the update panel: a question naming the new version in
// green, and the release notes fitted below it. A failed request ends the check silently; a
// version that cannot be read, or a reference missing in the scene, writes one error line
// "Gagal memproses versi: ..." and leaves done what was done. Never repeated or retried.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/time/Routine.hpp"

namespace engine {
class Text;
}
class AutoSizePrefferedText;
class PanelAnimation;

class CheckVersion : public engine::Component {
public:
    // Scene values.
    engine::Ref<PanelAnimation> panelUpdate;
    engine::Ref<engine::Text> textDescriptionUpdate;
    engine::Ref<AutoSizePrefferedText> textDetailUpdate;
    std::string updateDescription;  // the words before the green version in the question
    std::string linkgame;           // what UpdateGame opens
    std::string jsonURL;            // the version file; empty: no check at all

    void Start() override;
    void OnDestroy() override;

    // Opens `linkgame` in the system browser, unchanged (the platform refuses what is not
    // http or https). The update panel's control calls it.
    void UpdateGame();

private:
    engine::Routine GetData(std::string url);
    // The end of the request: nothing for a failure, else the comparison and the panel.
    void Received(const engine::HttpResponse& response);
    // The comparison and the panel for a received body; throws what they fail with.
    void ShowIfNewer(const std::string& body);

    engine::HttpClient::RequestId request_ = 0;
};
