/*
 * Steps a position through a list of slide objects, making the one at that position active and the
 * others inactive.
 */
#include "game/ui/TutorialManager.hpp"

void TutorialManager::ShowTutorial() {
    if (engine::GameObject* panel = panelTutorial.get()) panel->SetActive(true);
    // NextSlide increments before it shows, so -1 lands on slide 0.
    index = -1;
    NextSlide();
}

void TutorialManager::NextSlide() {
    ++index;
    if (index < static_cast<int32_t>(listImage.size())) {
        SetImage();
        return;
    }
    if (engine::GameObject* panel = panelTutorial.get()) panel->SetActive(false);
}

void TutorialManager::SetImage() {
    for (size_t i = 0; i < listImage.size(); ++i)
        if (engine::GameObject* slide = listImage[i].get())
            slide->SetActive(static_cast<int32_t>(i) == index);
}
