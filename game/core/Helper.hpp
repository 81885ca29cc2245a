#pragma once
// Shared helpers: fades and scale tweens for the interface (all on real time, so they run
// while game time is stopped), money text, the week of the year, and small scene utilities.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Button;
class Camera;
struct RaycastHit;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class Helper {
public:
    using Callback = std::function<void()>;

    // Fades: click-catching is set at once to (to != 0); only the alpha is animated,
    // cubic in-out, and the start alpha is written from the tween's first step on.
    static void AnimateAlpha(engine::Image& image, float from, float to, float animDuration);
    static void AnimateAlpha(engine::Text& text, float from, float to, float animDuration);
    static void AnimateAlpha(engine::Text& text, float from, float to, Callback onComplete, float animDuration);
    // Fade over animDuration and scale with cubic out; onComplete (when given) ends the scale.
    static void AnimateAlphaAndScale(engine::Image& image, float from, float to, engine::GameObject& target,
                                     const engine::Vector3& scaleTo, Callback onComplete, float animDuration);
    // Fade over a fixed 0.25 s; scale over animDuration with cubic in-out.
    static void AnimateAlphaAndScale(engine::Image& image, float from, float to, engine::GameObject& target,
                                     const engine::Vector3& scaleTo, float animDuration);
    static void AnimateAlphaAndScale(engine::Text& text, float from, float to, engine::GameObject& target,
                                     const engine::Vector3& scale, float animDuration);
    // Canvas-group fades set the start alpha at once and leave click-catching alone.
    static void AnimateCanvasGroup(engine::CanvasGroup& canvas, float from, float to, float animDuration);
    static void AnimateCanvasGroup(engine::CanvasGroup& canvas, float from, float to, Callback onComplete,
                                   float animDuration);
    // Local scale from its current value to scaleTo, cubic out; owned by the target object.
    static void AnimateScale(engine::GameObject& target, const engine::Vector3& scaleTo, Callback onComplete,
                             float animDuration);

    // Rupiah, the Indonesian way: "." between groups of three, no decimals (1.500.000).
    static std::string TurnToIDRValue(long double amount);
    static std::string TurnToIDRValue(float amount);
    static std::string TurnToIDRValue(int32_t amount);
    // Week of the year of the current local date, 1 to 53.
    static int GetCurrentWeekOfYear();

    // The ray from the camera through the centre of its view.
    struct Ray {
        engine::Vector3 origin;
        engine::Vector3 direction;
    };
    static Ray RayFromCamera(const engine::Camera& cam);
    // Casts the camera's centre ray up to `distance` (the default layers, or `layerMask`).
    static bool PerformRaycast(const engine::Camera& cam, engine::RaycastHit& hit, float distance);
    static bool PerformRaycast(const engine::Camera& cam, engine::RaycastHit& hit, float distance, int layerMask);
    // Switches every collider on the active objects of `gObj` and below it; when there is
    // none, every collider on `gObj` itself.
    static void EnableAllColliders(engine::GameObject& gObj, bool enable);
    // Puts `obj` on the layer, then every object below it (inactive ones too) that carries a
    // renderer, except those on the layer named "ScannerCam".
    static void ChangeLayer(engine::GameObject& obj, int layerMask);

    // Shows or hides a button: its first text label and the image on its own object.
    static void SetButton(engine::Button& button, bool enable);
    static void SetButton(engine::Button& button, bool enable, const std::string& nama);
    static int RandomValue(int min, int max);
    static float RandomValue(float min, float max);
    // True when the platform reports any network; no request is made.
    static bool IsInternetActive();
};
