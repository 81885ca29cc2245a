#pragma once
// Private to engine/nav: Recast's build pipeline, from triangles to one Detour tile.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.hpp"

namespace engine {

struct NavMeshBuildSettings;

namespace nav_detail {

// Triangle soup in world space; every triangle is wound so that its outside faces the viewer
// when its corners run counter-clockwise, which is how Recast tells floors (facing up) apart.
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle

    // Adds the 12 triangles of a box given its 8 corners: corner i has x from bit 0, y from
    // bit 1, z from bit 2 of i (0 the low side, 1 the high side in the box's own axes).
    void AddBox(const Vector3 (&corners)[8]);
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// Detour tile data (allocated by Detour; freed by Detour's allocator).
struct TileDataDeleter {
    void operator()(unsigned char* data) const;
};
using TileData = std::unique_ptr<unsigned char, TileDataDeleter>;

struct BuiltTile {
    TileData data;
    int size = 0;
    int polygons = 0;
};

// Runs the standard pipeline (rasterise, filter, erode, watershed regions, contours, polygons,
// detail mesh) over the whole geometry as one tile. Empty `data` and a reason on failure.
BuiltTile BuildTile(const NavGeometry& geometry, const NavMeshBuildSettings& settings, std::string& error);

}  // namespace nav_detail
}  // namespace engine
