// The peer workload: the Godot 3 peer benchmark's crowd of shoppers (its README in
// shared/bench/peer-godot/ is the workload's description), on our engine, so the two engines
// can be put side by side as a ratio.
//
// The level: a 20 x 20 floor, a counter and two pillars, four static boxes on one layer; the
// nav mesh is built with Recast from them. N customers (a scene object each, with a Customer
// component and a child drawing one shared capsule mesh) each run a routine: pick a random
// target, ask Detour for the path (nearest polygons, polygon path, corners), walk it at
// 2 m/s in Update while turning at most 10 rad/s, wait 1 to 3 s of game time, repeat. Every
// frame one 2 m ray goes out from the counter camera. The world runs on the stepped clock,
// 1/60 s a frame, no drawing and no sleeping, flat out.
//
// Timed, as the peer times it: 3000 consecutive frames from the start of the first frame's
// updates to the start of the updates 3000 frames later (per_frame_us; p50/p99/max over the
// 3000 intervals), and within each frame the span from the first update to the last one
// (agents_update_us: every customer's Update); rest_us is the remainder (routines and their
// path queries, physics and the ray, the engine's loop). Setup (level, nav mesh build, spawn,
// every first path query) is timed apart as setup_ms.
//
//   bench_peer_workload [--n 0,10,100,1000] [--frames 3000] [--seed 12345]
//
// Prints, for each N, a RESULT line of key=value fields for scripts and a summary line in the
// form of the peer's results.txt.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "BenchWorld.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/RandomSource.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/time/Routine.hpp"

namespace {

using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr float kHalf = 9.0f;        // targets and spawns are drawn in [-9, 9] x [-9, 9]
constexpr float kSpeed = 2.0f;       // metres per second along the path
constexpr float kTurnSpeed = 10.0f;  // radians per second of the facing step
constexpr float kRayLength = 2.0f;
constexpr int kWorldLayer = 0;  // the static level; the peer's physics layer 1 (bit 0)
constexpr int kWorldMask = 1 << kWorldLayer;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegrees = 180.0f / kPi;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// What the run counts, shared by every customer; it outlives the world.
struct Tally {
    int paths = 0;
    int arrivals = 0;
    int rays = 0;
    int rayHits = 0;
    Vector3 firstHit;
};

// What the frame timer and the tail record of the timed frames.
struct FrameLog {
    int framesToTime = 0;
    int frame = 0;  // frames begun so far (counted at the first update)
    Clock::time_point first;
    Clock::time_point previous;
    Clock::time_point frameStart;
    std::vector<double> intervalsUs;
    double agentsUs = 0;  // sum over timed frames of first update -> tail update
    bool done = false;
};

// The first component updated each frame: marks the frame's start.
class FrameTimer final : public engine::Component {
public:
    explicit FrameTimer(FrameLog& log) : log_(log) {}

    void Update() override {
        const Clock::time_point now = Clock::now();
        if (log_.frame == 0)
            log_.first = now;
        else
            log_.intervalsUs.push_back(Micros(now - log_.previous));
        log_.previous = now;
        log_.frameStart = now;
        if (log_.frame == log_.framesToTime) log_.done = true;
        ++log_.frame;
    }

private:
    FrameLog& log_;
};

// The last component updated each frame: marks the end of the customers' updates.
class Tail final : public engine::Component {
public:
    explicit Tail(FrameLog& log) : log_(log) {}

    void Update() override {
        if (log_.frame >= 1 && log_.frame <= log_.framesToTime)
            log_.agentsUs += Micros(Clock::now() - log_.frameStart);
    }

private:
    FrameLog& log_;
};

// Godot's wrapf: `value` brought into [min, max).
float Wrap(float value, float min, float max) {
    const float range = max - min;
    return value - range * std::floor((value - min) / range);
}

// One shopper: walks to random places on the nav mesh and lingers there.
class Customer final : public engine::Component {
public:
    Customer(Tally& tally, float yaw) : tally_(tally), yaw_(yaw), desiredYaw_(yaw) {}

    void Awake() override {
        transform().setLocalRotation(engine::Quaternion::AngleAxis(yaw_ * kDegrees, Vector3::up()));
        StartRoutine(Shop());
    }

    // Follows the path (carrying what is left of the step past each corner), then turns toward
    // the current leg by at most the turn rate; the rotation is written every frame.
    void Update() override {
        const float delta = world().time().deltaTime;
        engine::Transform& t = transform();
        if (walking_) {
            float step = kSpeed * delta;
            Vector3 pos = t.localPosition();
            while (step > 0 && next_ < path_.size()) {
                const Vector3 to = path_[next_] - pos;
                const float d = to.magnitude();
                if (d > 1e-6f) desiredYaw_ = std::atan2(to.x, to.z);
                if (d <= step) {
                    pos = path_[next_];
                    step -= d;
                    ++next_;
                } else {
                    pos += to * (step / d);
                    step = 0;
                }
            }
            t.setLocalPosition(pos);
            if (next_ >= path_.size()) walking_ = false;  // the routine goes on this frame
        }
        const float maxTurn = kTurnSpeed * delta;
        yaw_ += std::clamp(Wrap(desiredYaw_ - yaw_, -kPi, kPi), -maxTurn, maxTurn);
        t.setLocalRotation(engine::Quaternion::AngleAxis(yaw_ * kDegrees, Vector3::up()));
    }

