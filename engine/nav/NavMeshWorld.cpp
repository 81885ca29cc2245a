#include "engine/nav/NavMeshWorld.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshBuilder.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {

namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxQueryNodes = 4096;
// Corners looked at each frame for steering; the rest of the path's length comes from the
// corners stored when the path was planned.
constexpr int kSteerCorners = 4;

// Agents find each other through a grid over the mesh's bounds, of cells kGridCell metres
// across (larger on meshes more than kMaxGridCells cells across).
constexpr float kGridCell = 1.5f;
constexpr float kMaxGridCells = 256;
// An agent starts stepping aside for another this far beyond their two radii...
constexpr float kLookAhead = 2.0f;
// ...when they would come closer than their radii plus kAvoidMargin within kAvoidHorizon seconds.
constexpr float kAvoidHorizon = 1.0f;
constexpr float kAvoidMargin = 0.1f;
// Overlapping walkers are pushed apart at up to their own speed, and at least this (m/s).
constexpr float kMinSeparationSpeed = 0.5f;
// The steering corner is looked up again every kSteerRefreshFrames frames of undisturbed
// straight walking, every frame within kCornerRecheck metres of it, and after any push, side
// step or slide along an edge. In between, the walk toward it is a straight line on which the
// corners ahead cannot change.
constexpr int kSteerRefreshFrames = 10;
constexpr float kCornerRecheck = 0.5f;
// Two corners of paths closer than this (squared metres) are the same mesh vertex.
constexpr float kSameCorner = 1e-6f;

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

void ToDt(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromDt(const float* p) { return {p[0], p[1], p[2]}; }
Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// What the service keeps of one attached agent.
struct AgentSlot {
    AgentSlot() { corridor.init(kMaxPathPolys); }

    NavMeshAgent* agent = nullptr;   // none while the slot is free
    Transform* transform = nullptr;  // the agent's
    dtPathCorridor corridor;         // the agent's position, its polygon and its path's polygons
    bool placed = false;             // on the mesh (the corridor's position is valid)
    bool arrived = false;            // at the end of its path: no steering until something changes
    dtPolyRef targetRef = 0;         // destination polygon; 0 without a destination
    float target[3] = {0, 0, 0};
    Vector3 written;  // the Transform position last written or seen
    // The path's corners as planned (x, y, z each) and the metres from each corner to the end.
    std::vector<float> corners;
    std::vector<float> suffix;
    int cursor = 0;  // stored corner where the search for the current steering corner starts
    // The steering corner kept between frames, the metres after it, whether the path's end is
    // among the corners looked at, and how many corners that look-up found.
    bool steerValid = false;
    int steerAge = 0;
    Vector3 steerCorner;
    float steerRest = 0;
    bool steerEnd = false;
    int steerCount = 0;
};

// One agent's figures within a step.
struct Mover {
    int slot = 0;
    Vector3 pos;
    Vector3 vel;  // horizontal
    float radius = 0;
    float height = 0;
    float speed = 0;  // the agent's, read once so that the later passes need not visit it
    float acceleration = 0;
    bool moving = false;
    bool disturbed = false;  // stepped aside or pushed this frame
    // Steering: the first corner, the metres after it, the landing at the end.
    Vector3 corner;
    float rest = 0;
    bool finalLeg = false;
    float finalDistance = 0;
    Vector3 desired;
    Vector3 candidate;
};

// What other agents see of one agent within a step, packed for the neighbour loops.
struct Body {
    float x, y, z;
    float vx, vz;
    float radius, height;
    bool moving;
};

}  // namespace

struct NavMeshWorld::State {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    float extents[3] = {kSnapDistance, 1.8f, kSnapDistance};

    std::deque<AgentSlot> slots;  // stable addresses: a corridor owns its buffer
    std::vector<int> freeSlots;
    std::vector<int> active;  // attached slots, in attach order
    // Slots whose agent asked for a path since the last step (a slot may come twice, or have
    // been let go since: its agent's pending flag tells).
    std::vector<int> pending;
    std::vector<int> planning;  // the requests one step plans, swapped with `pending`

