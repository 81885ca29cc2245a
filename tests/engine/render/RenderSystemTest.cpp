// The draw step on the null backend: what of the scene reaches a frame (active, enabled
// renderers with materials; canvases in order; UI alpha, visibility and rich-text colours),
// the virtual camera driving the main camera, quality levels reaching the backend, and
// screenshots.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/EngineTestWorld.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace {

using engine::Camera;
using engine::Canvas;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::RenderSystem;
using engine::UiDrawList;
using engine::UiFill;
using engine::Vector3;

// Fixture that puts a RenderSystem with a NullRenderer into the test world. A test builds objects,
// steps the world with Frames, then reads what the draw step gathered through Frame() and what the
// backend was told through null.
class RenderSystemTest : public engine_testing::EngineTestWorld {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::NullRenderer>(engine::RenderSize{1280, 720});
        // The raw pointer has to be taken before the move below, which leaves backend empty. The
        // render system owns the renderer from then on; the fixture only looks at it.
        null = backend.get();
        system = &RenderSystem::Install(world, std::move(backend));
    }

    // The tag, not the object's name, is what makes Camera::main() prefer this camera over an
    // untagged one.
    Camera& MakeCamera(const char* name = "Main Camera") {
        GameObject& go = world.CreateObject(name);
        go.tag = "MainCamera";
        return go.AddComponent<Camera>();
    }
    // The material takes the object's name and the given colour. The colour's alpha decides where
    // the box lands in the frame: 1 gives an opaque draw, 0.5 a transparent one, and 0 none.
    MeshRenderer& MakeBox(const char* name, Color color = Color::white()) {
        return world.CreateObject(name).AddComponent<MeshRenderer>(engine::Mesh::Box(),
                                                                   std::make_shared<Material>(name, color));
    }
    Canvas& MakeCanvas(const char* name = "Canvas") {
        return world.CreateObject(name).AddComponent<Canvas>();
    }
    // Makes a child of parent with a fixed-size RectTransform and the graphic T on it. Siblings
    // are drawn in the order they are made here, so the order of calls in a test matters.
    template <class T>
    T& MakeUi(const char* name, GameObject& parent, engine::Vector2 size = {100, 100}) {
        GameObject& go = world.CreateObject(name, &parent.transform());
        go.AddComponent<engine::RectTransform>().sizeDelta = size;
        return go.AddComponent<T>();
    }
    // Shows the frame drawn last. A change to the scene appears here only after another Frames
    // call.
    const engine::RenderFrame& Frame() { return system->lastFrame(); }
    // Distinct vertex colours of a draw list, as seen by the shader.
    static std::vector<Color> QuadColors(const UiDrawList& list, UiFill fill) {
        // A quad is four vertices in a row, so the step of four reads one corner for the whole
        // quad. Equal colours are kept: three red glyphs give three entries, which lets the tests
        // count quads by the size of the result.
        std::vector<Color> out;
        for (size_t i = 0; i < list.vertices.size(); i += 4)
            if (static_cast<int>(list.vertices[i].fill) == static_cast<int>(fill)) {
                const auto& v = list.vertices[i];
                out.push_back({v.r, v.g, v.b, v.a});
            }
        return out;
    }

    // Set in SetUp and owned by the render system, so it must not be deleted here.
    engine::NullRenderer* null = nullptr;
    RenderSystem* system = nullptr;
};

TEST_F(RenderSystemTest, EveryFrameDrawsAndPresentsOnce) {
    MakeCamera();
    MakeBox("box");
    Frames(3);
    // One draw and one present for each world step: three steps give three of both. The mesh count
    // belongs to the last frame alone, hence 1 and not 3.
    EXPECT_EQ(null->framesRendered(), 3);
    EXPECT_EQ(null->framesPresented(), 3);
    EXPECT_EQ(null->lastMeshDraws(), 1);
    EXPECT_TRUE(Frame().camera.present);
    // The screen size is the one the backend was constructed with in SetUp.
    EXPECT_EQ(RenderSystem::ScreenSizeOf(world), (engine::RenderSize{1280, 720}));
}

