/*
 * Builds navigation meshes from box colliders and checks how the build settings act on them. One
 * test rebuilds the same scene with different minimum region areas and probes the table top and
 * the floor after each build. The other builds a good mesh first, then feeds in settings with one
 * bad value at a time and checks that paths still come from that first mesh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsScene.hpp"

namespace {

using engine::NavMeshBuildSettings;
using engine::NavMeshWorld;
using engine::Vector3;
using physics_testing::AddBox;
using physics_testing::AddFloor;

class NavMeshBuildSettingsTest : public engine_testing::EngineTestWorld {
protected:
    NavMeshWorld& Nav() { return NavMeshWorld::Of(world); }
    // Whether the mesh reaches up onto the table top (within 0.3 m of its middle).
    bool TableTopOnMesh() {
        Vector3 onMesh;
        // The table top is at y = 0.75 and the floor at 0, so a 0.3 m reach cannot find the floor
        // by mistake.
        return Nav().SamplePosition({0, 0.75f, 0}, onMesh, 0.3f);
    }
};

// A table 3 x 3 m leaves an island of about 5 m² on its top once the edges are kept a radius
// clear; the minimum region area decides whether that island stays on the mesh.
TEST_F(NavMeshBuildSettingsTest, MinRegionAreaDropsSmallerIslands) {
    AddFloor(world);
    AddBox(world, "Table", {0, 0.375f, 0}, {3, 0.75f, 3});
    struct Case {
        float minRegionArea;
        bool kept;
    };
    // The repeated 2 shows that a dropped island comes back on a rebuild, so nothing lingers from
    // the build with 8.
    for (const Case c : {Case{2, true}, Case{8, false}, Case{2, true}}) {
        SCOPED_TRACE(c.minRegionArea);
        NavMeshBuildSettings settings;
        settings.minRegionArea = c.minRegionArea;
        std::string error;
        // A refused build keeps the previous mesh, so carrying on would test the last case's
        // result.
        ASSERT_TRUE(Nav().Build(settings, &error)) << error;
        EXPECT_EQ(TableTopOnMesh(), c.kept);
        std::vector<Vector3> corners;
        EXPECT_TRUE(Nav().FindPath({-8, 0, 0}, {8, 0, 0}, corners)) << "the floor round the table stays";
    }
}

TEST_F(NavMeshBuildSettingsTest, SettingsOutsideTheirRangeAreRefusedAndTheOldMeshStays) {
    AddFloor(world);
    ASSERT_TRUE(Nav().Build({}));
    struct Case {
        const char* name;
        void (*spoil)(NavMeshBuildSettings&);
    };
    const Case cases[] = {
        {"two corners a polygon", [](NavMeshBuildSettings& s) { s.vertsPerPolygon = 2; }},
        {"seven corners a polygon", [](NavMeshBuildSettings& s) { s.vertsPerPolygon = 7; }},
        {"negative region area", [](NavMeshBuildSettings& s) { s.minRegionArea = -1; }},
        {"negative merge area", [](NavMeshBuildSettings& s) { s.mergeRegionArea = -1; }},
        {"negative edge length", [](NavMeshBuildSettings& s) { s.maxEdgeLength = -1; }},
        {"negative edge error", [](NavMeshBuildSettings& s) { s.maxEdgeError = -1; }},
        {"negative detail distance", [](NavMeshBuildSettings& s) { s.detailSampleDistance = -1; }},
        {"negative detail error", [](NavMeshBuildSettings& s) { s.detailSampleMaxError = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh defaults in each round leave one spoiled field as the only cause of a refusal.
        NavMeshBuildSettings settings;
        c.spoil(settings);
        // Declared inside the loop so that an earlier case's message cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(Nav().Build(settings, &error));
        EXPECT_FALSE(error.empty());
        std::vector<Vector3> corners;
        EXPECT_TRUE(Nav().FindPath({-5, 0, 0}, {5, 0, 0}, corners)) << "the old mesh still answers";
    }
}

}  // namespace