    // Scratch, sized once and reused.
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxPathPolys * 3);
    std::vector<unsigned char> straightFlags = std::vector<unsigned char>(kMaxPathPolys);
    std::vector<dtPolyRef> straightRefs = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<Mover> movers;
    std::vector<Body> bodies;  // one per mover
    float maxRadius = 0;       // of the movers
    std::vector<int> gridStart;
    std::vector<int> gridFill;
    std::vector<Body> nearBodies;  // the bodies in cell order
    std::vector<int> sortedAt;     // place in cell order by body index
    float gridX0 = 0, gridZ0 = 0, gridCell = kGridCell;
    int gridW = 1, gridH = 1;

    // Nearest polygon to `p` within the snapping box; 0 when there is none.
    dtPolyRef Nearest(const Vector3& p, float* nearest) {
        float c[3];
        ToDt(p, c);
        dtPolyRef ref = 0;
        if (dtStatusFailed(query->findNearestPoly(c, extents, &filter, &ref, nearest))) return 0;
        return ref;
    }

    void SetGridBounds(const float* bmin, const float* bmax) {
        const float w = bmax[0] - bmin[0];
        const float h = bmax[2] - bmin[2];
        gridCell = std::max(kGridCell, std::max(w, h) / kMaxGridCells);
        gridW = static_cast<int>(w / gridCell) + 1;
        gridH = static_cast<int>(h / gridCell) + 1;
        gridX0 = bmin[0];
        gridZ0 = bmin[2];
    }
    int CellX(float x) const {
        return std::clamp(static_cast<int>(std::floor((x - gridX0) / gridCell)), 0, gridW - 1);
    }
    int CellZ(float z) const {
        return std::clamp(static_cast<int>(std::floor((z - gridZ0) / gridCell)), 0, gridH - 1);
    }

    // Sorts the bodies by grid cell, row by row: the bodies of a row of cells lie together in
    // `nearBodies`, so a neighbour search reads a few runs of memory rather than bodies
    // scattered over the whole crowd.
    void BuildGrid() {
        const size_t n = bodies.size();
        const size_t cells = static_cast<size_t>(gridW) * static_cast<size_t>(gridH);
        gridStart.assign(cells + 1, 0);
        gridFill.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const int c = CellZ(bodies[i].z) * gridW + CellX(bodies[i].x);
            gridFill[i] = c;
            ++gridStart[static_cast<size_t>(c) + 1];
        }
        for (size_t c = 0; c < cells; ++c) gridStart[c + 1] += gridStart[c];
        nearBodies.resize(n);
        sortedAt.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const int k = gridStart[static_cast<size_t>(gridFill[i])]++;
            nearBodies[static_cast<size_t>(k)] = bodies[i];
            sortedAt[i] = k;
        }
        // The fill moved every start to the next cell's start: shift back.
        for (size_t c = cells; c > 0; --c) gridStart[c] = gridStart[c - 1];
        gridStart[0] = 0;
    }

    // Calls fn(body) for every other body whose cell lies within `reach` metres (across) of
    // body i.
    template <class Fn>
    void ForNear(size_t i, float reach, Fn&& fn) const {
        const Body& b = bodies[i];
        const int x0 = CellX(b.x - reach), x1 = CellX(b.x + reach);
        const int z0 = CellZ(b.z - reach), z1 = CellZ(b.z + reach);
        const int self = sortedAt[i];
        for (int cz = z0; cz <= z1; ++cz) {
            // Cells x0..x1 of a row are neighbours in the sorted bodies.
            const size_t row = static_cast<size_t>(cz * gridW);
            const int end = gridStart[row + static_cast<size_t>(x1) + 1];
            for (int k = gridStart[row + static_cast<size_t>(x0)]; k < end; ++k)
                if (k != self) fn(nearBodies[static_cast<size_t>(k)]);
        }
    }

    // Stores the corridor's whole straight path for the remaining distance.
    void StoreCorners(AgentSlot& s) {
        int n = s.corridor.findCorners(straight.data(), straightFlags.data(), straightRefs.data(),
                                       kMaxPathPolys, query.get(), &filter);
        s.corners.assign(straight.begin(), straight.begin() + 3 * n);
        s.suffix.assign(static_cast<size_t>(n), 0.0f);
        for (int k = n - 2; k >= 0; --k)
            s.suffix[static_cast<size_t>(k)] =
                s.suffix[static_cast<size_t>(k) + 1] +
                dtVdist(&s.corners[static_cast<size_t>(3 * k)], &s.corners[static_cast<size_t>(3 * k + 3)]);
        s.cursor = 0;
    }

    // Metres from the stored corner equal to `corner` to the path's end; -1 when none is.
    float RestAfter(AgentSlot& s, const float* corner, int steerIndex) {
        const int n = static_cast<int>(s.suffix.size());
        for (int k = s.cursor; k < n; ++k)
            if (dtVdistSqr(&s.corners[static_cast<size_t>(3 * k)], corner) < kSameCorner) {
                s.cursor = std::max(0, k - steerIndex);
                return s.suffix[static_cast<size_t>(k)];
            }
        return -1;
    }

    // Distance from the corridor's position along its straight path, from stored corners.
    float StoredRemaining(const AgentSlot& s) const {
        if (s.suffix.empty()) return 0;
        return dtVdist(s.corridor.getPos(), s.corners.data()) + s.suffix[0];
    }
};

