/*
 * The fades come down to Fade or FadeGroup and the scalings to ScaleTo, so unscaled time and the
 * handling of a deleted element are settled in one place for the overloads. Each animation call
 * starts its tweens and returns at once; the end is reported only by the overloads that take a
 * callback. No state is kept between calls, and nothing here stops a tween started earlier. The
 * remaining functions are short calls into the engine's text, button, physics, layer and platform
 * parts.
 */
#include "game/core/Helper.hpp"

#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RendererComponent.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Culture.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

using engine::Ease;
using engine::Tween;

namespace {

// Used by the two AnimateAlphaAndScale overloads without a callback, where animDuration times the
// scale alone.
constexpr float kFixedFade = 0.25f;

// The fade tween belongs to no object of the caller: it runs to its end even when the
// faded element's object is deactivated, and stops writing if the element is deleted.
template <class G>
Tween Fade(G& graphic, float from, float to, float duration) {
    // Set before the tween starts: a fade to 0 lets clicks through while the element is still
    // visible, and a fade to 1 catches them while it is still faint.
    graphic.raycastTarget = to != 0;
    engine::Ref<G> ref(graphic);
    return Tween::Value(from, to, duration,
                        [ref](float alpha) {
                            // Writes the alpha alone, so a change to the red, green or blue made
                            // during the fade is kept.
                            if (G* g = ref.get()) g->color.a = alpha;
                        })
        .SetEase(Ease::InOutCubic)
        .SetUnscaled();
}

// Takes no start value, because the tween begins at the scale the target has. An empty onComplete
// is never attached, which lets callers pass nullptr for none.
Tween ScaleTo(engine::GameObject& target, const engine::Vector3& scaleTo, float duration, Ease ease,
              Helper::Callback onComplete) {
    Tween t = Tween::Scale(target.transform(), scaleTo, duration).SetEase(ease).SetUnscaled();
    if (onComplete) t.OnComplete(std::move(onComplete));
    return t;
}

Tween FadeGroup(engine::CanvasGroup& canvas, float from, float to, float duration) {
    // Written here as well as by the tween, so the group does not show its old alpha until the
    // first step. The capture below is a Ref because the tween may outlive the group.
    canvas.alpha = from;
    engine::Ref<engine::CanvasGroup> ref(canvas);
    return Tween::Value(from, to, duration,
                        [ref](float alpha) {
                            if (engine::CanvasGroup* g = ref.get()) g->alpha = alpha;
                        })
        .SetEase(Ease::InOutCubic)
        .SetUnscaled();
}

}  // namespace

void Helper::AnimateAlpha(engine::Image& image, float from, float to, float animDuration) {
    Fade(image, from, to, animDuration);
}

void Helper::AnimateAlpha(engine::Text& text, float from, float to, float animDuration) {
    Fade(text, from, to, animDuration);
}

void Helper::AnimateAlpha(engine::Text& text, float from, float to, Callback onComplete, float animDuration) {
    Tween t = Fade(text, from, to, animDuration);
    if (onComplete) t.OnComplete(std::move(onComplete));
}

// Both tweens get the same duration, but the callback hangs on the scale, so it is the scale's end
// that the caller hears about.
void Helper::AnimateAlphaAndScale(engine::Image& image, float from, float to, engine::GameObject& target,
                                  const engine::Vector3& scaleTo, Callback onComplete, float animDuration) {
    Fade(image, from, to, animDuration);
    ScaleTo(target, scaleTo, animDuration, Ease::OutCubic, std::move(onComplete));
}

void Helper::AnimateAlphaAndScale(engine::Image& image, float from, float to, engine::GameObject& target,
                                  const engine::Vector3& scaleTo, float animDuration) {
    Fade(image, from, to, kFixedFade);
    ScaleTo(target, scaleTo, animDuration, Ease::InOutCubic, nullptr);
}

void Helper::AnimateAlphaAndScale(engine::Text& text, float from, float to, engine::GameObject& target,
                                  const engine::Vector3& scale, float animDuration) {
    Fade(text, from, to, kFixedFade);
    ScaleTo(target, scale, animDuration, Ease::InOutCubic, nullptr);
}

void Helper::AnimateCanvasGroup(engine::CanvasGroup& canvas, float from, float to, float animDuration) {
    FadeGroup(canvas, from, to, animDuration);
}

void Helper::AnimateCanvasGroup(engine::CanvasGroup& canvas, float from, float to, Callback onComplete,
                                float animDuration) {
    Tween t = FadeGroup(canvas, from, to, animDuration);
    if (onComplete) t.OnComplete(std::move(onComplete));
}

