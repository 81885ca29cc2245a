#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsScene.hpp"

namespace {

using engine::BoxCollider;
using engine::LogLevel;
using engine::NavMeshBuildSettings;
using engine::NavMeshWorld;
using engine::Quaternion;
using engine::Vector3;
using physics_testing::AddBox;
using physics_testing::AddFloor;

// Seen from above: how close the segment a-b comes to the rectangle with half sizes hx, hz
// around the origin (0 when it crosses it).
float Clearance(const Vector3& a, const Vector3& b, float hx, float hz) {
    constexpr int kSamples = 400;
    float closest = 1e9f;
    for (int i = 0; i <= kSamples; ++i) {
        Vector3 p = Vector3::Lerp(a, b, static_cast<float>(i) / kSamples);
        closest = std::min(
            closest, std::hypot(std::max(0.0f, std::fabs(p.x) - hx), std::max(0.0f, std::fabs(p.z) - hz)));
    }
    return closest;
}

float PathLength(const std::vector<Vector3>& corners) {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

class NavMeshWorldTest : public engine_testing::EngineTestWorld {
protected:
    NavMeshWorld& Nav() { return NavMeshWorld::Of(world); }
    bool Build(const NavMeshBuildSettings& settings = {}) {
        std::string error;
        bool ok = Nav().Build(settings, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
};

// A wall 4 m across and 1 m deep stands between the two ends; the walk must go round it, kept
// the agent radius clear of it. The same wall turned a quarter about y (so it runs along z)
// blocks a walk along x.
TEST_F(NavMeshWorldTest, PathsGoAroundObstaclesTurnedOrNot) {
    struct Case {
        const char* name;
        float yaw;
        Vector3 from, to;
        float hx, hz;  // the wall from above: half sizes along x and z
    };
    const Case cases[] = {
        {"straight", 0, {0, 0, -3}, {0, 0, 3}, 2, 0.5f},
        {"turned", 90, {-3, 0, 0}, {3, 0, 0}, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_testing::ScratchDirectory dir;
        engine::World w{engine::WorldConfig{.dataDirectory = dir.Path()}};
        AddFloor(w);
        BoxCollider& wall = AddBox(w, "Wall", {0, 0.5f, 0}, {4, 1, 1});
        wall.transform().setRotation(Quaternion::Euler(0, c.yaw, 0));
        ASSERT_TRUE(NavMeshWorld::Of(w).Build({}));

        std::vector<Vector3> corners;
        ASSERT_TRUE(NavMeshWorld::Of(w).FindPath(c.from, c.to, corners));
        ASSERT_GE(corners.size(), 3u) << "a straight line would cross the wall";
        EXPECT_NEAR(corners.front().x, c.from.x, 0.01f);
        EXPECT_NEAR(corners.front().z, c.from.z, 0.01f);
        EXPECT_NEAR(corners.back().x, c.to.x, 0.01f);
        EXPECT_NEAR(corners.back().z, c.to.z, 0.01f);
        EXPECT_NEAR(corners.back().y, 0, 0.1f) << "the path lies on the floor's top";
        // Round the wall's end: at least 2 m across and back, no more than a modest detour.
        EXPECT_GT(PathLength(corners), 6.5f);
        EXPECT_LT(PathLength(corners), 9.0f);
        // Kept the agent radius (0.3 m) clear of the wall, give or take the voxels' rounding.
        for (size_t i = 1; i < corners.size(); ++i)
            EXPECT_GT(Clearance(corners[i - 1], corners[i], c.hx, c.hz), 0.27f) << "segment " << i;
    }
}

TEST_F(NavMeshWorldTest, SamplePositionFindsTheNearestPointWithinTheDistance) {
    AddFloor(world);
    AddBox(world, "Block", {0, 0.5f, 0}, {2, 1, 2});
    ASSERT_TRUE(Build());

    Vector3 onMesh{99, 99, 99};
    ASSERT_TRUE(Nav().SamplePosition({4, 0.5f, 3}, onMesh, 1.0f));
    EXPECT_NEAR(onMesh.x, 4, 0.01f);
    EXPECT_NEAR(onMesh.z, 3, 0.01f);
    EXPECT_NEAR(onMesh.y, 0, 0.1f);

    // Inside the block the nearest walkable point is its side grown by the radius: 1.3 m away.
    EXPECT_FALSE(Nav().SamplePosition({0, 0, 0}, onMesh, 1.0f));
    ASSERT_TRUE(Nav().SamplePosition({0, 0, 0}, onMesh, 1.5f));
    EXPECT_NEAR(std::fabs(onMesh.x) + std::fabs(onMesh.z), 1.3f, 0.11f);

    // Far from every floor: nothing, and the output stays as it was.
    Vector3 untouched{7, 7, 7};
    EXPECT_FALSE(Nav().SamplePosition({50, 0, 50}, untouched, 2.0f));
    EXPECT_EQ(untouched, (Vector3{7, 7, 7}));
}

// Only solid, static, active boxes on an included layer are floor or obstacle: a wall of any
// other kind leaves the straight walk open.
TEST_F(NavMeshWorldTest, IgnoresBoxesThatAreNotStaticSolidIncludedGeometry) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider&)> make;
        int includeLayers;
    };
    const Case cases[] = {
        {"rigid body",
         [](BoxCollider& b) { b.gameObject().AddComponent<engine::Rigidbody>().setIsKinematic(true); }, ~0},
        {"trigger", [](BoxCollider& b) { b.isTrigger = true; }, ~0},
        {"disabled collider", [](BoxCollider& b) { b.setEnabled(false); }, ~0},
        {"inactive object", [](BoxCollider& b) { b.gameObject().SetActive(false); }, ~0},
        {"excluded layer", [](BoxCollider& b) { b.gameObject().layer = 5; }, ~(1 << 5)},
        {"included wall blocks", [](BoxCollider&) {}, ~0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_testing::ScratchDirectory dir;
        engine::World w{engine::WorldConfig{.dataDirectory = dir.Path()}};
        AddFloor(w);
        c.make(AddBox(w, "Wall", {0, 1, 0}, {19, 2, 1}));
        NavMeshBuildSettings settings;
        settings.includeLayers = c.includeLayers;
        ASSERT_TRUE(NavMeshWorld::Of(w).Build(settings));
        std::vector<Vector3> corners;
        const bool found = NavMeshWorld::Of(w).FindPath({0, 0, -3}, {0, 0, 3}, corners);
        if (std::string(c.name) == "included wall blocks") {
            // The wall leaves 0.5 m at each end, less than two radii: the walk cannot get past.
            ASSERT_TRUE(found);
            EXPECT_LT(corners.back().z, 0) << "the walk ends on its own side of the wall";
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(corners.size(), 2u);
        }
    }
}

TEST_F(NavMeshWorldTest, FindPathToAnotherIslandEndsAtTheNearestReachablePoint) {
    AddFloor(world);                                     // x, z in [-10, 10]
    AddBox(world, "Island", {20, -0.5f, 0}, {6, 1, 6});  // x in [17, 23], cut off by a gap
    ASSERT_TRUE(Build());

    // The island is on the mesh, but no walk leads there.
    std::vector<Vector3> corners;
    ASSERT_TRUE(Nav().FindPath({0, 0, 0}, {20, 0, 0}, corners));
    EXPECT_NEAR(corners.back().x, 9.7f, 0.15f) << "the floor's edge, kept a radius in";
    EXPECT_NEAR(corners.back().z, 0, 0.15f);

    // Nowhere near the mesh: no path, and the corners are emptied.
    corners.assign(3, Vector3{});
    EXPECT_FALSE(Nav().FindPath({0, 0, 0}, {60, 0, 0}, corners));
    EXPECT_TRUE(corners.empty());
}

TEST_F(NavMeshWorldTest, BuildWithoutBoxesFailsAndKeepsThePreviousMesh) {
    std::string error;
    EXPECT_FALSE(Nav().Build({}, &error));
    EXPECT_FALSE(Nav().built());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "NavMesh: ")) << LogText();

    BoxCollider& floor = AddFloor(world);
    ASSERT_TRUE(Build());
    floor.setEnabled(false);
    EXPECT_FALSE(Nav().Build({}, &error));
    EXPECT_TRUE(Nav().built());
    std::vector<Vector3> corners;
    EXPECT_TRUE(Nav().FindPath({-5, 0, 0}, {5, 0, 0}, corners)) << "the old mesh still answers";

    // Settings that cannot be built from are refused the same way.
    NavMeshBuildSettings bad;
    bad.cellSize = 0;
    floor.setEnabled(true);
    EXPECT_FALSE(Nav().Build(bad, &error));
    EXPECT_TRUE(Nav().built());
}

}  // namespace
