#pragma once
// Reading colours out of a frame read back from the renderer.
#include <cstdlib>

#include "engine/render/Renderer.hpp"

namespace e2e {

struct Rgb {
    int r, g, b;
};

// The pixel at column x, row yFromTop of an RGBA frame (rows top first).
inline Rgb At(const engine::PixelBuffer& p, int x, int yFromTop) {
    const size_t i =
        (static_cast<size_t>(yFromTop) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// Every channel within `tolerance` of the other's.
inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace e2e
