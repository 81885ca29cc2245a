/*
 * Writes the application's version into its label at start, if there is one.
 */
#include "game/ui/DisplayVersion.hpp"

#include "engine/platform/Application.hpp"
#include "engine/ui/Text.hpp"

void DisplayVersion::Start() {
    if (engine::Text* label = versionText.get()) label->setText("v" + engine::Application::version());
}
