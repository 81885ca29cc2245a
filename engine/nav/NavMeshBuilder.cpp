/*
 * Turns box geometry into one block of Detour tile data. AddBox collects outward-facing triangles,
 * and BuildTile rasterises them into a height field, removes places where the agent does not fit,
 * and reduces the rest to polygons with height detail. The stages must run in this order because
 * each works on the result of earlier ones. A failing stage returns through Fail, and the
 * unique_ptr holders release whatever has been built by then.
 */
#include "engine/nav/NavMeshBuilder.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/nav/NavMeshWorld.hpp"

namespace engine::nav_detail {

namespace {

// Marks polygons open to path queries. A default dtQueryFilter rejects polygons whose flags are 0.
constexpr unsigned short kWalkFlag = 1;

// Square metres as a number of cells, rounded: 4 m² of 0.1 m cells is 400 cells, not the 399
// that truncating the float quotient gives.
int AreaInCells(float area, float cellSize) {
    return static_cast<int>(std::lround(area / (cellSize * cellSize)));
}

// Recast's messages go to the engine log; warnings and errors only.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        Log::Warning("NavMesh: " + std::string(msg, static_cast<size_t>(len)));
    }
};

// Recast objects must go back through their matching rcFree function, not delete. Holding them in
// unique_ptr with these deleters covers the early returns in BuildTile.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The returned tile has null data, which is how NavMeshWorld::Build recognises a failure.
BuiltTile Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return {};
}

}  // namespace

// dtCreateNavMeshData takes the block from Detour's allocator, so it must return there.
void TileDataDeleter::operator()(unsigned char* data) const { dtFree(data); }

void NavGeometry::AddBox(const Vector3 (&corners)[8]) {
    // Three floats make one vertex, so with two boxes stored (48 floats) this box's indices start
    // at 16.
    const int base = static_cast<int>(vertices.size() / 3);
    Vector3 centre;
    for (const Vector3& c : corners) {
        vertices.insert(vertices.end(), {c.x, c.y, c.z});
        centre += c * 0.125f;
    }
    // The six faces as corner quads; each is wound so that its normal points out of the box.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        const Vector3& a = corners[f[0]];
        const Vector3& b = corners[f[1]];
        const Vector3& c = corners[f[2]];
        const Vector3& d = corners[f[3]];
        Vector3 normal = Vector3::Cross(b - a, c - a);
        Vector3 outward = (a + b + c + d) * 0.25f - centre;
        // The table's corner order alone does not settle the direction. In an axis-aligned box,
        // face {0, 2, 6, 4} has its normal along +x but lies on the low x side, so the dot product
        // is negative and the other branch swaps two corners per triangle. Testing the actual
        // corners also copes with mirrored transforms.
        if (Vector3::Dot(normal, outward) >= 0)
            triangles.insert(triangles.end(),
                             {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
        else
            triangles.insert(triangles.end(),
                             {base + f[0], base + f[2], base + f[1], base + f[0], base + f[3], base + f[2]});
    }
}

BuiltTile BuildTile(const NavGeometry& geometry, const NavMeshBuildSettings& s, std::string& error) {
    if (geometry.triangles.empty()) return Fail(error, "no floor or obstacle boxes to build from");
    // Written as negated comparisons so that NaN is refused too; a test such as cellSize <= 0
    // would let it through.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || !(s.agentRadius >= 0) ||
        !(s.agentMaxClimb >= 0))
        return Fail(error, "cell sizes and agent height must be positive, radius and climb not negative");
    if (s.vertsPerPolygon < 3 || s.vertsPerPolygon > DT_VERTS_PER_POLYGON || !(s.minRegionArea >= 0) ||
        !(s.mergeRegionArea >= 0) || !(s.maxEdgeLength >= 0) || !(s.maxEdgeError >= 0) ||
        !(s.detailSampleDistance >= 0) || !(s.detailSampleMaxError >= 0))
        return Fail(error,
                    "polygons need 3 to 6 corners; region, edge and detail settings must not be negative");

    BuildContext ctx;
    const float* verts = geometry.vertices.data();
    const int nverts = static_cast<int>(geometry.vertices.size() / 3);
    const int* tris = geometry.triangles.data();
    const int ntris = geometry.triangleCount();

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding leans toward caution: height and radius go up, climb goes down. With 0.2 m cells, a
    // 1.7 m agent needs 9 cells of headroom (8.5), a 0.3 m radius takes 2 (1.5) and a 0.5 m climb
    // allows 2 (2.5).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Recast reads 0 as no limit on edge length, so a setting shorter than one cell also turns
    // splitting off.
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    cfg.minRegionArea = AreaInCells(s.minRegionArea, s.cellSize);
    cfg.mergeRegionArea = AreaInCells(s.mergeRegionArea, s.cellSize);
    cfg.maxVertsPerPoly = s.vertsPerPolygon;
    // The detail settings are multiples of a cell, while Recast expects world units: 6 with 0.1 m
    // cells becomes 0.6 m.
    cfg.detailSampleDist = s.detailSampleDistance * s.cellSize;
    cfg.detailSampleMaxError = s.detailSampleMaxError * s.cellHeight;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Room above the highest top for the walkable-height test.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return Fail(error, "the boxes have no extent across");

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "out of memory for the height field");
    // Triangles start as unwalkable and rcMarkWalkableTriangles raises those facing up within the
    // slope limit, which is why AddBox must get the winding right. Walls and undersides stay
    // unwalkable but are still rasterised, so they block space.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
        return Fail(error, "could not rasterise the boxes");
    // This filter makes low steps walkable, and the next two withdraw ledges and spots with too
    // little headroom. Run last, it could restore spans they had rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail(error, "could not build the compact height field");
    // The compact field carries what later stages need, so the larger structure's memory is
    // released early.
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so path queries can
    // treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return Fail(error, "could not erode the walkable area");
    // Watershed regions: the best polygons for open floors, at the highest build cost.
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "could not build the distance field");
    // Needs the distance field from the line above. The border size is 0 because a single tile has
    // no neighbours to match.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "could not build the regions");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail(error, "could not build the contours");
    // Contouring can succeed with nothing in it, for example when tops are too steep or narrower
    // than the erosion leaves room for.
    if (cset->nconts == 0) return Fail(error, "no walkable floor: no box has a top an agent can stand on");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Fail(error, "could not build the polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail(error, "could not build the detail mesh");

    // Detour's queries filter by flags rather than by Recast's area ids, so walkability has to be
    // copied over.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // These parameters borrow the arrays of pmesh and dmesh, so both must stay alive until
    // dtCreateNavMeshData has copied them into the tile.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Agent sizes are in world units here, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Polygon vertices are stored as whole cells from bmin, so Detour needs the same cell sizes to
    // recover positions: x index 30 with 0.1 m cells lies 3 m from bmin.
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return Fail(error, "could not create the Detour tile");
    BuiltTile tile;
    // From here the tile owns the block. NavMeshWorld::Build releases it once the mesh has
    // accepted it, so that it is not freed twice.
    tile.data.reset(data);
    tile.size = size;
    tile.polygons = pmesh->npolys;
    return tile;
}

}  // namespace engine::nav_detail