void Helper::AnimateScale(engine::GameObject& target, const engine::Vector3& scaleTo, Callback onComplete,
                          float animDuration) {
    ScaleTo(target, scaleTo, animDuration, Ease::OutCubic, std::move(onComplete));
}

std::string Helper::TurnToIDRValue(long double amount) { return engine::Culture::FormatN0(amount); }

std::string Helper::TurnToIDRValue(float amount) {
    return TurnToIDRValue(engine::Culture::FloatToDecimal7(amount));
}

// Every int32_t is exact in a long double, so no digit changes on the way to the shared formatter.
std::string Helper::TurnToIDRValue(int32_t amount) { return TurnToIDRValue(static_cast<long double>(amount)); }

int Helper::GetCurrentWeekOfYear() { return engine::Culture::WeekOfYear(engine::Culture::TodayLocal()); }

namespace {
// The first text label on the button's object or on an active object below it.
engine::Text* FirstLabel(engine::Button& button) {
    // A label on the button's own object wins, and it is taken without asking whether that object
    // is active.
    if (auto* own = button.GetComponent<engine::Text>()) return own;
    // Each child is searched with everything below it before the next one, so a label deep under
    // the first child comes before one directly on the second.
    for (engine::Transform* child : button.transform().children())
        if (auto* found = child->gameObject().GetComponentInChildren<engine::Text>(false)) return found;
    return nullptr;
}

// Switches only the label and the image; the Button component and its object stay as they were.
// Either part may be missing, and setEnabled is called only where the state really changes.
void ShowButton(engine::Button& button, engine::Text* label, bool enable) {
    if (label && label->enabled() != enable) label->setEnabled(enable);
    auto* image = button.GetComponent<engine::Image>();
    if (image && image->enabled() != enable) image->setEnabled(enable);
}
}  // namespace

void Helper::SetButton(engine::Button& button, bool enable) { ShowButton(button, FirstLabel(button), enable); }

void Helper::SetButton(engine::Button& button, bool enable, const std::string& nama) {
    engine::Text* label = FirstLabel(button);
    // The text changes even when enable is false, so a hidden button already carries the new text
    // when it is shown later. The label is looked up once and handed on to ShowButton.
    if (label) label->setText(nama);
    ShowButton(button, label, enable);
}

Helper::Ray Helper::RayFromCamera(const engine::Camera& cam) {
    // The centre of the view at depth 0 is the camera's own position.
    return {cam.transform().position(), cam.transform().forward()};
}

bool Helper::PerformRaycast(const engine::Camera& cam, engine::RaycastHit& hit, float distance) {
    return PerformRaycast(cam, hit, distance, engine::Physics::kDefaultRaycastLayers);
}

bool Helper::PerformRaycast(const engine::Camera& cam, engine::RaycastHit& hit, float distance, int layerMask) {
    Ray ray = RayFromCamera(cam);
    return engine::Physics::Raycast(ray.origin, ray.direction, hit, distance, layerMask);
}

void Helper::EnableAllColliders(engine::GameObject& gObj, bool enable) {
    std::vector<engine::Collider*> colliders = gObj.GetComponentsInChildren<engine::Collider>(false);
    // An inactive gObj comes here, for instance: the search above covers active objects only, yet
    // the colliders on gObj itself are still switched. Those on objects below it are then left
    // alone.
    if (colliders.empty()) colliders = gObj.GetComponents<engine::Collider>();
    for (engine::Collider* collider : colliders) collider->setEnabled(enable);
}

// The value is a layer index, not a bit mask as in PerformRaycast: it is stored in layer as it
// stands, so layer 8 is passed as 8 and not as 1 << 8 = 256.
void Helper::ChangeLayer(engine::GameObject& obj, int layerMask) {
    // Done without the check below, so obj moves even when it was on the spared layer itself.
    obj.layer = layerMask;
    int spared = obj.world().NameToLayer("ScannerCam");
    for (engine::RendererComponent* renderer : obj.GetComponentsInChildren<engine::RendererComponent>(true)) {
        engine::GameObject& go = renderer->gameObject();
        // A negative index means that no layer has the name, and then no object is spared.
        if (spared >= 0 && go.layer == spared) continue;
        go.layer = layerMask;
    }
}

int Helper::RandomValue(int min, int max) { return engine::Random::Range(min, max); }

float Helper::RandomValue(float min, float max) { return engine::Random::Range(min, max); }

bool Helper::IsInternetActive() {
    // Every state but NotReachable counts as active, so true does not promise that a server will
    // answer.
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}
