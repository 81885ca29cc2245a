#pragma once
// What the 3D image of a frame is made of, written down as bytes: the camera, the light, every
// mesh draw (mesh, sub-mesh, transform, colour, texture and its version, shadow flag), the
// world canvases' geometry and textures, the post switch, the quality level and the drawable
// size. Two frames with the same bytes draw the same 3D image, so a backend may show the image
// it kept instead of drawing it again. The comparison is exact (bit for bit, no tolerance):
// anything that moves, however little, reads as changed. Meshes are compared by identity,
// which is enough because a mesh never changes after it is made; textures by identity and
// version, because the glyph atlas is written into after it is made.
//
// Cost: one pass over the frame's 3D lists and one memcmp, far below drawing any of it.
#include <cstdint>
#include <vector>

#include "engine/render/RenderFrame.hpp"

namespace engine {

class SceneSignature {
public:
    // Writes down the 3D part of `frame` as drawn at `size` pixels with quality level
    // `qualityLevel`, and says whether it is exactly what the previous call wrote down. The
    // first call, and every call after Reset, says false.
    bool RecordAndCompare(const RenderFrame& frame, int width, int height, int qualityLevel);
    // Forgets the frame written down last: the next call says false.
    void Reset() { havePrevious_ = false; }

private:
    std::vector<uint8_t> current_, previous_;
    bool havePrevious_ = false;
};

}  // namespace engine
