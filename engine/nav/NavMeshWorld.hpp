#pragma once
// NavMeshWorld: the world's navigation service, on Recast (building) and Detour (queries); the
// library state is private to NavMeshWorld.cpp. It is installed by the first agent that is
// enabled, or by Of(world).
//
// The nav mesh is built on request (at scene build) from the scene's static boxes: every active,
// enabled, solid BoxCollider without a Rigidbody, on a layer of `includeLayers`. Their top faces
// are the floor; everything else standing on them is an obstacle, grown by the agent radius.
//
// In the frame's animation phase, before the animators, it moves the agents (NavMeshAgent.hpp):
// paths asked for since the last step are planned first, then every agent walks by the frame's
// scaled time.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class NavMeshAgent;

// How the mesh is built, in metres and degrees. Cells are the voxels the boxes are rasterised
// into: smaller cells follow edges closer and take longer.
struct NavMeshBuildSettings {
    float cellSize = 0.1f;       // across
    float cellHeight = 0.05f;    // up
    float agentHeight = 1.8f;    // headroom an agent needs; lower places are not walkable
    float agentRadius = 0.3f;    // obstacles and edges are kept this far from the walkable area
    float agentMaxClimb = 0.3f;  // steps up to this height are walked over
    float agentMaxSlope = 45;    // steeper faces are not walkable
    int includeLayers = ~0;      // bit n: boxes on layer n take part
    // Recast's finer controls; the defaults are its usual values.
    float minRegionArea = 2.0f;         // square metres: smaller islands (counter tops) are dropped
    float mergeRegionArea = 4.0f;       // square metres: smaller regions merge into a neighbour
    float maxEdgeLength = 12.0f;        // metres: longer border edges are split
    float maxEdgeError = 1.3f;          // cells a simplified border may stray from the true one
    int vertsPerPolygon = 6;            // 3 to 6
    float detailSampleDistance = 6.0f;  // cells between the detail mesh's height samples
    float detailSampleMaxError = 1.0f;  // cell heights the detail mesh may stray from the floor
};

class NavMeshWorld final : public WorldService {
public:
    // Registers the navigation poller on `world`.
    explicit NavMeshWorld(World& world);
    ~NavMeshWorld() override;
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    // The world's navigation, installing it when there is none yet.
    static NavMeshWorld& Of(World& world);

    // Builds the nav mesh (one tile) from the scene's static boxes as they stand now; a rotated
    // box counts with its true corners. Every enabled agent is placed on the new mesh and plans
    // its destination again. On failure (no boxes, nothing walkable, a library failure) the
    // reason goes to the log and to `error`, false is returned and the previous mesh, if any,
    // stays in use.
    bool Build(const NavMeshBuildSettings& settings, std::string* error = nullptr);
    bool built() const;

    // The point of the mesh nearest to `near` within `maxDistance` metres. Without one (or
    // without a mesh) false is returned and `onMesh` is left unchanged.
    bool SamplePosition(const Vector3& near, Vector3& onMesh, float maxDistance);
    // The shortest walk from `from` to `to`: each end is first moved to the nearest point of
    // the mesh (within kSnapDistance across and the agent height up or down). `corners` is
    // replaced by the start on the mesh, every turn and the end; when `to` lies on a part of the
    // mesh that cannot be reached from `from`, the walk ends at the reachable point nearest to
    // it. False, with `corners` emptied, when an end is not near the mesh or there is no mesh.
    // Reuses the capacity of `corners` and allocates nothing else.
    bool FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);

    // How far across a position may be from the mesh for paths, agent placement and
    // destinations to find it, in metres.
    static constexpr float kSnapDistance = 2.0f;

private:
    friend class NavMeshAgent;
    struct State;

    // Agent bookkeeping (NavMeshAgent's lifecycle and requests).
    void Attach(NavMeshAgent& agent);
    void Detach(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, const Vector3& destination);
    bool WarpAgent(NavMeshAgent& agent, const Vector3& position);
    void ClearPath(NavMeshAgent& agent);

    void Step();

    World& world_;
    std::unique_ptr<State> state_;
    NavMeshBuildSettings settings_;
    int poller_ = 0;
};

}  // namespace engine