NavMeshWorld::NavMeshWorld(World& world) : world_(world), state_(std::make_unique<State>()) {
    poller_ = world_.AddPoller(FramePhase::Animation, [this] { Step(); });
}

NavMeshWorld::~NavMeshWorld() {
    // Objects are gone before services at teardown; agents still attached are simply let go.
    world_.RemovePoller(poller_);
}

NavMeshWorld& NavMeshWorld::Of(World& world) {
    if (NavMeshWorld* nav = world.GetService<NavMeshWorld>()) return *nav;
    return world.SetService(std::make_unique<NavMeshWorld>(world));
}

bool NavMeshWorld::built() const { return state_->mesh != nullptr; }

namespace {

void CollectBoxes(const GameObject& object, const NavMeshBuildSettings& settings,
                  nav_detail::NavGeometry& out) {
    const bool onLayer = object.layer >= 0 && object.layer < 32 &&
                         ((static_cast<uint32_t>(settings.includeLayers) >> object.layer) & 1u) != 0;
    if (onLayer && object.activeInHierarchy() && !object.GetComponent<Rigidbody>()) {
        for (const BoxCollider* box : object.GetComponents<BoxCollider>()) {
            if (!box->enabled() || box->isTrigger) continue;
            const Transform& t = object.transform();
            Vector3 corners[8];
            for (int i = 0; i < 8; ++i) {
                Vector3 sign{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
                corners[i] = t.TransformPoint(box->center + Vector3::Scale(box->size, sign));
            }
            out.AddBox(corners);
        }
    }
    for (const Transform* child : object.transform().children())
        CollectBoxes(child->gameObject(), settings, out);
}

}  // namespace

bool NavMeshWorld::Build(const NavMeshBuildSettings& settings, std::string* error) {
    nav_detail::NavGeometry geometry;
    for (const GameObject* root : world_.RootObjects()) CollectBoxes(*root, settings, geometry);

    std::string reason;
    nav_detail::BuiltTile tile = nav_detail::BuildTile(geometry, settings, reason);
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    if (tile.data) {
        mesh.reset(dtAllocNavMesh());
        if (mesh && dtStatusSucceed(mesh->init(tile.data.get(), tile.size, DT_TILE_FREE_DATA))) {
            (void)tile.data.release();  // the mesh owns it now
            query.reset(dtAllocNavMeshQuery());
            if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes)))
                reason = "could not set up queries";
        } else {
            reason = "could not set up the Detour mesh";
        }
    }
    if (!query) {
        Log::Warning("NavMesh: " + reason);
        if (error) *error = reason;
        return false;
    }

    State& st = *state_;
    st.query = std::move(query);
    st.mesh = std::move(mesh);
    const dtMeshHeader* header = static_cast<const dtNavMesh&>(*st.mesh).getTile(0)->header;
    st.SetGridBounds(header->bmin, header->bmax);
    st.extents[1] = settings.agentHeight;
    settings_ = settings;

    // The old polygons are gone: every agent stands anew and plans its destination again.
    for (int idx : st.active) {
        AgentSlot& s = st.slots[static_cast<size_t>(idx)];
        NavMeshAgent& agent = *s.agent;
        const bool hadDestination = agent.hasPath_ || agent.pending_;
        agent.hasPath_ = false;
        agent.pending_ = false;
        agent.remaining_ = 0;
        agent.velocity_ = {};
        s.placed = false;
        s.targetRef = 0;
        s.corners.clear();
        s.suffix.clear();
        if (!WarpAgent(agent, agent.transform().position())) {
            s.written = agent.transform().position();
            Log::Warning("NavMesh: agent \"" + agent.gameObject().name + "\" is not near the nav mesh");
            continue;
        }
        if (hadDestination) RequestDestination(agent, agent.destination_);
    }
    return true;
}