// Each object but the first fails exactly one condition for being drawn, so a wrong count points
// to a condition that is not checked.
TEST_F(RenderSystemTest, OnlyEnabledRenderersOnActiveObjectsWithMaterialsAreDrawn) {
    MakeCamera();
    MakeBox("shown");
    MakeBox("switched off").setEnabled(false);
    GameObject& hiddenParent = world.CreateObject("hidden parent");
    auto& child = world.CreateObject("child", &hiddenParent.transform())
                      .AddComponent<MeshRenderer>(engine::Mesh::Box());
    // The child gets a material so that its inactive parent is the only reason left for skipping
    // it.
    child.sharedMaterials = {std::make_shared<Material>("child")};
    hiddenParent.SetActive(false);
    world.CreateObject("no material").AddComponent<MeshRenderer>(engine::Mesh::Box());
    // With an alpha of zero the box goes into neither list, rather than into the transparent one.
    MakeBox("invisible", Color(1, 1, 1, 0));
    Frames(1);
    ASSERT_EQ(Frame().opaque.size(), 1u);
    EXPECT_TRUE(Frame().transparent.empty());

    // Activating the parent is enough to bring the child back, since its own state was never
    // changed: "shown" and "child" make two.
    hiddenParent.SetActive(true);
    Frames(1);
    EXPECT_EQ(Frame().opaque.size(), 2u);
}

// Checks that sub-mesh i is drawn with material slot i, that alpha sorts the parts of a single
// renderer into different lists, and that the transparent list runs from far to near.
TEST_F(RenderSystemTest, EachSubMeshTakesItsSlotAndTranslucentOnesComeLastFarthestFirst) {
    Camera& camera = MakeCamera();
    camera.transform().setPosition({0, 0, -10});
    engine::Mesh::Description d;
    d.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    // One normal for each of the three vertices, pointing to -z, where the camera stands.
    d.normals.assign(3, {0, 0, -1});
    d.indices = {0, 1, 2, 0, 1, 2};
    // Each pair is a first index and an index count. Both parts use the same triangle, so only the
    // slot and the colour tell them apart.
    d.subMeshes = {{0, 3}, {3, 3}};
    auto twoParts = engine::Mesh::Create(d);
    auto& r = world.CreateObject("two parts").AddComponent<MeshRenderer>(twoParts);
    r.sharedMaterials = {std::make_shared<Material>("body", Color(1, 0, 0)),
                         std::make_shared<Material>("glass", Color(1, 1, 1, 0.5f))};
    // Made after the two-part object but expected before it, so the order of creation cannot
    // produce the right answer. From the camera at z = -10 this box is 30 units away and the other
    // object 10.
    MakeBox("far glass", Color(0, 0, 1, 0.5f)).transform().setPosition({0, 0, 20});
    Frames(1);
    ASSERT_EQ(Frame().opaque.size(), 1u);
    // Slot 0 is fully opaque and goes to the opaque list alone; slot 1 has an alpha of 0.5 and
    // must not appear there.
    EXPECT_EQ(Frame().opaque[0].subMesh, 0);
    EXPECT_EQ(Frame().opaque[0].color, Color(1, 0, 0));
    ASSERT_EQ(Frame().transparent.size(), 2u);
    EXPECT_EQ(Frame().transparent[0].color, Color(0, 0, 1, 0.5f));  // at 30 units, before the one at 10
    EXPECT_EQ(Frame().transparent[1].subMesh, 1);
}

TEST_F(RenderSystemTest, ASkinnedRendererDrawsTheMeshItWasLastGiven) {
    MakeCamera();
    auto& hair = world.CreateObject("hair").AddComponent<engine::SkinnedMeshRenderer>(
        engine::Mesh::Box(), std::make_shared<Material>("hair"));
    auto sphere = engine::Mesh::Sphere();
    // Replaces the mesh given to the constructor before the first frame. The draw must read
    // sharedMesh when the frame is made, not keep the one it started with.
    hair.sharedMesh = sphere;
    Frames(1);
    ASSERT_EQ(Frame().opaque.size(), 1u);
    // Compares the pointers: the frame refers to the very sphere assigned above, not to an equal
    // copy.
    EXPECT_EQ(Frame().opaque[0].mesh, sphere);
}

