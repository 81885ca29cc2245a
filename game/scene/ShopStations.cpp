#include "game/scene/ShopStations.hpp"

#include <array>
#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/core/DataBaseManager.hpp"
#include "game/core/ItemColor.hpp"
#include "game/customers/NpcNeedItem.hpp"
#include "game/items/CetakanEsGabus.hpp"
#include "game/items/EsGabusObject.hpp"
#include "game/items/ItemCollected.hpp"
#include "game/items/ItemCollectedColor.hpp"
#include "game/items/ItemGrabColor.hpp"
#include "game/items/ItemInteract.hpp"
#include "game/items/LayerEsGabus.hpp"
#include "game/items/PuffEffect.hpp"
#include "game/items/TempatSampah.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/scene/ShopCustomers.hpp"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vector3;
using engine::World;

namespace {

using MaterialPtr = std::shared_ptr<Material>;
using MeshPtr = std::shared_ptr<const Mesh>;

MaterialPtr MakeMaterial(const char* name, uint32_t rgb) {
    return std::make_shared<Material>(name, Color::FromHex(rgb));
}

// A drawn part without a collider, placed in its parent's space.
GameObject& Part(World& world, const char* name, Transform& parent, const Vector3& localPosition,
                 MeshPtr mesh, MaterialPtr material) {
    GameObject& go = world.CreateObject(name, &parent);
    go.transform().setLocalPosition(localPosition);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return go;
}

// A station's root at a world position, tagged for the dispatch, on the interaction layer.
GameObject& Station(World& world, const std::string& name, const char* tag, const Vector3& position) {
    GameObject& go = world.CreateObject(name);
    go.transform().setPosition(position);
    go.tag = tag;
    go.layer = kInteractableLayer;
    return go;
}

engine::BoxCollider& AddBox(GameObject& go, const Vector3& center, const Vector3& size) {
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
    return box;
}

// A burst effect under `parent`, hidden until a station activates it: a few puffs of one
// colour, each with its own material so that its fade is its own.
GameObject& AddPuffs(World& world, const char* name, Transform& parent, const Vector3& localPosition,
                     uint32_t rgb, float radius, float rise, float duration) {
    GameObject& effect = world.CreateObject(name, &parent);
    effect.transform().setLocalPosition(localPosition);
    auto& puffs = effect.AddComponent<PuffEffect>();
    puffs.rise = rise;
    puffs.duration = duration;
    MeshPtr sphere = Mesh::Sphere(radius, 8, 4);
    const std::array<Vector3, 4> offsets = {Vector3{0, 0, 0}, Vector3{0.04f, 0.01f, 0.02f},
                                            Vector3{-0.03f, 0.02f, -0.03f}, Vector3{0.01f, 0.03f, -0.04f}};
    for (size_t i = 0; i < offsets.size(); ++i) {
        auto material = std::make_shared<Material>(std::string(name) + " Puff", Color::FromHex(rgb, 0));
        GameObject& puff = Part(world, "Puff", effect.transform(), offsets[i], sphere, material);
        puffs.puffs.push_back({puff.transform(), material, offsets[i], 0.15f * static_cast<float>(i)});
    }
    effect.SetActive(false);
    return effect;
}

// The es gabus: five layer models side by side in one place, model k made of k+1 stacked
// stripes (stripe 0 at the bottom, the first colour poured). Model 0 shows the plain cake
// before any colour; models 1 to 4 wait hidden.
engine::Prefab<EsGabusObject> EsGabusPrefab() {
    constexpr float kWidth = 0.1f;
    constexpr float kHeight = 0.12f;
    MaterialPtr plain = MakeMaterial("Es Gabus", 0xF3E9D2);
    std::array<MeshPtr, 5> stripeMeshes;
    for (size_t k = 0; k < stripeMeshes.size(); ++k)
        stripeMeshes[k] = Mesh::Box({kWidth, kHeight / static_cast<float>(k + 1), kWidth});
    return {"EsGabus", [plain, stripeMeshes](GameObject& root) -> EsGabusObject& {
                World& world = root.world();
                auto& es = root.AddComponent<EsGabusObject>();
                for (size_t k = 0; k < stripeMeshes.size(); ++k) {
                    GameObject& model = world.CreateObject("Layer" + std::to_string(k), &root.transform());
                    auto& layer = model.AddComponent<LayerEsGabus>();
                    float stripe = kHeight / static_cast<float>(k + 1);
                    for (size_t i = 0; i <= k; ++i) {
                        GameObject& part =
                            Part(world, "Stripe", model.transform(),
                                 {0, stripe * (static_cast<float>(i) + 0.5f), 0}, stripeMeshes[k], plain);
                        layer.listMeshEs.push_back(*part.GetComponent<MeshRenderer>());
                    }
                    es.layerEs.push_back(layer);
                    if (k > 0) model.SetActive(false);
                }
                return es;
            }};
}

// A colour item: a scoop of coloured batter; its renderer takes the colour.
engine::Prefab<ItemGrabColor> ColorItemPrefab() {
    MaterialPtr batter = MakeMaterial("Adonan", 0xFFFFFF);
    MeshPtr scoop = Mesh::Sphere(0.045f, 12, 6);
    return {"Adonan", [batter, scoop](GameObject& root) -> ItemGrabColor& {
                auto& renderer = root.AddComponent<MeshRenderer>(scoop, batter);
                auto& item = root.AddComponent<ItemGrabColor>();
                item.mesh = renderer;
                return item;
            }};
}

void AddMould(World& world) {
    GameObject& root = Station(world, "CetakanEsGabus", "Item", {0, 1.0f, -1.7f});
    Transform& t = root.transform();
    // The collider is the tray the player sees, base to rim, so that the crosshair names the
    // mould only while the dot is on it. Aimed at from the player's eye, a ray through an es
    // gabus standing in it goes on down into the tray behind it, so the cake still aims at it.
    AddBox(root, {0, 0.045f, 0}, {0.34f, 0.09f, 0.34f});
    MaterialPtr steel = MakeMaterial("Cetakan", 0x90A4AE);
    Part(world, "Base", t, {0, 0.02f, 0}, Mesh::Box({0.32f, 0.04f, 0.32f}), steel);
    MeshPtr rimX = Mesh::Box({0.32f, 0.05f, 0.02f});
    MeshPtr rimZ = Mesh::Box({0.02f, 0.05f, 0.28f});
    Part(world, "Rim", t, {0, 0.065f, 0.15f}, rimX, steel);
    Part(world, "Rim", t, {0, 0.065f, -0.15f}, rimX, steel);
    Part(world, "Rim", t, {0.15f, 0.065f, 0}, rimZ, steel);
    Part(world, "Rim", t, {-0.15f, 0.065f, 0}, rimZ, steel);

    auto& mould = root.AddComponent<CetakanEsGabus>();
    mould.prefabEsGabus = EsGabusPrefab();
    GameObject& spawn = world.CreateObject("PosCetakan", &t);
    spawn.transform().setLocalPosition({0, 0.04f, 0});
    mould.posCetakan = spawn.transform();
    mould.effectAsep = AddPuffs(world, "Asap", t, {0, 0.2f, 0}, 0xFFFFFF, 0.035f, 0.3f, 0.9f);
}

void AddColorSources(World& world, const StationRefs& refs) {
    DataBaseManager* database = refs.database ? refs.database.get() : DataBaseManager::Instance.get();
    engine::Prefab<ItemGrabColor> colorItem = ColorItemPrefab();
    MaterialPtr bowlMaterial = MakeMaterial("Mangkuk", 0xFAFAFA);
    MeshPtr bowl = Mesh::Cylinder(0.085f, 0.04f, 16);
    MeshPtr fill = Mesh::Cylinder(0.07f, 0.012f, 16);
    // On the side table at the player's left, from the back forward, in the colours' order.
    for (size_t i = 0; i < kAllItemColors.size(); ++i) {
        ItemColor color = kAllItemColors[i];
        std::string name = "Warna" + std::string(ItemColorName(color));
        GameObject& root =
            Station(world, name, "ItemCollected", {-1.1f, 0.9f, -3.1f + 0.2f * static_cast<float>(i)});
        AddBox(root, {0, 0.03f, 0}, {0.18f, 0.06f, 0.18f});
        Part(world, "Mangkuk", root.transform(), {0, 0.02f, 0}, bowl, bowlMaterial);
        Part(world, "Isi", root.transform(), {0, 0.041f, 0}, fill,
             database ? database->GetColorMaterial(color) : bowlMaterial);
        auto& source = root.AddComponent<ItemCollectedColor>();
        source.itemColor = color;
        source.objectCollectedTemplate = colorItem;
    }
}

void AddTrashBin(World& world) {
    GameObject& root = Station(world, "Tempat Sampah", "Trash", {1.0f, 0, -2.9f});
    AddBox(root, {0, 0.4f, 0}, {0.4f, 0.8f, 0.4f});
    MaterialPtr bin = MakeMaterial("Tempat Sampah", 0x558B2F);
    Part(world, "Badan", root.transform(), {0, 0.39f, 0}, Mesh::Cylinder(0.19f, 0.78f, 14), bin);
    Part(world, "Bibir", root.transform(), {0, 0.785f, 0}, Mesh::Cylinder(0.2f, 0.03f, 14),
         MakeMaterial("Bibir Tempat Sampah", 0x33691E));
    auto& trash = root.AddComponent<TempatSampah>();
    trash.effectAsep = AddPuffs(world, "Debu", root.transform(), {0, 0.85f, 0}, 0xBDBDBD, 0.04f, 0.25f, 0.6f);
}

// The crate holds the box the delivery helper asks for. It stands on a post level with the
// side table, so neither the table nor the bowls hide it; its collider encloses the box, so
// the ray finds the crate (the source) rather than the box lying in it.
void AddCrateAndHelper(World& world) {
    MaterialPtr wood = MakeMaterial("Peti", 0xC8A165);
    GameObject& stand = world.CreateObject("Alas Peti");
    stand.transform().setPosition({-1.5f, 0.425f, -3.2f});
    stand.AddComponent<MeshRenderer>(Mesh::Box({0.3f, 0.85f, 0.3f}), MakeMaterial("Alas Peti", 0x6D4C41));
    AddBox(stand, {}, {0.3f, 0.85f, 0.3f});

    GameObject& crate = Station(world, "Peti", "ItemCollected", {-1.5f, 1.0f, -3.2f});
    AddBox(crate, {0, -0.04f, 0}, {0.3f, 0.22f, 0.3f});
    Transform& c = crate.transform();
    // Low sides, so the box shows over them from where the player stands.
    MeshPtr sideX = Mesh::Box({0.3f, 0.14f, 0.02f});
    MeshPtr sideZ = Mesh::Box({0.02f, 0.14f, 0.26f});
    Part(world, "Dasar", c, {0, -0.14f, 0}, Mesh::Box({0.3f, 0.02f, 0.3f}), wood);
    Part(world, "Sisi", c, {0, -0.06f, 0.14f}, sideX, wood);
    Part(world, "Sisi", c, {0, -0.06f, -0.14f}, sideX, wood);
    Part(world, "Sisi", c, {0.14f, -0.06f, 0}, sideZ, wood);
    Part(world, "Sisi", c, {-0.14f, -0.06f, 0}, sideZ, wood);

    // The box rests kinematic in the crate until something lets it go.
    GameObject& box = world.CreateObject("Kotak");
    box.tag = "Item";
    box.layer = kInteractableLayer;
    box.transform().setPosition({-1.5f, 0.95f, -3.2f});
    constexpr float kBoxSize = 0.16f;
    box.AddComponent<MeshRenderer>(Mesh::Box(Vector3::one() * kBoxSize), MakeMaterial("Kotak", 0xD7A86E));
    AddBox(box, {}, Vector3::one() * kBoxSize);
    box.AddComponent<engine::Rigidbody>().setIsKinematic(true);
    box.AddComponent<ItemInteract>();

    auto& source = crate.AddComponent<ItemCollected>();
    source.itemName = "Peti Kotak";
    source.objectCollected = box;

    // The delivery helper stands at the player's right, facing the player.
    GameObject& helper = Station(world, "Kurir", "NPC", {1.9f, 0, -2.3f});
    helper.transform().setRotation(
        engine::Quaternion::LookRotation(Vector3{0, 0, -2.6f} - Vector3{1.9f, 0, -2.3f}));
    auto& capsule = helper.AddComponent<engine::CapsuleCollider>();
    capsule.center = {0, 0.85f, 0};
    capsule.radius = 0.3f;
    capsule.height = 1.7f;
    // Dressed like the customers, in the courier's orange.
    DressLikeACustomer(world, helper, 0xF57C00);
    auto& need = helper.AddComponent<NpcNeedItem>();
    need.npcName = "Pak Kurir";
    need.itemNameNeeded = "Kotak";
    need.itemCountNeeded = 1;
    need.msgOnCompleted = "Terima kasih! Kotaknya sudah sampai.";
}

}  // namespace

void AddShopStations(World& world, const StationRefs& refs) {
    world.SetLayerName(kInteractableLayer, "Interactable");
    if (PlayerInteraction* interaction = refs.interaction.get()) {
        interaction->interactLayer = 1 << kInteractableLayer;
        interaction->interactRange = 2;
        interaction->delayInteract = 0.25f;
    }
    world.Build([&] {
        AddMould(world);
        AddColorSources(world, refs);
        AddTrashBin(world);
        AddCrateAndHelper(world);
    });
}
