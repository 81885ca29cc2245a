// The colour database as the shop scene sets it up: a direct lookup by colour that hands out
// the list's own material, served by the database created last.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/render/Material.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/DataBaseManager.hpp"

namespace game_testing {
namespace {

// Builds the whole shop scene before each test and asks the colour database through
// DataBaseManager::Instance, so the lists under test are the scene's own. A colour's numeric value
// is its index in both the material list and the image list. The tests compare lookups with those
// lists, then put a second database in charge or shorten the lists to see what a lookup gives.
class ColourDatabase : public ShopTestWorld {
protected:
    void SetUp() override { BuildShop(); }
};

TEST_F(ColourDatabase, EachColourLooksUpTheEntryAtItsValue) {
    DataBaseManager& database = *DataBaseManager::Instance;
    // Both sizes are asserted first, since the loop below indexes the lists directly and would
    // read past the end of a shorter one.
    ASSERT_EQ(database.listColorMaterial.size(), kAllItemColors.size());
    ASSERT_EQ(database.listColorImage.size(), kAllItemColors.size());
    for (ItemColor color : kAllItemColors) {
        size_t index = static_cast<size_t>(color);
        SCOPED_TRACE(ItemColorName(color));
        EXPECT_EQ(database.GetColorMaterial(color), database.listColorMaterial[index]);
        EXPECT_EQ(database.GetColorImage(color), database.listColorImage[index]);
    }
}

TEST_F(ColourDatabase, PinkIsTheSixthMaterialAndTheSameObjectOnEveryCall) {
    std::shared_ptr<engine::Material> first = DataBaseManager::Instance->GetColorMaterial(ItemColor::Pink);
    // Without this stop, a null lookup and a null list entry would compare equal below and pass.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), DataBaseManager::Instance->listColorMaterial[5].get());
    EXPECT_EQ(DataBaseManager::Instance->GetColorMaterial(ItemColor::Pink).get(), first.get())
        << "the lookup hands out the list's material, not a copy";
    EXPECT_NE(DataBaseManager::Instance->GetColorMaterial(ItemColor::Ungu).get(), first.get());
}

TEST_F(ColourDatabase, TheDatabaseCreatedLaterServesEveryLookup) {
    // Taken before the second database exists, because Instance leads to the newer one afterwards.
    engine::Ref<DataBaseManager> sceneDatabase = DataBaseManager::Instance;
    engine::GameObject& other = world.CreateObject("Other Database");
    DataBaseManager& later = other.AddComponent<DataBaseManager>();
    for (ItemColor color : kAllItemColors) {
        later.listColorMaterial.push_back(std::make_shared<engine::Material>(
            "Other", engine::Color(0.1f * static_cast<float>(color), 0, 0, 1)));
        // Images are compared by colour value, so each entry gets its own shade: Biru, value 2,
        // has green 0.2.
        later.listColorImage.push_back(engine::Color(0, 0.1f * static_cast<float>(color), 0, 1));
    }
    Frames(1);

    EXPECT_EQ(DataBaseManager::Instance.get(), &later);
    EXPECT_TRUE(sceneDatabase) << "the earlier one is not destroyed, only no longer used";
    EXPECT_EQ(DataBaseManager::Instance->GetColorMaterial(ItemColor::Pink), later.listColorMaterial[5]);
    EXPECT_EQ(DataBaseManager::Instance->GetColorImage(ItemColor::Biru), later.listColorImage[2]);
}

TEST_F(ColourDatabase, AShortListGivesNoMaterialAndSaysSo) {
    DataBaseManager& database = *DataBaseManager::Instance;
    // Five entries leave indices 0 to 4, so Pink at 5 is the first colour without one.
    database.listColorMaterial.resize(5);
    database.listColorImage.resize(5);
    EXPECT_EQ(database.GetColorMaterial(ItemColor::Pink), nullptr);
    EXPECT_EQ(database.GetColorImage(ItemColor::Pink), engine::Color::white());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Pink"));
}

}  // namespace
}  // namespace game_testing
