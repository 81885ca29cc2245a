#pragma once
// The loading screen's holder, one for the whole game (it survives scene loads). The shop is
// one scene, so it loads nothing: it keeps the loading screen's references and an event for
// the end of a scene load, which nothing raises yet.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
class Texture;
class Transform;
}  // namespace engine
class PanelAnimation;

class ASyncSceneLoader : public engine::Component {
public:
    ASyncSceneLoader() { SkipFrameCallbacks(); }

    static engine::Ref<ASyncSceneLoader> Instance;  // the first one; a later one destroys itself
    static engine::Event<> OnSceneFinishLoaded;

    // Scene values.
    engine::Ref<PanelAnimation> panelLoading;
    engine::Ref<engine::Image> imageBackground;
    std::vector<std::shared_ptr<const engine::Texture>> loadingSprite;
    engine::Ref<engine::Image> imageSliderLoading;
    float delayLoading = 0;  // seconds
    engine::Ref<engine::Transform> spinnerLoadingScreen;

    void Awake() override;

private:
    bool isOnLoading = false;
    static constexpr float _rotateSpeed = 360;
};