    bool walking() const { return walking_; }

private:
    engine::Routine Shop() {
        while (true) {
            engine::World& w = world();
            const Vector3 target{w.random().Range(-kHalf, kHalf), 0.0f, w.random().Range(-kHalf, kHalf)};
            engine::NavMeshWorld::Of(w).FindPath(transform().localPosition(), target, path_);
            ++tally_.paths;
            next_ = 1;
            walking_ = path_.size() > 1;
            if (walking_) co_await engine::WaitUntil{[this] { return !walking_; }};
            ++tally_.arrivals;
            co_await engine::WaitSeconds{world().random().Range(1.0f, 3.0f)};
        }
    }

    Tally& tally_;
    std::vector<Vector3> path_;  // corners from the start on the mesh to the end
    size_t next_ = 1;            // the corner walked toward
    bool walking_ = false;
    float yaw_;         // radians about y; 0 faces +z
    float desiredYaw_;  // of the current leg
};

struct Result {
    int agents = 0;
    int frames = 0;
    double totalMs = 0;
    double perFrameUs = 0;
    double agentsUpdateUs = 0;
    double restUs = 0;
    double p50Us = 0;
    double p99Us = 0;
    double maxUs = 0;
    double setupMs = 0;
    Tally tally;
    int walkingAtEnd = 0;
    Vector3 positionSum;
};

void Box(engine::World& world, const char* name, const Vector3& centre, const Vector3& size) {
    engine::GameObject& go = world.CreateObject(name);
    go.layer = kWorldLayer;
    go.transform().setPosition(centre);
    go.AddComponent<engine::BoxCollider>().size = size;
    go.AddComponent<engine::MeshRenderer>(engine::Mesh::Box(size));
}

// One run of `agents` customers in a world of its own.
Result Run(int agents, int frames, uint32_t seed) {
    Result r;
    r.agents = agents;
    r.frames = frames;
    FrameLog log;
    log.framesToTime = frames;
    log.intervalsUs.reserve(static_cast<size_t>(frames));

    const Clock::time_point setupStart = Clock::now();
    BenchWorld bench("peer");
    engine::World& world = bench.world();
    world.random().Seed(seed);
    world.CreateObject("Bench").AddComponent<FrameTimer>(log);
    world.Build([&] {
        Box(world, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        Box(world, "Counter", {0, 0.5f, 2}, {6, 1, 1});
        Box(world, "PillarA", {-5, 1.5f, -5}, {1, 3, 1});
        Box(world, "PillarB", {5, 1.5f, -5}, {1, 3, 1});
    });
    // The peer's bake: region sizes of 20 cells square are 4 m² at 0.1 m cells (the minimum
    // drops the island on the counter top).
    const engine::NavMeshBuildSettings nav{
        .cellSize = 0.1f,
        .cellHeight = 0.1f,
        .agentHeight = 1.5f,
        .agentRadius = 0.3f,
        .agentMaxClimb = 0.3f,
        .agentMaxSlope = 45,
        .includeLayers = kWorldMask,
        .minRegionArea = 4.0f,
        .mergeRegionArea = 4.0f,
        .maxEdgeLength = 12.0f,
        .maxEdgeError = 1.3f,
        .vertsPerPolygon = 6,
        .detailSampleDistance = 6.0f,
        .detailSampleMaxError = 1.0f,
    };
    std::string error;
    engine::NavMeshWorld& navMesh = engine::NavMeshWorld::Of(world);
    if (!navMesh.Build(nav, &error)) {
        std::fprintf(stderr, "peer_workload: the nav mesh did not build: %s\n", error.c_str());
        std::exit(1);
    }

    // The camera at the counter, pitched 45 degrees down, looking toward -z.
    engine::GameObject& camera = world.CreateObject("Camera");
    camera.transform().SetPositionAndRotation({0, 1.5f, 2.8f}, engine::Quaternion::Euler(45, 180, 0));
    const Vector3 rayFrom = camera.transform().position();
    const Vector3 rayDir = camera.transform().forward();
    Tally& tally = r.tally;
    world.AddPoller(engine::FramePhase::Physics, [&tally, rayFrom, rayDir] {
        engine::RaycastHit hit;
        ++tally.rays;
        if (engine::Physics::Raycast(rayFrom, rayDir, hit, kRayLength, kWorldMask)) {
            if (tally.rayHits == 0) tally.firstHit = hit.point;
            ++tally.rayHits;
        }
    });

    const std::shared_ptr<const engine::Mesh> capsule = engine::Mesh::Capsule(0.25f, 1.5f, 16, 4);
    engine::GameObject& crowd = world.CreateObject("Agents");
    std::vector<Customer*> customers;
    customers.reserve(static_cast<size_t>(agents));
    engine::RandomSource& rng = world.random();
    for (int i = 0; i < agents; ++i) {
        const Vector3 drawn{rng.Range(-kHalf, kHalf), 0.0f, rng.Range(-kHalf, kHalf)};
        Vector3 spawn = drawn;
        navMesh.SamplePosition(drawn, spawn, engine::NavMeshWorld::kSnapDistance);
        const float yaw = rng.Range(-kPi, kPi);
        engine::GameObject& go = world.CreateObject("Customer", &crowd.transform());
        go.transform().setLocalPosition(spawn);
        engine::GameObject& body = world.CreateObject("Body", &go.transform());
        body.transform().setLocalPosition({0, 0.75f, 0});
        body.AddComponent<engine::MeshRenderer>(capsule);
        // Its routine starts here, with the first path query, as the peer's does on spawn.
        customers.push_back(&go.AddComponent<Customer>(tally, yaw));
    }
    world.CreateObject("Tail").AddComponent<Tail>(log);
    r.setupMs = Micros(Clock::now() - setupStart) / 1000.0;

    constexpr double kDelta = 1.0 / 60.0;
    for (int guard = 0; !log.done && guard <= frames + 1; ++guard) world.Step(kDelta);
    if (!log.done) {
        std::fprintf(stderr, "peer_workload: the frame timer stopped counting\n");
        std::exit(1);
    }

    const double totalUs = Micros(log.previous - log.first);
    r.totalMs = totalUs / 1000.0;
    r.perFrameUs = totalUs / frames;
    r.agentsUpdateUs = log.agentsUs / frames;
    r.restUs = r.perFrameUs - r.agentsUpdateUs;
    std::vector<double> sorted = log.intervalsUs;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    r.p50Us = sorted[n / 2];
    r.p99Us = sorted[std::min(n - 1, static_cast<size_t>(static_cast<double>(n) * 0.99))];
    r.maxUs = sorted[n - 1];
    for (const Customer* c : customers) {
        r.positionSum += c->transform().localPosition();
        if (c->walking()) ++r.walkingAtEnd;
    }
    return r;
}

void Print(const Result& r, double delta) {
    const Tally& t = r.tally;
    std::printf(
        "RESULT N=%d frames=%d delta=%.6f total_ms=%.3f per_frame_us=%.3f agents_update_us=%.3f rest_us=%.3f "
        "p50_us=%.3f p99_us=%.3f max_us=%.3f setup_ms=%.2f rays=%d ray_hits=%d hit=(%.3f,%.3f,%.3f) paths=%d "
        "arrivals=%d walking_at_end=%d pos_sum=(%.3f,%.3f,%.3f)\n",
        r.agents, r.frames, delta, r.totalMs, r.perFrameUs, r.agentsUpdateUs, r.restUs, r.p50Us, r.p99Us,
        r.maxUs, r.setupMs, t.rays, t.rayHits, t.firstHit.x, t.firstHit.y, t.firstHit.z, t.paths, t.arrivals,
        r.walkingAtEnd, r.positionSum.x, r.positionSum.y, r.positionSum.z);
    std::printf(
        "per_frame_us N=%d: %.3f   (p50_us %.3f; p99_us %.3f; max_us %.3f; agents_update_us %.3f; rest_us "
        "%.3f; "
        "setup_ms %.2f; total_ms %.3f; paths=%d arrivals=%d)\n",
        r.agents, r.perFrameUs, r.p50Us, r.p99Us, r.maxUs, r.agentsUpdateUs, r.restUs, r.setupMs, r.totalMs,
        t.paths, t.arrivals);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"The peer workload: customers walking a nav mesh, timed frame by frame"};
    std::vector<int> counts{0, 10, 100, 1000};
    int frames = 3000;
    uint32_t seed = 12345;
    cli.add_option("--n", counts, "Numbers of customers, one run each")
        ->delimiter(',')
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--frames", frames, "Frames timed per run")->check(CLI::PositiveNumber);
    cli.add_option("--seed", seed, "Seed of the shared random numbers");
    CLI11_PARSE(cli, argc, argv);

    std::printf("# esgabus engine, %s build, frames=%d, delta=%.6f s, seed=%u; Detour paths, Bullet ray\n",
#ifdef NDEBUG
                "release",
#else
                "debug-asserts",
#endif
                frames, 1.0 / 60.0, seed);
    for (int n : counts) Print(Run(n, frames, seed), 1.0 / 60.0);
    return 0;
}
