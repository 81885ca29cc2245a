/*
 * Paints a falloff into a texture on the CPU and stretches it over a flat plane parented to the
 * object. The texture's alpha carries the shape, while the material's black colour carries the
 * strength. Each call builds its own texture, material and mesh, since all three depend on the
 * shape passed in.
 */
#include "game/scene/ContactShadow.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Texture.hpp"

namespace {

constexpr int kTexels = 64;
// Above the floor by enough that depth tells the two apart at the far wall.
constexpr float kLift = 0.005f;

// White with the darkening as alpha, laid over the footprint plus its margin: 1 inside the
// footprint, easing to 0 at the margin's outer edge.
std::shared_ptr<engine::Texture> Falloff(const ContactShadowShape& shape) {
    // Must equal the plane's size in AddContactShadow, or the painted footprint would not match
    // the real one. The defaults give 0.5 + 2 * 0.2 = 0.9 units.
    const float w = shape.footprint.x + 2 * shape.margin, d = shape.footprint.y + 2 * shape.margin;
    // Filling with 255 makes every texel opaque white, so the loop writes only the alpha byte.
    std::vector<uint8_t> pixels(static_cast<size_t>(kTexels) * kTexels * 4, 255);
    for (int row = 0; row < kTexels; ++row)
        for (int col = 0; col < kTexels; ++col) {
            // The texel's place relative to the centre, in units.
            const float x = ((static_cast<float>(col) + 0.5f) / kTexels - 0.5f) * w;
            const float z = ((static_cast<float>(row) + 0.5f) / kTexels - 0.5f) * d;
            float outside = 0;
            if (shape.round) {
                const float rx = shape.footprint.x * 0.5f, rz = shape.footprint.y * 0.5f;
                // k is 1 on the ellipse's edge and below 1 inside it; scaling by the smaller
                // radius turns the excess into units, exactly so for a circle. Both footprint
                // sides must be non-zero.
                const float k = std::hypot(x / rx, z / rz);
                outside = std::max(0.0f, (k - 1) * std::min(rx, rz));
            } else {
                // Distance to the rectangle, zero inside it, which rounds the fade at the corners.
                outside = std::hypot(std::max(0.0f, std::abs(x) - shape.footprint.x * 0.5f),
                                     std::max(0.0f, std::abs(z) - shape.footprint.y * 0.5f));
            }
            // The lower bound on the margin avoids dividing by zero when there is no fade.
            const float t = std::clamp(1 - outside / std::max(shape.margin, 1e-3f), 0.0f, 1.0f);
            // Smoothstep flattens both ends of the fade. With margin 0.2, a texel 0.15 outside has
            // t = 0.25 and alpha 0.156, stored as 40.
            const float alpha = t * t * (3 - 2 * t);
            pixels[(static_cast<size_t>(row) * kTexels + static_cast<size_t>(col)) * 4 + 3] =
                static_cast<uint8_t>(std::lround(alpha * 255));
        }
    return engine::Texture::Create(kTexels, kTexels, engine::TextureFormat::Rgba8, std::move(pixels));
}

}  // namespace

void AddContactShadow(engine::World& world, engine::Transform& parent, const ContactShadowShape& shape) {
    auto material =
        std::make_shared<engine::Material>("Contact Shadow", engine::Color(0, 0, 0, shape.strength));
    material->texture = Falloff(shape);
    engine::GameObject& patch = world.CreateObject("Contact Shadow", &parent);
    patch.transform().setLocalPosition({0, shape.yOffset + kLift, 0});
    auto& renderer = patch.AddComponent<engine::MeshRenderer>(
        engine::Mesh::Plane({shape.footprint.x + 2 * shape.margin, shape.footprint.y + 2 * shape.margin}),
        material);
    // The patch is itself the shadow, so it must not add one to the shadow map.
    renderer.castShadows = false;
}
