/*
 * Builds the menu's two ranking panels in code, along with the row templates that fill them.
 * AddLeaderboardPanels assembles the tabbed panel first, then calls AddRewardPanel for the winners
 * panel that one of its buttons opens, and hands both animations to the menu control. Loading and
 * showing the data is left to the components; the code here creates objects, fills in the
 * components' references and connects clicks. Row prefabs are factories that run later, so they
 * build a complete row from the root object they are given. Click listeners hold Ref handles and
 * test them before use, because a listener can outlive the panel it closes or opens.
 */
#include "game/scene/ShopLeaderboard.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/ItemRankReward.hpp"
#include "game/online/LeaderboardPanel.hpp"
#include "game/online/PanelLeaderboardReward.hpp"
#include "game/online/WeeklyWinnersFeed.hpp"
#include "game/scene/SceneUi.hpp"
#include "game/scene/ShopMenuControl.hpp"

using engine::Color;
using engine::GameObject;
using engine::Text;
using engine::TextAlignment;
using engine::Transform;
using engine::Vector2;
using engine::World;

namespace {

// Row text: #212121 keeps at least 11:1 on the row template (#F5EBDD) and on every row colour.
constexpr uint32_t kRowText = 0x212121;

// Hands back the label it was given, so it can wrap a Label call and the result can still be
// assigned. With raycastTarget off, the text does not take the pointer from whatever lies behind
// it.
Text& Dark(Text& label) {
    label.color = Color::FromHex(kRowText);
    label.raycastTarget = false;
    return label;
}

// A tab button that looks selected (a deep face) while it cannot be pressed: the panel makes
// the selected tab's button not interactable.
class TabLook : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> face;
    engine::Ref<Text> label;
    // The look is derived from `interactable` on every frame, so whoever switches the tabs needs
    // to change only that flag and no second "selected" state can drift from it. A missing button
    // ends the update, while face and label are each optional.
    void LateUpdate() override {
        engine::Button* b = button.get();
        if (!b) return;
        const bool selected = !b->interactable;
        if (engine::Image* f = face.get()) f->color = Color::FromHex(selected ? 0x5D4037 : 0xEFEBE9);
        if (Text* l = label.get()) l->color = Color::FromHex(selected ? 0xFFF8EE : 0x3E2723);
    }
};

engine::Button& Tab(World& world, const char* name, Transform& parent, Vector2 at, const char* text) {
    ButtonStyle style = SecondaryButton();
    style.fontSize = 38;
    engine::Button& button = MakeButton(world, name, parent, {0.5f, 1}, at, {420, 90}, text, style);
    auto& look = button.gameObject().AddComponent<TabLook>();
    look.button = button;
    // Both lookups rely on what MakeButton built: the Image on the button's own object and the
    // caption Text in a child. If either moves, that part of the tab stops changing colour.
    look.face = button.gameObject().GetComponent<engine::Image>();
    look.label = button.gameObject().GetComponentInChildren<Text>();
    return button;
}

// A loading spinner: a ring of a bar turning, and its caption.
GameObject& Spinner(World& world, Transform& parent, Vector2 at) {
    GameObject& loading = world.CreateObject("Loading", &parent);
    UiRect(loading, {0.5f, 1}, kCentre, at, {400, 200});
    engine::Image& spinner =
        Block(world, "Spinner", loading.transform(), kCentre, {0, 30}, {90, 18}, Color::FromHex(0x5D4037));
    // Linear easing keeps the bar at an even speed through the turn of -360 degrees; an easing
    // curve would make it slow down and speed up.
    engine::Tween::Spin(spinner.transform(), engine::Vector3::forward(), -360, 1)
        .SetEase(engine::Ease::Linear)
        .SetUnscaled();
    Dark(Label(world, "Text", &loading.transform(), kCentre, kCentre, {0, -50}, {400, 50}, 32,
               TextAlignment::MiddleCenter, "Memuat..."));
    return loading;
}

// A list that scrolls: the viewport masks, the content stacks its rows.
Transform& ScrollList(World& world, Transform& parent, Vector2 at, Vector2 size) {
    engine::Image& view =
        Block(world, "List", parent, {0.5f, 1}, at, size, Color::FromHex(0xEFE6DA), false, true);
    // With the pivot on the top edge, `at` names where the list begins and `size.y` extends
    // downwards from there. A caller can therefore change the height without moving the top.
    view.transform().gameObject().GetComponent<engine::RectTransform>()->pivot = {0.5f, 1};
    view.gameObject().AddComponent<engine::RectMask>();
    GameObject& content = world.CreateObject("Content", &view.transform());
    // The content hangs from the viewport's top edge and starts with no height. Rows belong under
    // this object, not under the viewport, because this is what the ScrollRect moves; that is why
    // the function returns it.
    auto& contentRect = UiRect(content, {0.5f, 1}, {0.5f, 1}, {0, 0}, {size.x, 0});
    auto& layout = content.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 6;
    layout.paddingTop = 6;
    auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
    scroll.content = contentRect;
    return content.transform();
}

