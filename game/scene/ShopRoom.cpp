#include "game/scene/ShopRoom.hpp"

#include <memory>

#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/scene/ContactShadow.hpp"

using engine::Color;
using engine::Vector3;

namespace {

// A solid box from `min` to `max` (world units), drawn and colliding.
engine::GameObject& Block(engine::World& world, const char* name, engine::Transform* parent,
                          const Vector3& min, const Vector3& max,
                          const std::shared_ptr<engine::Material>& material) {
    engine::GameObject& go = world.CreateObject(name, parent);
    Vector3 size = max - min;
    go.transform().setPosition((min + max) * 0.5f);
    go.AddComponent<engine::MeshRenderer>(engine::Mesh::Box(size), material);
    go.AddComponent<engine::BoxCollider>().size = size;
    return go;
}

}  // namespace

void AddShopRoom(engine::World& world) {
    auto floor = std::make_shared<engine::Material>("Floor", Color::FromHex(0xC9A27E));
    auto pavement = std::make_shared<engine::Material>("Pavement", Color::FromHex(0x9E9E9E));
    auto wall = std::make_shared<engine::Material>("Wall", Color::FromHex(0xF3E5C8));
    auto wood = std::make_shared<engine::Material>("Counter", Color::FromHex(0x8D5A3B));
    auto top = std::make_shared<engine::Material>("Counter Top", Color::FromHex(0xEFEBE9));

    engine::GameObject& room = world.CreateObject("Room");
    engine::Transform* r = &room.transform();
    // The shell lets the light through: it stands for the shop's lamps and windows, so the
    // shadows in the room are those of what stands in it. Nothing stands below the floor, so
    // it has nothing to shadow either, and leaving it out keeps the shadow map small and cheap.
    for (engine::GameObject* shell : {
             &Block(world, "Floor", r, {-4, -0.1f, -4}, {4, 0, 6}, floor),
             &Block(world, "Pavement", r, {-4, -0.1f, 6}, {4, 0, 8}, pavement),
             &Block(world, "Wall Back", r, {-4, 0, -4.1f}, {4, 3, -4}, wall),
             &Block(world, "Wall Left", r, {-4.1f, 0, -4}, {-4, 3, 6}, wall),
             &Block(world, "Wall Right", r, {4, 0, -4}, {4.1f, 3, 6}, wall),
             // The front wall leaves the door gap between x = 1 and x = 3.
             &Block(world, "Wall Front Left", r, {-4, 0, 6}, {1, 3, 6.1f}, wall),
             &Block(world, "Wall Front Right", r, {3, 0, 6}, {4, 3, 6.1f}, wall),
             &Block(world, "Wall Over Door", r, {1, 2.2f, 6}, {3, 3, 6.1f}, wall),
             &Block(world, "Ceiling", r, {-4, 3, -4}, {4, 3.1f, 6}, wall),
         })
        shell->GetComponent<engine::MeshRenderer>()->castShadows = false;
    engine::GameObject& counter = Block(world, "Counter", r, {-2, 0, -2.0f}, {2, 0.96f, -1.4f}, wood);
    Block(world, "Counter Top", r, {-2.05f, 0.96f, -2.05f}, {2.05f, 1.0f, -1.35f}, top);
    engine::GameObject& table =
        Block(world, "Side Table", r, {-1.35f, 0, -3.3f}, {-0.85f, 0.9f, -1.9f}, wood);
    // Their feet, darkened on the floor: the blocks' origins sit at their middles.
    AddContactShadow(world, counter.transform(),
                     {.footprint = {4.0f, 0.6f}, .margin = 0.22f, .yOffset = -0.48f});
    AddContactShadow(world, table.transform(),
                     {.footprint = {0.5f, 1.4f}, .margin = 0.2f, .yOffset = -0.45f});

    // Warm light from above the back left. The ambient is the light of a bright room: a
    // warm white from the lamps above, and below it what the wooden floor throws back, so the
    // walls and the ceiling away from the sun still read light and warm.
    engine::GameObject& sun = world.CreateObject("Light", r);
    sun.transform().setRotation(engine::Quaternion::Euler(50, 35, 0));
    auto& light = sun.AddComponent<engine::Light>();
    light.color = Color::FromHex(0xFFF1DC);
    light.intensity = 0.9f;
    light.ambientColor = Color(0.66f, 0.63f, 0.58f, 1);
    light.groundAmbientColor = Color(0.64f, 0.55f, 0.45f, 1);
}