bool NavMeshWorld::SamplePosition(const Vector3& near, Vector3& onMesh, float maxDistance) {
    State& st = *state_;
    if (!st.query || !(maxDistance >= 0)) return false;
    float c[3];
    ToDt(near, c);
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(st.query->findNearestPoly(c, half, &st.filter, &ref, nearest)) || !ref) return false;
    if (dtVdistSqr(c, nearest) > maxDistance * maxDistance) return false;
    onMesh = FromDt(nearest);
    return true;
}

bool NavMeshWorld::FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    corners.clear();
    State& st = *state_;
    if (!st.query) return false;
    float start[3], end[3];
    const dtPolyRef startRef = st.Nearest(from, start);
    const dtPolyRef endRef = st.Nearest(to, end);
    if (!startRef || !endRef) return false;
    int npolys = 0;
    st.query->findPath(startRef, endRef, start, end, &st.filter, st.polys.data(), &npolys, kMaxPathPolys);
    if (npolys == 0) return false;
    if (st.polys[static_cast<size_t>(npolys) - 1] != endRef)
        st.query->closestPointOnPoly(st.polys[static_cast<size_t>(npolys) - 1], end, end, nullptr);
    int n = 0;
    st.query->findStraightPath(start, end, st.polys.data(), npolys, st.straight.data(),
                               st.straightFlags.data(), st.straightRefs.data(), &n, kMaxPathPolys);
    for (int i = 0; i < n; ++i) corners.push_back(FromDt(&st.straight[static_cast<size_t>(3 * i)]));
    return n > 0;
}

void NavMeshWorld::Attach(NavMeshAgent& agent) {
    State& st = *state_;
    int idx;
    if (!st.freeSlots.empty()) {
        idx = st.freeSlots.back();
        st.freeSlots.pop_back();
    } else {
        idx = static_cast<int>(st.slots.size());
        st.slots.emplace_back();
    }
    AgentSlot& s = st.slots[static_cast<size_t>(idx)];
    s.agent = &agent;
    s.transform = &agent.transform();
    s.placed = false;
    s.arrived = false;
    s.steerValid = false;
    s.targetRef = 0;
    s.written = agent.transform().position();
    st.active.push_back(idx);
    agent.nav_ = this;
    agent.slot_ = idx;
    if (st.query && !WarpAgent(agent, s.written))
        Log::Warning("NavMesh: agent \"" + agent.gameObject().name + "\" is not near the nav mesh");
}

void NavMeshWorld::Detach(NavMeshAgent& agent) {
    State& st = *state_;
    ClearPath(agent);
    const int idx = agent.slot_;
    AgentSlot& s = st.slots[static_cast<size_t>(idx)];
    s.agent = nullptr;
    s.transform = nullptr;
    s.placed = false;
    std::erase(st.active, idx);
    st.freeSlots.push_back(idx);
    agent.nav_ = nullptr;
    agent.slot_ = -1;
}

bool NavMeshWorld::RequestDestination(NavMeshAgent& agent, const Vector3& destination) {
    State& st = *state_;
    AgentSlot& s = st.slots[static_cast<size_t>(agent.slot_)];
    if (!st.query || !s.placed) {
        Log::Warning("NavMesh: agent \"" + agent.gameObject().name + "\" is not on a nav mesh");
        return false;
    }
    float nearest[3];
    const dtPolyRef ref = st.Nearest(destination, nearest);
    if (!ref) return false;
    s.targetRef = ref;
    dtVcopy(s.target, nearest);
    agent.destination_ = FromDt(nearest);
    agent.pending_ = true;
    st.pending.push_back(agent.slot_);
    return true;
}

bool NavMeshWorld::WarpAgent(NavMeshAgent& agent, const Vector3& position) {
    State& st = *state_;
    if (!st.query) return false;
    AgentSlot& s = st.slots[static_cast<size_t>(agent.slot_)];
    float nearest[3];
    const dtPolyRef ref = st.Nearest(position, nearest);
    if (!ref) return false;
    s.corridor.reset(ref, nearest);
    s.placed = true;
    s.arrived = false;
    s.steerValid = false;
    agent.velocity_ = {};
    Transform& t = agent.transform();
    t.setPosition(FromDt(nearest));
    s.written = t.position();
    // A walk goes on from the new place.
    if (agent.hasPath_ || agent.pending_) {
        agent.hasPath_ = false;
        agent.pending_ = s.targetRef != 0;
        if (agent.pending_) st.pending.push_back(agent.slot_);
        agent.remaining_ = 0;
    }
    return true;
}

