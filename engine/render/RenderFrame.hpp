#pragma once
// One frame as the render system hands it to a backend: the camera, the light, the meshes
// and the UI geometry, all resolved from the scene. Positions are in the game's space
// (y up, z forward, x right); the backend converts to its own conventions.
#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct FrameCamera {
    bool present = false;  // false: no camera, the 3D scene is not drawn
    glm::mat4 view{1};     // world to camera space (the game's handedness: the camera looks along +z)
    float fieldOfView = 60;
    float nearClip = 0.05f;
    float farClip = 100;
    Vector3 position;
    Color clearColor{0, 0, 0, 1};
};

struct FrameLight {
    bool directional = false;
    Vector3 direction{0, -1, 0};  // the way the light travels, unit length
    Color color = Color::white();
    float intensity = 1;
    Color ambient{0.5f, 0.5f, 0.5f, 1};        // reaching surfaces that face up
    Color groundAmbient{0.5f, 0.5f, 0.5f, 1};  // reaching surfaces that face down; blended between
};

struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    glm::mat4 model{1};  // object to world
    Color color = Color::white();
    std::shared_ptr<const Texture> texture;
    bool castsShadow = true;  // drawn into the main light's shadow map (opaque draws only)
};

// How a UI vertex is filled.
enum class UiFill : int { Solid = 0, Texture = 1, Glyph = 2 };

// A corner of a UI quad. `local` is the point relative to its rectangle's centre in the
// element's own units and `halfSize` that rectangle's half extent, so the shader can round
// the corners by `radius` (0: square corners).
struct UiVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
    float localX = 0, localY = 0;
    float halfWidth = 0, halfHeight = 0;
    float radius = 0;
    float fill = 0;  // a UiFill
};

// Consecutive triangles drawn with one texture (none for solid quads only).
struct UiBatch {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    std::shared_ptr<const Texture> texture;
};

// The geometry of one canvas, in draw order. Screen canvases are in window pixels with
// y up and the origin at the bottom left; world canvases are in canvas pixels placed in the
// world by `model`.
struct UiDrawList {
    bool worldSpace = false;
    glm::mat4 model{1};
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
};

struct RenderFrame {
    FrameCamera camera;
    FrameLight light;
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;  // colour alpha below 1; farthest first
    std::vector<UiDrawList> worldCanvases;
    std::vector<UiDrawList> screenCanvases;  // back to front
    bool postProcessing = false;             // the 3D image goes through the post pass

    void Clear() {
        camera = {};
        postProcessing = false;
        light = {};
        opaque.clear();
        transparent.clear();
        worldCanvases.clear();
        screenCanvases.clear();
    }
};

}  // namespace engine