// The parent has a position, a turn and a scale at once, so a wrong order of multiplication shows.
// The child's local (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and moved by (1, 2, 3)
// to (3, 2, 3).
TEST_F(RenderSystemTest, ObjectsAreDrawnWhereTheirTransformsPutThem) {
    MakeCamera();
    GameObject& parent = world.CreateObject("parent");
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = world.CreateObject("child", &parent.transform())
                      .AddComponent<MeshRenderer>(engine::Mesh::Box(), std::make_shared<Material>("m"));
    child.transform().setLocalPosition({0, 0, 1});
    Frames(1);
    ASSERT_EQ(Frame().opaque.size(), 1u);
    // glm stores matrices by column: m[3] is the translation, and m[2] is where the local z axis
    // ends up.
    const glm::mat4& m = Frame().opaque[0].model;
    const Vector3 expected = child.transform().position();  // (3, 2, 3): forward turned to +x, doubled
    EXPECT_NEAR(m[3].x, expected.x, 1e-5f);
    EXPECT_NEAR(m[3].y, expected.y, 1e-5f);
    EXPECT_NEAR(m[3].z, expected.z, 1e-5f);
    EXPECT_NEAR(expected.x, 3, 1e-5f);
    // The child's local +z axis points along world +x, twice as long.
    EXPECT_NEAR(m[2].x, 2, 1e-5f);
    EXPECT_NEAR(m[2].z, 0, 1e-5f);
}

// Of two lights only the one created first reaches the frame. The second is red so that mixing it
// in, or picking it instead, would change the white expected below.
TEST_F(RenderSystemTest, TheFirstLightLightsTheScene) {
    MakeCamera();
    auto& sun = world.CreateObject("sun").AddComponent<engine::Light>();
    // The light shines along its forward axis, so a pitch of 90 degrees turns +z to -y and the
    // direction's y becomes -1.
    sun.transform().setLocalEulerAngles({90, 0, 0});  // pitched fully down
    sun.ambientColor = Color(0.1f, 0.2f, 0.3f);
    world.CreateObject("second").AddComponent<engine::Light>().color = Color(1, 0, 0);
    Frames(1);
    ASSERT_TRUE(Frame().light.directional);
    EXPECT_NEAR(Frame().light.direction.y, -1, 1e-5f);
    EXPECT_EQ(Frame().light.ambient, Color(0.1f, 0.2f, 0.3f));
    // Until a ground ambient is set, the frame repeats the ambient colour in its place.
    EXPECT_EQ(Frame().light.groundAmbient, Color(0.1f, 0.2f, 0.3f)) << "one ambient unless told";
    EXPECT_EQ(Frame().light.color, Color::white());

    // Setting the ground colour ends that fallback, and the first ambient must stay as it was.
    sun.groundAmbientColor = Color(0.6f, 0.4f, 0.2f);
    Frames(1);
    EXPECT_EQ(Frame().light.ambient, Color(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(Frame().light.groundAmbient, Color(0.6f, 0.4f, 0.2f));
}

// The virtual camera's lens and pose are written onto the main Camera component itself, so both
// the component and the frame are checked.
TEST_F(RenderSystemTest, TheVirtualCameraDrivesTheMainCamerasLensAndPose) {
    Camera& camera = MakeCamera();
    auto& virtualCamera = world.CreateObject("Virtual Camera").AddComponent<engine::VirtualCamera>();
    virtualCamera.transform().setPosition({0, 1.6f, -2.6f});
    virtualCamera.transform().setLocalEulerAngles({10, 0, 0});
    virtualCamera.fieldOfView = 45;
    Frames(1);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 45);
    EXPECT_FLOAT_EQ(Frame().camera.fieldOfView, 45);
    EXPECT_NEAR(Vector3::Distance(camera.transform().position(), {0, 1.6f, -2.6f}), 0, 1e-5f);
    EXPECT_NEAR(Frame().camera.position.y, 1.6f, 1e-5f);

    // Both lines take effect before the next draw. The main camera is not reset either: it keeps
    // the last value it was given, 45, and does not pick up 30.
    virtualCamera.fieldOfView = 30;  // eased by the game frame by frame
    virtualCamera.gameObject().SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 45);  // an inactive virtual camera drives nothing
}