void NavMeshWorld::ClearPath(NavMeshAgent& agent) {
    State& st = *state_;
    AgentSlot& s = st.slots[static_cast<size_t>(agent.slot_)];
    agent.pending_ = false;
    agent.hasPath_ = false;
    agent.remaining_ = 0;
    agent.velocity_ = {};
    s.targetRef = 0;
    s.arrived = false;
    s.steerValid = false;
    s.corners.clear();
    s.suffix.clear();
    if (s.placed) {
        float pos[3];
        dtVcopy(pos, s.corridor.getPos());
        s.corridor.reset(s.corridor.getFirstPoly(), pos);
    }
}

void NavMeshWorld::Step() {
    State& st = *state_;
    if (!st.query) return;  // agents wait for a mesh
    const float dt = world_.time().deltaTime;

    // Teleports: a Transform moved by code since the last write puts the agent where it was
    // moved to (or, off the mesh, takes it off until it is moved again). The agents and their
    // transforms are all over the heap: ask for them a few agents ahead.
    const size_t activeCount = st.active.size();
    for (size_t a = 0; a < activeCount; ++a) {
        if (a + 2 < activeCount)
            __builtin_prefetch(st.slots[static_cast<size_t>(st.active[a + 2])].transform);
        AgentSlot& s = st.slots[static_cast<size_t>(st.active[a])];
        const Vector3 p = s.transform->position();
        if (p == s.written) continue;
        s.written = p;
        if (!WarpAgent(*s.agent, p)) {
            const bool wasPlaced = s.placed;
            ClearPath(*s.agent);
            s.placed = false;
            if (wasPlaced)
                Log::Warning("NavMesh: agent \"" + s.agent->gameObject().name +
                             "\" was moved off the nav mesh");
        }
    }

    // Paths asked for since the last step.
    st.planning.clear();
    std::swap(st.planning, st.pending);
    for (int idx : st.planning) {
        AgentSlot& s = st.slots[static_cast<size_t>(idx)];
        if (!s.agent || !s.agent->pending_) continue;
        NavMeshAgent& agent = *s.agent;
        agent.pending_ = false;
        s.arrived = false;
        s.steerValid = false;
        int npolys = 0;
        if (s.placed && s.targetRef) {
            float start[3];
            dtVcopy(start, s.corridor.getPos());
            st.query->findPath(s.corridor.getFirstPoly(), s.targetRef, start, s.target, &st.filter,
                               st.polys.data(), &npolys, kMaxPathPolys);
        }
        if (npolys == 0) {
            ClearPath(agent);
            continue;
        }
        float end[3];
        dtVcopy(end, s.target);
        // Unreachable: the walk ends at the reachable point nearest to the destination.
        if (st.polys[static_cast<size_t>(npolys) - 1] != s.targetRef)
            st.query->closestPointOnPoly(st.polys[static_cast<size_t>(npolys) - 1], s.target, end, nullptr);
        s.corridor.setCorridor(end, st.polys.data(), npolys);
        st.StoreCorners(s);
        agent.hasPath_ = true;
        agent.remaining_ = st.StoredRemaining(s);
    }
    if (!(dt > 0)) return;

    // Everyone on the mesh takes part in meeting; those walking move.
    st.movers.clear();
    st.bodies.clear();
    st.maxRadius = 0;
    for (int idx : st.active) {
        AgentSlot& s = st.slots[static_cast<size_t>(idx)];
        if (!s.placed) continue;
        const NavMeshAgent& agent = *s.agent;
        Mover m;
        m.slot = idx;
        m.pos = FromDt(s.corridor.getPos());
        // Its last step, pushes included, but no faster than it walks: a push moves the agent
        // once and does not carry on as speed of its own.
        m.vel = Flat(agent.velocity_);
        if (const float v = m.vel.magnitude(); v > agent.speed)
            m.vel = v > 0 ? m.vel * (agent.speed / v) : Vector3{};
        m.radius = agent.radius;
        m.height = agent.height;
        m.speed = agent.speed;
        m.acceleration = agent.acceleration;
        m.moving = agent.hasPath_ && !agent.stopped_ && !s.arrived;
        st.movers.push_back(m);
        st.bodies.push_back({m.pos.x, m.pos.y, m.pos.z, m.vel.x, m.vel.z, m.radius, m.height, m.moving});
        st.maxRadius = std::max(st.maxRadius, m.radius);
    }
    float cv[kSteerCorners * 3];
    unsigned char cf[kSteerCorners];
    dtPolyRef cp[kSteerCorners];
    for (size_t i = 0; i < st.movers.size(); ++i) {
        Mover& m = st.movers[i];
        AgentSlot& s = st.slots[static_cast<size_t>(m.slot)];
        NavMeshAgent& agent = *s.agent;
        if (!m.moving) {
            agent.velocity_ = {};
            continue;
        }
        if (!s.steerValid || s.steerAge >= kSteerRefreshFrames ||
            Flat(s.steerCorner - m.pos).sqrMagnitude() < kCornerRecheck * kCornerRecheck) {
            const int n = s.corridor.findCorners(cv, cf, cp, kSteerCorners, st.query.get(), &st.filter);
            float rest = 0;
            for (int k = 0; k + 1 < n; ++k) rest += dtVdist(&cv[3 * k], &cv[3 * k + 3]);
            if (n > 0 && !(cf[n - 1] & DT_STRAIGHTPATH_END)) {
                float after = st.RestAfter(s, &cv[3 * (n - 1)], n - 1);
                if (after < 0) {  // pushed onto another line: take the path's corners afresh
                    st.StoreCorners(s);
                    after = std::max(0.0f, st.RestAfter(s, &cv[3 * (n - 1)], n - 1));
                }
                rest += after;
            }
            s.steerValid = n > 0;
            s.steerAge = 0;
            s.steerCorner = n > 0 ? FromDt(cv) : m.pos;
            s.steerRest = rest;
            s.steerEnd = n == 0 || (cf[n - 1] & DT_STRAIGHTPATH_END);
            s.steerCount = n;
        } else {
            ++s.steerAge;
        }
        const int n = s.steerCount;
        const float rest = s.steerRest;
        m.corner = s.steerCorner;
        m.rest = rest;
        const float remaining = Vector3::Distance(m.pos, m.corner) + rest;
        agent.remaining_ = remaining;
        const float toStop = remaining - agent.stoppingDistance;
        if (n == 0 || toStop <= 0) {
            s.arrived = true;
            m.moving = false;
            st.bodies[i].moving = false;
            agent.velocity_ = {};
            continue;
        }
        Vector3 dir = Flat(m.corner - m.pos);
        const float len = dir.magnitude();
        dir = len > 1e-6f ? dir / len : Vector3{};
        float top = agent.speed;
        if (s.steerEnd) {
            top = std::min(top, std::sqrt(2.0f * agent.acceleration * toStop));  // brake to stop at the end
            m.finalLeg = n == 1;
            m.finalDistance = std::min(len, toStop);
        }
        m.desired = dir * top;
    }

    st.BuildGrid();  // after the steering, which stops the walkers that arrived

    // Stepping aside: each walker bends its wanted velocity away from where it would come too
    // close to another within the horizon (a head-on meeting: both to their own right), then
    // changes its velocity by no more than its acceleration allows.
    for (size_t i = 0; i < st.movers.size(); ++i) {
        Mover& m = st.movers[i];
        if (!m.moving) continue;
        const float speed = m.desired.magnitude();
        Vector3 steer;
        const Body& me = st.bodies[i];
        st.ForNear(i, m.radius + st.maxRadius + kAvoidMargin + kLookAhead, [&](const Body& o) {
            // Most neighbours are no threat, each for its own reason: every test is worked out
            // and the results are combined into one rarely taken branch, which the processor
            // foresees far better than five that go either way crowd after crowd.
            const Vector3 rel{o.x - me.x, 0, o.z - me.z};
            const float combined = me.radius + o.radius + kAvoidMargin;
            const Vector3 relVel{m.desired.x - o.vx, 0, m.desired.z - o.vz};
            const float vv = relVel.sqrMagnitude();
            const float t = Vector3::Dot(rel, relVel) / std::max(vv, 1e-6f);
            const Vector3 closest = rel - relVel * t;
            const float dc = closest.magnitude();
            // Combined as integers: a bitwise and of bools reads as a typo to clang.
            const bool threat =
                (int{rel.sqrMagnitude() <= (combined + kLookAhead) * (combined + kLookAhead)} &
                 int{std::fabs(o.y - me.y) <= std::max(me.height, o.height)} & int{vv >= 1e-6f} & int{t > 0} &
                 int{t <= kAvoidHorizon} & int{dc < combined}) != 0;
            if (!threat) return;
            Vector3 away = dc > 1e-3f ? closest * (-1.0f / dc) : Vector3{relVel.z, 0, -relVel.x}.normalized();
            steer += away * ((combined - dc) / combined * (1.0f - t / kAvoidHorizon));
        });
        Vector3 want = m.desired;
        if (steer.sqrMagnitude() > 0) {
            m.disturbed = true;
            want = m.desired + steer * (1.5f * m.speed);
            const float wl = want.magnitude();
            if (wl > speed && wl > 0) want = want * (speed / wl);
        }
        Vector3 dv = want - m.vel;
        const float maxDv = m.acceleration * dt;
        if (dv.sqrMagnitude() > maxDv * maxDv) dv = dv * (maxDv / dv.magnitude());
        m.vel = m.vel + dv;
        Vector3 stepV = m.vel * dt;
        // Land exactly on the end rather than pass it.
        if (m.finalLeg && stepV.magnitude() >= m.finalDistance) {
            Vector3 dir = Flat(m.corner - m.pos).normalized();
            stepV = dir * m.finalDistance;
        }
        m.candidate = m.pos + stepV;
    }

    // Overlaps left over are pushed apart; a standing agent gives way to nobody.
    for (size_t i = 0; i < st.movers.size(); ++i) {
        Mover& m = st.movers[i];
        if (!m.moving) continue;
        Vector3 push;
        const Body& me = st.bodies[i];
        st.ForNear(i, m.radius + st.maxRadius, [&](const Body& o) {
            const Vector3 d{m.candidate.x - o.x, 0, m.candidate.z - o.z};
            const float combined = me.radius + o.radius;
            const float dist2 = d.sqrMagnitude();
            // One branch for the two tests, as above.
            if (!((dist2 < combined * combined) & (std::fabs(o.y - me.y) <= std::max(me.height, o.height))))
                return;
            const float dist = std::sqrt(dist2);
            const Vector3 n = dist > 1e-4f ? d / dist : Vector3{m.vel.z, 0, -m.vel.x}.normalized();
            push += n * ((combined - dist) * (o.moving ? 0.5f : 1.0f));
        });
        if (push.sqrMagnitude() > 0) {
            // Eased apart over a few frames: agents on one spot (two out of one door at once)
            // would otherwise jump their whole overlap in a single frame.
            const float most = std::max(m.speed, kMinSeparationSpeed) * dt;
            const float length = push.magnitude();
            if (length > most) push = push * (most / length);
            m.disturbed = true;
            m.candidate += push;
        }
    }

    for (Mover& m : st.movers) {
        if (!m.moving) continue;
        AgentSlot& s = st.slots[static_cast<size_t>(m.slot)];
        NavMeshAgent& agent = *s.agent;
        float next[3];
        ToDt(m.candidate, next);
        s.corridor.movePosition(next, st.query.get(), &st.filter);
        const Vector3 pos = FromDt(s.corridor.getPos());
        // Off the straight line (a side step, a push, a slide along an edge): look again.
        if (m.disturbed || Flat(pos - m.candidate).sqrMagnitude() > 1e-8f) s.steerValid = false;
        agent.velocity_ = (pos - m.pos) / dt;
        agent.remaining_ = Vector3::Distance(pos, m.corner) + m.rest;
        Transform& t = *s.transform;
        t.setPosition(pos);
        s.written = t.position();
        const Vector3 heading = Flat(agent.velocity_);
        if (agent.updateRotation && heading.sqrMagnitude() > 1e-6f) {
            const Quaternion current = t.rotation();
            const Quaternion goal = Quaternion::LookRotation(heading);
            const float angle = Quaternion::Angle(current, goal);
            const float maxTurn = agent.angularSpeed * dt;
            t.setRotation(angle <= maxTurn ? goal : Quaternion::Slerp(current, goal, maxTurn / angle));
        }
    }
}

}  // namespace engine