// A row has two lines in its 110 units. Rank, name and score run from 8 to 58 below the top; the
// reward is 44 high and 8 above the bottom, so it runs from 58 to 102. The lines touch exactly, so
// a taller label in either one needs a taller row.
engine::Prefab<ItemRankReward> RewardRowPrefab() {
    return {"ItemRankReward", [](GameObject& root) -> ItemRankReward& {
                World& world = root.world();
                UiRect(root, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1000, 110});
                root.AddComponent<engine::Image>().color = Color::white();
                auto& row = root.AddComponent<ItemRankReward>();
                // Only stored here: the row starts out white, and the component holds this colour
                // for the player's own entry.
                row.colorPlayer = Color::FromHex(0xB3E5FC);
                Transform& t = root.transform();
                row.textRank = Dark(Label(world, "Rank", &t, {0, 1}, {0, 1}, {24, -8}, {120, 50}, 36,
                                          TextAlignment::MiddleLeft, ""));
                row.textName = Dark(Label(world, "Name", &t, {0, 1}, {0, 1}, {150, -8}, {520, 50}, 36,
                                          TextAlignment::MiddleLeft, ""));
                row.textScore = Dark(Label(world, "Score", &t, {1, 1}, {1, 1}, {-24, -8}, {300, 50}, 36,
                                           TextAlignment::MiddleRight, ""));
                row.textReward = Dark(Label(world, "Reward", &t, {0, 0}, {0, 0}, {150, 8}, {830, 44}, 28,
                                            TextAlignment::MiddleLeft, ""));
                return row;
            }};
}

Text& NoData(World& world, Transform& parent, Vector2 at, const char* text) {
    return Dark(Label(world, "NoData", &parent, {0.5f, 1}, kCentre, at, {900, 60}, 36,
                      TextAlignment::MiddleCenter, text));
}

PanelAnimation& AddRewardPanel(World& world, Transform& canvas) {
    PanelParts parts = PanelFrame(world, "PanelLeaderboardReward", canvas, {1120, 900});
    Transform& card = parts.content->transform();
    Label(world, "Title", &card, {0.5f, 1}, {0.5f, 1}, {0, -30}, {900, 80}, 52, TextAlignment::MiddleCenter,
          "Pemenang Minggu Lalu")
        .color = CardTextColor();
    Transform& rows = ScrollList(world, card, {0, -140}, {1040, 700});
    auto& panel = parts.root->AddComponent<PanelLeaderboardReward>();
    panel.leaderboardParent = rows;
    panel.itemRankPrefab = RewardRowPrefab();
    // The spinner and the "no data" text share one place on the card. The spinner is left showing
    // as the first state and the text is hidden, since the two would overlap.
    GameObject& loading = Spinner(world, card, {0, -400});
    panel.leaderboardLoadingPanel = loading;
    Text& noData = NoData(world, card, {0, -400}, "Belum Ada Pemenang");
    noData.gameObject().SetActive(false);
    panel.panelNoData = noData.gameObject();
    auto& feed = parts.root->AddComponent<WeeklyWinnersFeed>();
    // The feed and the panel refer to the same loading object, so a change made through one is
    // seen by the other.
    feed.panel = panel;
    feed.loadingPanel = loading;
    auto& animation = AddPanel<PanelAnimation>(parts, "PanelLeaderboardReward", false, 0.95f);
    engine::Ref<PanelAnimation> self(animation);
    CloseCross(world, card).onClick.AddListener([self] {
        if (PanelAnimation* p = self.get()) p->ClosePanel();
    });
    return animation;
}

}  // namespace