// Camera::main() is asked again after each change with no frame in between, so it has to reflect
// the present state of the scene. The order of choice is a tagged camera, then another one, then
// null; disabled cameras and those on inactive objects are passed over.
TEST_F(RenderSystemTest, TheMainCameraIsTheTaggedOneWhenThereIsOne) {
    auto& untagged = world.CreateObject("helper").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &untagged);
    Camera& tagged = MakeCamera();
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(), &untagged);
    untagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // A frame is still made without a camera; it is only marked as having none.
    Frames(1);
    EXPECT_FALSE(Frame().camera.present);
}

TEST_F(RenderSystemTest, QualityLevelsReachTheBackend) {
    EXPECT_EQ(engine::RenderQuality::names(), (std::vector<std::string>{"Rendah", "Sedang", "Tinggi"}));
    // The test counts on level 1, the middle one, being in force at the start. A level is an index
    // into the names above.
    EXPECT_EQ(engine::RenderQuality::GetQualityLevel(), 1);
    // The backend learns of a level when a frame is drawn, so each change below is followed by a
    // frame before the backend is read.
    Frames(1);
    EXPECT_EQ(null->quality().name, "Sedang");
    engine::RenderQuality::SetQualityLevel(0);
    Frames(1);
    EXPECT_EQ(null->quality().msaaSamples, 0);
    EXPECT_LT(null->quality().renderScale, 1);
    EXPECT_EQ(null->quality().shadowMapSize, 0) << "the cheapest level casts no shadows";
    engine::RenderQuality::SetQualityLevel(1);
    Frames(1);
    EXPECT_GT(null->quality().shadowMapSize, 0);
    // Kept so that the top level is compared with the middle one without fixing either size in the
    // test.
    const int sedangShadows = null->quality().shadowMapSize;
    engine::RenderQuality::SetQualityLevel(2);
    Frames(1);
    EXPECT_EQ(null->quality().msaaSamples, 4);
    EXPECT_GT(null->quality().shadowMapSize, sedangShadows) << "the best level has the larger map";

    // There are three levels, 0 to 2. A number outside that range leaves the level alone.
    engine::RenderQuality::SetQualityLevel(3);
    EXPECT_EQ(engine::RenderQuality::GetQualityLevel(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no quality level 3"));
    // This case tells refusing from clamping: clamping -1 would give level 0, but the level stays
    // 2.
    engine::RenderQuality::SetQualityLevel(-1);
    EXPECT_EQ(engine::RenderQuality::GetQualityLevel(), 2);
}

TEST_F(RenderSystemTest, ThePostProcessingSwitchReachesTheNextFrame) {
    MakeCamera();
    EXPECT_TRUE(engine::RenderQuality::GetPostProcessing()) << "on by default";
    Frames(1);
    EXPECT_TRUE(Frame().postProcessing);
    // The switch is copied into a frame when the frame is drawn. Between this call and the next
    // Frames the setting and the last frame therefore differ, which the checks below pin down.
    engine::RenderQuality::SetPostProcessing(false);
    EXPECT_FALSE(engine::RenderQuality::GetPostProcessing());
    EXPECT_TRUE(Frame().postProcessing) << "the frame already drawn keeps its own";
    Frames(1);
    EXPECT_FALSE(Frame().postProcessing);
    EXPECT_EQ(engine::RenderQuality::GetQualityLevel(), 1) << "the level is left as it was";
    engine::RenderQuality::SetPostProcessing(true);
    Frames(1);
    EXPECT_TRUE(Frame().postProcessing);
}

TEST_F(RenderSystemTest, VSyncFollowsTheApplicationSetting) {
    // The setting is a count in the application and a plain on or off in the backend: 0 turns it
    // off, 1 turns it on. It is passed on with a frame, not at the assignment.
    world.application().vSyncCount = 0;
    Frames(1);
    EXPECT_FALSE(null->vsync());
    world.application().vSyncCount = 1;
    Frames(1);
    EXPECT_TRUE(null->vsync());
}

// hud and later share the default sorting order, so their age decides between them, while popup
// with order 5 goes last although it was made second. Red, blue and green identify the canvases in
// the expected order.
TEST_F(RenderSystemTest, ScreenCanvasesAreDrawnBySortingOrderThenByAge) {
    Canvas& hud = MakeCanvas("hud");
    MakeUi<engine::Image>("dot", hud.gameObject()).color = Color(1, 0, 0);
    Canvas& popup = MakeCanvas("popup");
    popup.sortingOrder = 5;
    MakeUi<engine::Image>("panel", popup.gameObject()).color = Color(0, 1, 0);
    Canvas& later = MakeCanvas("later");
    MakeUi<engine::Image>("late", later.gameObject()).color = Color(0, 0, 1);
    Frames(1);
    ASSERT_EQ(Frame().screenCanvases.size(), 3u);
    EXPECT_EQ(QuadColors(Frame().screenCanvases[0], UiFill::Solid).at(0), Color(1, 0, 0));
    EXPECT_EQ(QuadColors(Frame().screenCanvases[1], UiFill::Solid).at(0), Color(0, 0, 1));
    EXPECT_EQ(QuadColors(Frame().screenCanvases[2], UiFill::Solid).at(0), Color(0, 1, 0));
}

// Builds a tree in which each image tests one rule: group alpha, own alpha, nesting, an inactive
// object, and a group with an alpha of zero.
TEST_F(RenderSystemTest, UiIsDrawnInHierarchyOrderWithGroupAlphaAndVisibility) {
    Canvas& canvas = MakeCanvas();
    auto& group = canvas.gameObject().AddComponent<engine::CanvasGroup>();
    group.alpha = 0.5f;
    auto& back = MakeUi<engine::Image>("back", canvas.gameObject());
    back.color = Color(1, 0, 0);
    back.enabled();
    auto& front = MakeUi<engine::Image>("front", canvas.gameObject());
    front.color = Color(0, 1, 0, 0.5f);
    auto& insideFront = MakeUi<engine::Image>("inside front", front.gameObject());
    insideFront.color = Color(0, 0, 1);
    auto& hidden = MakeUi<engine::Image>("hidden", canvas.gameObject());
    hidden.gameObject().SetActive(false);
    auto& faded = MakeUi<engine::Image>("faded", canvas.gameObject());
    // A group alpha of zero removes this image and its child from the draw list altogether; they
    // do not remain as quads with zero alpha.
    faded.gameObject().AddComponent<engine::CanvasGroup>().alpha = 0;
    MakeUi<engine::Image>("below faded", faded.gameObject());

    Frames(1);
    ASSERT_EQ(Frame().screenCanvases.size(), 1u);
    std::vector<Color> colors = QuadColors(Frame().screenCanvases[0], UiFill::Solid);
    ASSERT_EQ(colors.size(), 3u);
    // The group's 0.5 multiplies each image's own alpha: 1 gives 0.5 for the first and 0.5 gives
    // 0.25 for the second. The third sits below the second in the tree but still gets 0.5, because
    // an image's own alpha is not passed on to its children.
    EXPECT_EQ(colors[0], Color(1, 0, 0, 0.5f));
    EXPECT_EQ(colors[1], Color(0, 1, 0, 0.25f));
    EXPECT_EQ(colors[2], Color(0, 0, 1, 0.5f));  // later in the tree: on top

    // A disabled graphic is not drawn but what is below it still is.
    front.setEnabled(false);
    Frames(1);
    colors = QuadColors(Frame().screenCanvases[0], UiFill::Solid);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[1], Color(0, 0, 1, 0.5f));

    // A disabled canvas hides everything.
    canvas.setEnabled(false);
    Frames(1);
    EXPECT_TRUE(Frame().screenCanvases.empty());
}

TEST_F(RenderSystemTest, RoundedImagesCarryTheirCornerRadiusToTheShader) {
    Canvas& canvas = MakeCanvas();
    auto& panel = MakeUi<engine::Image>("panel", canvas.gameObject(), {400, 300});
    panel.rounded = true;
    // Only 20 high, so that the usual corner radius would not fit.
    auto& pill = MakeUi<engine::Image>("pill", canvas.gameObject(), {200, 20});
    pill.rounded = true;
    MakeUi<engine::Image>("square", canvas.gameObject());
    Frames(1);
    const auto& v = Frame().screenCanvases.at(0).vertices;
    // Three images of four vertices each. Vertices 0, 4 and 8 are the first corners of panel, pill
    // and square, in the order they were made.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].radius, engine::UiRenderer::kCornerRadius);
    // Half of the panel's width of 400.
    EXPECT_FLOAT_EQ(v[0].halfWidth, 200);
    // Half of the height of 20 is 10, which replaces the usual radius.
    EXPECT_FLOAT_EQ(v[4].radius, 10);  // never more than half the shorter side
    EXPECT_FLOAT_EQ(v[8].radius, 0);
}

// Follows a label from its markup to quads: the tags become colours and leave no glyphs, and the
// quads must lie where the rectangle and the alignment put them.
TEST_F(RenderSystemTest, TextIsDrawnAsGlyphsInItsRectangleWithRichTextColours) {
    Canvas& canvas = MakeCanvas();
    canvas.referenceResolution = {1280, 720};  // one canvas unit per pixel
    auto& label = MakeUi<engine::Text>("label", canvas.gameObject(), {600, 100});
    label.color = Color(1, 1, 1);
    label.fontSize = 40;
    label.alignment = engine::TextAlignment::MiddleLeft;
    label.setText("Rp <color=#FF0000>500</color>");
    Frames(1);
    ASSERT_EQ(Frame().screenCanvases.size(), 1u);
    const UiDrawList& list = Frame().screenCanvases[0];
    const std::vector<Color> glyphs = QuadColors(list, UiFill::Glyph);
    ASSERT_EQ(glyphs.size(), 5u);  // "R", "p", "5", "0", "0": the space has no ink
    EXPECT_EQ(glyphs[0], Color::white());
    EXPECT_EQ(glyphs[1], Color::white());
    for (int i = 2; i < 5; ++i) EXPECT_EQ(glyphs[static_cast<size_t>(i)], Color(1, 0, 0));
    // White and red glyphs share one batch, since the colour is in the vertices and the texture is
    // the same.
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture->format(), engine::TextureFormat::Alpha8);

    // The glyphs start at the rectangle's left edge (the centre of a 1280 x 720 window minus
    // 300) and sit inside its height, and are as wide as the label measures.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Takes the bounding box of all the glyph corners, to compare it with the label's rectangle.
    for (const auto& v : list.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // The left edge is 640 - 300 = 340. A few pixels are allowed because a glyph's ink need not
    // begin or end exactly where its advance does.
    EXPECT_NEAR(minX, 340, 4);
    EXPECT_NEAR(maxX - 340, label.preferredWidth(), 4);
    // The rectangle is 100 high around the window's middle at 360, so it reaches from 310 to 410.
    EXPECT_GT(minY, 310);
    EXPECT_LT(maxY, 410);
}

TEST_F(RenderSystemTest, WrappedTextBreaksAtSpacesToFitItsWidth) {
    Canvas& canvas = MakeCanvas();
    canvas.referenceResolution = {1280, 720};
    // Narrower than the whole sentence at this font size but high enough for several lines, so
    // only the width forces breaks.
    auto& label = MakeUi<engine::Text>("label", canvas.gameObject(), {160, 400});
    label.fontSize = 30;
    label.wrap = true;
    label.alignment = engine::TextAlignment::UpperLeft;
    label.setText("Es gabus berlapis warna");
    Frames(1);
    std::set<int> baselines;
    const auto& v = Frame().screenCanvases.at(0).vertices;
    float maxX = -1e9f;
    for (size_t i = 0; i < v.size(); i += 4) {
        // Rounding to steps of 10 pixels puts quads of nearly the same height into one entry, and
        // the set then counts the different heights.
        baselines.insert(static_cast<int>(std::lround(v[i].y / 10)));  // rows of glyphs
        maxX = std::max({maxX, v[i + 1].x, v[i + 2].x});
    }
    EXPECT_GE(baselines.size(), 2u);
    // The centred label begins at 640 - 80 = 560 and is 160 wide, so no glyph may pass 720; the
    // last 1 allows for rounding.
    EXPECT_LE(maxX, 640 - 80 + 160 + 1);
}

TEST_F(RenderSystemTest, WorldCanvasesArePlacedByTheirTransformAtTheirPixelScale) {
    MakeCamera();
    Canvas& board = MakeCanvas("board");
    // Moves the canvas from the frame's screen list to its world list; both lists are checked
    // below.
    board.renderMode = engine::RenderMode::WorldSpace;
    board.gameObject().AddComponent<engine::RectTransform>().sizeDelta = {1600, 1200};
    board.transform().setPosition({3.9f, 1.8f, -0.5f});
    board.transform().setLocalEulerAngles({0, 90, 0});
    MakeUi<engine::Image>("backdrop", board.gameObject(), {1600, 1200});
    Frames(1);
    EXPECT_TRUE(Frame().screenCanvases.empty());
    ASSERT_EQ(Frame().worldCanvases.size(), 1u);
    const UiDrawList& list = Frame().worldCanvases[0];
    // The backdrop's corner (800, 600) in canvas pixels is 0.8 right (toward -z once turned)
    // and 0.6 up from the board's centre.
    const glm::vec4 corner = list.model * glm::vec4(800, 600, 0, 1);
    // The turn maps the canvas's x axis to world -z, so x stays 3.9. The height is 1.8 + 0.6 =
    // 2.4, and z is -0.5 - 0.8 = -1.3.
    EXPECT_NEAR(corner.x, 3.9f, 1e-4f);
    EXPECT_NEAR(corner.y, 2.4f, 1e-4f);
    EXPECT_NEAR(corner.z, -1.3f, 1e-4f);
}

// The null backend draws no image, so the call must return false, give a reason and leave no file
// behind.
TEST_F(RenderSystemTest, AScreenshotNeedsPixelsAndIsNotWrittenWithoutThem) {
    Frames(1);
    const auto path = dataDir.Path() / "shot.png";
    std::string error;
    EXPECT_FALSE(system->WriteScreenshotPng(path, &error));
    EXPECT_NE(error.find("no pixels"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Needs no world, because WritePng is a free function working on a pixel buffer; hence TEST and
// not the fixture.
TEST(WritePng, WritesAnImageThatReadsBackTheSame) {
    engine_testing::ScratchDirectory dir;
    engine::PixelBuffer pixels{3, 2, {}};
    // Red rises by 40 and blue falls by 1 from pixel to pixel, so swapped rows, columns or
    // channels would not read back equal. The largest red is 5 * 40 = 200, which fits a byte.
    for (int i = 0; i < 3 * 2; ++i)
        pixels.rgba.insert(pixels.rgba.end(),
                           {static_cast<uint8_t>(i * 40), 10, static_cast<uint8_t>(255 - i), 255});
    const auto path = dir.Path() / "shot.png";
    std::string error;
    ASSERT_TRUE(engine::WritePng(pixels, path, &error)) << error;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the result can be
    // compared byte for byte with the RGBA buffer.
    unsigned char* back = stbi_load(path.c_str(), &w, &h, &channels, 4);
    // Stops the test here on a failed load, as the comparison below reads through this pointer.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(std::equal(pixels.rgba.begin(), pixels.rgba.end(), back));
    // The loaded image belongs to the caller and has to be given back to stb.
    stbi_image_free(back);

    // A directory that does not exist is not created; the call fails and the message contains the
    // path.
    EXPECT_FALSE(engine::WritePng(pixels, dir.Path() / "missing" / "shot.png", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
