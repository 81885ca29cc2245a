#include "game/core/DataBaseManager.hpp"

#include <string>

#include "engine/core/Log.hpp"

engine::Ref<DataBaseManager> DataBaseManager::Instance;
engine::Ref<ItemDatabase> ItemDatabase::Instance;

void DataBaseManager::Awake() { Instance = this; }

namespace {
size_t IndexOf(ItemColor color) { return static_cast<size_t>(color); }
}  // namespace

// A list shorter than the colours is a scene fault; the lookup logs it and hands out
// nothing (no material, white) rather than reading past the list.
std::shared_ptr<engine::Material> DataBaseManager::GetColorMaterial(ItemColor color) const {
    size_t i = IndexOf(color);
    if (i >= listColorMaterial.size()) {
        engine::Log::Error("DataBaseManager: no material for colour " + std::string(ItemColorName(color)));
        return nullptr;
    }
    return listColorMaterial[i];
}

engine::Color DataBaseManager::GetColorImage(ItemColor color) const {
    size_t i = IndexOf(color);
    if (i >= listColorImage.size()) {
        engine::Log::Error("DataBaseManager: no interface colour for colour " + std::string(ItemColorName(color)));
        return engine::Color::white();
    }
    return listColorImage[i];
}