// The sizes are captured by value because the factory runs after this function has returned. The
// columns scale with them: for 1100, 64 and 36, rank covers 20 to 128, name 135.2 to 740.2 and
// score 750 to 1080. They stay apart while 0.15 * width is at least 40 + 3.2 * fontSize, so font
// size 36 needs a width of about 1035.
engine::Prefab<ItemRank> RankRowPrefab(float width, float height, float fontSize) {
    return {
        "ItemRank", [width, height, fontSize](GameObject& root) -> ItemRank& {
            World& world = root.world();
            UiRect(root, {0.5f, 1}, {0.5f, 1}, {0, 0}, {width, height});
            auto& background = root.AddComponent<engine::Image>();
            background.color = Color::FromHex(0xF5EBDD);
            background.raycastTarget = false;
            auto& row = root.AddComponent<ItemRank>();
            row.background = background;
            // Own row light blue, then gold, silver and bronze for ranks 1 to 3.
            row.listColor = {Color::FromHex(0xB3E5FC), Color::FromHex(0xFFD54F), Color::FromHex(0xE0E0E0),
                             Color::FromHex(0xD7A86E)};
            const float labelHeight = height - 4;
            row.textRank = Dark(Label(world, "Rank", &root.transform(), {0, 0.5f}, {0, 0.5f}, {20, 0},
                                      {fontSize * 3, labelHeight}, fontSize, TextAlignment::MiddleLeft, ""));
            row.textName =
                Dark(Label(world, "Name", &root.transform(), {0, 0.5f}, {0, 0.5f}, {20 + fontSize * 3.2f, 0},
                           {width * 0.55f, labelHeight}, fontSize, TextAlignment::MiddleLeft, ""));
            row.textScore =
                Dark(Label(world, "Score", &root.transform(), {1, 0.5f}, {1, 0.5f}, {-20, 0},
                           {width * 0.3f, labelHeight}, fontSize, TextAlignment::MiddleRight, ""));
            return row;
        }};
}

// `open` is only given a listener here and must already exist. Both panels are registered with
// `control` at the end, once they are complete.
void AddLeaderboardPanels(World& world, Transform& canvas, ShopMenuControl& control, engine::Button& open) {
    PanelParts parts = PanelFrame(world, "LeaderboardPanel", canvas, {1200, 960});
    Transform& card = parts.content->transform();
    Label(world, "Title", &card, {0.5f, 1}, {0.5f, 1}, {0, -30}, {900, 80}, 56, TextAlignment::MiddleCenter,
          "Papan Peringkat")
        .color = CardTextColor();
    auto& panel = parts.root->AddComponent<LeaderboardPanel>();
    // The tabs stand clear below the title (centred 160 down, 90 tall) and above the list.
    panel.buttonWeekly = Tab(world, "ButtonWeekly", card, {-215, -160}, "Mingguan");
    panel.buttonAlltime = Tab(world, "ButtonAlltime", card, {215, -160}, "Sepanjang Masa");
    // The list covers 235 to 815 below the top of the 960 high card. The winners button covers 30
    // to 120 above the bottom, so its top edge is at 840 and 25 units stay free between them.
    panel.leaderboardParent = ScrollList(world, card, {0, -235}, {1120, 580});
    panel.itemRankPrefab = RankRowPrefab(1100, 64, 36);
    GameObject& loading = Spinner(world, card, {0, -500});
    // Unlike the winners panel's spinner, this one starts hidden.
    loading.SetActive(false);
    panel.loadingPanel = loading;
    Text& noData = NoData(world, card, {0, -500}, "Belum Ada Data");
    noData.gameObject().SetActive(false);
    panel.panelNoData = noData.gameObject();

    // The panel's own object is its PanelAnimation's: showing the panel loads the weekly tab.
    auto& animation = AddPanel<PanelAnimation>(parts, "LeaderboardPanel", false, 0.95f);
    engine::Ref<PanelAnimation> self(animation);
    CloseCross(world, card).onClick.AddListener([self] {
        if (PanelAnimation* p = self.get()) p->ClosePanel();
    });
    // Created after the leaderboard panel on the same canvas, so it lies over the panel that opens
    // it.
    PanelAnimation& rewards = AddRewardPanel(world, canvas);
    engine::Ref<PanelAnimation> rewardsRef(rewards);
    MakeButton(world, "ButtonWeeklyWinners", card, {0.5f, 0}, {0, 75}, {560, 90}, "Pemenang Minggu Lalu",
               PrimaryButton())
        .onClick.AddListener([rewardsRef] {
            if (PanelAnimation* p = rewardsRef.get()) p->OpenPanel();
        });
    open.onClick.AddListener([self] {
        if (PanelAnimation* p = self.get()) p->OpenPanel();
    });
    control.panelsOverMenu.push_back(animation);
    control.panelsOverMenu.push_back(rewards);
}
