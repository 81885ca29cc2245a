/*
 * Assembles the shop's menu canvas, the tutorial, the name panel, the confirmation dialog and
 * several HUD elements from code. AddShopMenu is the main path: it builds the card and its buttons
 * first, then passes some of those buttons to the functions that build the panels they open.
 * AddShopDialog stands apart and puts its dialog on the core canvas. The functions meet in shared
 * objects: ShopMenuControl, MainMenuManager, CanvasManager and CoreManager receive references to
 * the finished parts. Creation order matters on the menu canvas, since later objects lie over
 * earlier ones. Click listeners hold Ref handles and do nothing once the target is gone.
 */
#include "game/scene/ShopMenu.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/CoreManager.hpp"
#include "game/scene/SceneUi.hpp"
#include "game/scene/ShopLeaderboard.hpp"
#include "game/scene/ShopMenuControl.hpp"
#include "game/scene/ShopScene.hpp"
#include "game/scene/ShopSettings.hpp"
#include "game/ui/ASyncSceneLoader.hpp"
#include "game/ui/AdBackgroundPanel.hpp"
#include "game/ui/ButtonConfirmationTemplate.hpp"
#include "game/ui/ButtonLink.hpp"
#include "game/ui/ButtonReset.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/DisplayFPS.hpp"
#include "game/ui/DisplayVersion.hpp"
#include "game/ui/KeyHint.hpp"
#include "game/ui/MainMenuManager.hpp"
#include "game/ui/PanelConfirmation.hpp"
#include "game/ui/PanelName.hpp"
#include "game/ui/ShowNotif.hpp"
#include "game/ui/TutorialManager.hpp"
#include "leaderboard/Validation.hpp"

using engine::Color;
using engine::GameObject;
using engine::Text;
using engine::TextAlignment;
using engine::Transform;
using engine::Vector2;
using engine::World;

namespace {

constexpr float kMenuFade = 0.7f;  // the shop stays visible, dimmed, behind the menu

// ---- Tutorial slides, drawn from the shop's own shapes and colours ----

Color Ui(size_t colour) { return Color::FromHex(kInterfaceColors[colour % std::size(kInterfaceColors)]); }

// A key cap with its letter.
void KeyCap(World& world, Transform& parent, Vector2 at, const char* letter) {
    engine::Image& cap = Block(world, "Key", parent, kCentre, at, {96, 96}, Color::FromHex(0x263238));
    Text& text = Label(world, "Letter", &cap.transform(), kCentre, kCentre, {0, 0}, {96, 96}, 56,
                       TextAlignment::MiddleCenter, letter);
    text.color = Color::white();
}

// A cake of `layers` colours, the first at the bottom, standing on `bottom`.
void Cake(World& world, Transform& parent, Vector2 bottom, int layers, float width = 150, size_t first = 0) {
    // Each layer takes 30 units but is drawn 28 high, which leaves a thin seam between colours.
    // The half step puts a block's centre in the middle of its layer: with bottom.y -113 and five
    // layers the centres are -98, -68, -38, -8 and 22. `first` shifts the starting colour, and Ui
    // wraps round at the end of the palette, so a large index still gives a colour.
    const float h = 30;
    for (int i = 0; i < layers; ++i)
        Block(world, "Layer", parent, kCentre, {bottom.x, bottom.y + h * (static_cast<float>(i) + 0.5f)},
              {width, h - 2}, Ui(first + static_cast<size_t>(i)), false);
}

// `at` is the centre of the tray, whose top is 17 above it. A cake that rests in the mould
// therefore needs its bottom at at.y + 17. The inner faces of the rims are 188 apart, so a cake
// 176 wide has 6 units free on each side.
void Mould(World& world, Transform& parent, Vector2 at) {
    Block(world, "Tray", parent, kCentre, at, {210, 34}, Color::FromHex(0x78909C));
    Block(world, "RimLeft", parent, kCentre, {at.x - 100, at.y + 40}, {12, 90}, Color::FromHex(0x78909C),
          false);
    Block(world, "RimRight", parent, kCentre, {at.x + 100, at.y + 40}, {12, 90}, Color::FromHex(0x78909C),
          false);
}

// The body rises from the feet to 160 and the head covers 162 to 248, so the whole figure is 248
// high. A bubble above it has to be placed by that height.
void Customer(World& world, Transform& parent, Vector2 feet, uint32_t shirt) {
    Block(world, "Body", parent, kCentre, {feet.x, feet.y + 80}, {120, 160}, Color::FromHex(shirt));
    Block(world, "Head", parent, kCentre, {feet.x, feet.y + 205}, {86, 86}, Color::FromHex(0xE0AC69));
}

// The direction comes from the glyph alone, as nothing is rotated; the font in use must contain
// the arrow characters passed in.
void Arrow(World& world, Transform& parent, Vector2 at, const char* glyph) {
    Text& arrow = Label(world, "Arrow", &parent, kCentre, kCentre, at, {120, 120}, 96,
                        TextAlignment::MiddleCenter, glyph);
    arrow.color = CardTextColor();
}

// `draw` is a plain function pointer, so the lambdas in the table cannot capture anything. All
// they have to work with is the world and the picture they draw into.
struct SlideSpec {
    const char* caption;
    void (*draw)(World&, Transform&);
};

// The order here is the order of the slides. AddTutorial takes the count from the table, so a new
// entry also updates the page labels. Coordinates are relative to the centre of a picture 960 by
// 440, which leaves 480 to either side and 220 up and down.
const SlideSpec kSlides[] = {
    {"Bidik mangkuk warna, lalu tekan E untuk mengambil warnanya.",
     [](World& world, Transform& pic) {
         Block(world, "Table", pic, kCentre, {0, -60}, {760, 30}, Color::FromHex(0x8D6E63), false);
         for (size_t i = 0; i < 6; ++i)
             Block(world, "Bowl", pic, kCentre, {-300 + 120 * static_cast<float>(i), 0}, {96, 70}, Ui(i));
         // The crosshair on the third bowl: a dark ring around a white dot.
         Block(world, "Ring", pic, kCentre, {-60, 0}, {30, 30}, Color::FromHex(0x212121));
         // Drawn after the ring so that the white dot lies on top of it. Both stand at x = -60,
         // the place of the bowl with i = 2: -300 + 120 * 2.
         Block(world, "Dot", pic, kCentre, {-60, 0}, {14, 14}, Color::white());
         KeyCap(world, pic, {0, 120}, "E");
     }},
    {"Tuang warna ke cetakan: sampai lima lapis, satu demi satu.",
     [](World& world, Transform& pic) {
         Mould(world, pic, {-120, -130});
         // The bottom at -113 is the top of the tray: -130 + 17. The five layers use colours 0 to
         // 4, and the bowl beside them is given index 5, the next one.
         Cake(world, pic, {-120, -113}, 5, 176);
         Block(world, "Bowl", pic, kCentre, {200, 120}, {110, 80}, Ui(5));
         Arrow(world, pic, {90, 40}, "\u2199");
         Label(world, "Max", &pic, kCentre, kCentre, {200, -90}, {260, 70}, 44, TextAlignment::MiddleCenter,
               "maks. 5")
             .color = CardTextColor();
     }},
    {"Tekan E pada cetakan untuk mengangkat es gabus yang sudah jadi.",
     [](World& world, Transform& pic) {
         Mould(world, pic, {-120, -130});
         // The same mould with the cake lifted clear: its bottom is at 0 rather than -113, and the
         // arrow stands in the space between.
         Cake(world, pic, {-120, 0}, 4, 150, 1);
         Arrow(world, pic, {-120, -60}, "\u2191");
         KeyCap(world, pic, {170, 0}, "E");
     }},
    {"Berikan ke pelanggan yang gelembung pesanannya sama (E).",
     [](World& world, Transform& pic) {
         Cake(world, pic, {-260, -80}, 3, 130, 2);
         Arrow(world, pic, {-90, -20}, "\u2192");
         Customer(world, pic, {120, -170}, 0x1565C0);
         engine::Image& bubble = Block(world, "Bubble", pic, kCentre, {120, 140}, {150, 130}, Color::white());
         // The same three layers starting at the same colour index as the cake in hand, which is
         // what makes the order match; change both together. The cake is 90 high, so a bottom at
         // -45 centres it in the bubble.
         Cake(world, bubble.transform(), {0, -45}, 3, 90, 2);
     }},
    {"Salah membuat? Buang ke tempat sampah (E) dan mulai lagi.",
     [](World& world, Transform& pic) {
         Cake(world, pic, {-200, -40}, 2, 130, 3);
         Arrow(world, pic, {-40, 0}, "\u2192");
         Block(world, "Bin", pic, kCentre, {150, -40}, {170, 220}, Color::FromHex(0x455A64));
         Block(world, "Lid", pic, kCentre, {150, 80}, {200, 26}, Color::FromHex(0x263238));
     }},
};

// The manager sits on a root that stays active, and only the child panel is hidden. The button can
// therefore reach the manager while the tutorial is closed, and hiding the panel does not switch
// the manager off.
void AddTutorial(World& world, Transform& canvas, ShopMenuControl& control, engine::Button& open) {
    GameObject& root = world.CreateObject("Tutorial", &canvas);
    root.AddComponent<engine::RectTransform>().Stretch();
    auto& tutorial = root.AddComponent<TutorialManager>();
    GameObject& panel = world.CreateObject("PanelTutorial", &root.transform());
    panel.AddComponent<engine::RectTransform>().Stretch();
    engine::Image& back = panel.AddComponent<engine::Image>();
    back.color = Color(0.05f, 0.04f, 0.04f, 0.85f);  // catches the pointer: nothing behind is pressed
    engine::Image& card =
        Block(world, "Card", panel.transform(), kCentre, {0, 0}, {1100, 900}, CardColor(), true, true);
    CardLabel(world, "Title", card.transform(), {0, -30}, {1000, 70}, 52, "Cara Bermain");
    const int count = static_cast<int>(std::size(kSlides));
    for (int i = 0; i < count; ++i) {
        // Each slide is stretched over the whole card, so the positions of picture, caption and
        // page label are measured from the card's edges. The picture covers 110 to 550 below the
        // top, and the caption starts at 560.
        GameObject& slide = world.CreateObject("Slide" + std::to_string(i + 1), &card.transform());
        slide.AddComponent<engine::RectTransform>().Stretch();
        engine::Image& picture = Block(world, "Picture", slide.transform(), {0.5f, 1}, {0, -330}, {960, 440},
                                       Color::FromHex(0xE3F2FD));
        kSlides[i].draw(world, picture.transform());
        Text& caption =
            CardLabel(world, "Caption", slide.transform(), {0, -560}, {1000, 96}, 34, kSlides[i].caption);
        caption.wrap = true;
        CardLabel(world, "Page", slide.transform(), {0, -662}, {300, 40}, 28,
                  std::to_string(i + 1) + " / " + std::to_string(count));
        // The list follows the table's order, which is the order the manager has to work with. All
        // slides start hidden, including the first, so opening the panel alone would show an empty
        // card; the manager has to turn one on.
        tutorial.listImage.push_back(slide);
        slide.SetActive(false);
    }
    engine::Button& next = MakeButton(world, "ButtonNext", card.transform(), {0.5f, 0}, {0, 90},
                                      {400, kTouch}, "Lanjut", PrimaryButton());
    engine::Ref<TutorialManager> self(tutorial);
    next.onClick.AddListener([self] {
        if (TutorialManager* t = self.get()) t->NextSlide();
    });
    open.onClick.AddListener([self] {
        if (TutorialManager* t = self.get()) t->ShowTutorial();
    });
    tutorial.panelTutorial = panel;
    control.tutorialPanel = panel;
    // The control and the tutorial manager both refer to this same panel object. It is hidden
    // last, after its children are complete.
    panel.SetActive(false);
}

// The same panel is given to both `menuManager` and `control`, so both must already exist.
// PanelName sits on the panel's root, while the input field it reads is on the box inside the
// card.
void AddNamePanel(World& world, Transform& canvas, MainMenuManager& menuManager, ShopMenuControl& control) {
    GameObject* card = nullptr;
    PanelParts parts = PanelFrame(world, "PanelName", canvas, {960, 560});
    card = parts.content;
    CardLabel(world, "Title", card->transform(), {0, -40}, {880, 70}, 52, "Siapa Namamu?");
    CardLabel(world, "Description", card->transform(), {0, -120}, {880, 50}, 32,
              "Nama ini tampil di papan peringkat.");
    engine::Image& box = Block(world, "InputName", card->transform(), {0.5f, 1}, {0, -250}, {760, kTouch},
                               Color::white(), true, true);
    // The typed text and the hint have the same rectangle, size and alignment, so the text appears
    // exactly where the hint stood. Change the two together.
    Text& typed = Label(world, "Text", &box.transform(), kCentre, kCentre, {0, 0}, {720, 90}, 44,
                        TextAlignment::MiddleLeft, "");
    typed.color = CardTextColor();
    Text& hint = Label(world, "Placeholder", &box.transform(), kCentre, kCentre, {0, 0}, {720, 90}, 44,
                       TextAlignment::MiddleLeft, "Ketik namamu lalu Enter");
    hint.color = Color::FromHex(0x6D4C41);  // 7.4:1 on white
    auto& field = box.gameObject().AddComponent<engine::InputField>();
    field.textComponent = typed;
    field.placeholder = hint;
    // Counted in characters; PanelName also keeps the name within the board's byte limit, so
    // that every name it accepts can be uploaded.
    field.characterLimit = static_cast<int>(leaderboard::kMaxUserNameBytes);
    field.caretColor = CardTextColor();
    field.caretWidth = 4;
    engine::Button& save = MakeButton(world, "ButtonSimpan", card->transform(), {0.5f, 0}, {0, 90},
                                      {400, kTouch}, "Simpan", PrimaryButton());
    auto& panel = AddPanel<PanelAnimation>(parts, "PanelName", false, 0.95f);
    auto& name = parts.root->AddComponent<PanelName>();
    name.inputName = field;
    engine::Ref<PanelName> self(name);
    // One action serves both the button and the Enter key, so a name goes through the same
    // SetPlayerName call either way. The lambda is copied into each listener and carries its own
    // Ref.
    auto submit = [self] {
        if (PanelName* p = self.get()) p->SetPlayerName();
    };
    save.onClick.AddListener(submit);
    // The submitted string is ignored because PanelName already holds the field itself.
    field.onSubmit.AddListener([submit](const std::string&) { submit(); });
    menuManager.panelName = panel;
    control.namePanel = panel;
}

}  // namespace

// Builds one dialog for reuse: title and description start empty, and `core` keeps the reference
// through which others reach it. Only the confirm button leads to ButtonConfirm; the cross goes
// straight to ClosePanel, so closing the dialog never counts as agreeing.
void AddShopDialog(World& world, CoreManager& core, Transform& coreCanvas) {
    PanelParts parts = PanelFrame(world, "PanelConfirmation", coreCanvas, {1000, 580});
    Transform& card = parts.content->transform();
    auto& dialog = AddPanel<PanelConfirmation>(parts, "PanelConfirmation", false, 0.9f);
    dialog.textTitle = CardLabel(world, "Title", card, {0, -40}, {820, 70}, 48, "");
    Text& description = CardLabel(world, "Description", card, {0, -150}, {800, 220}, 34, "");
    // The text starts at the top of its 220 high box and wraps at 800, so a short message stays
    // near the title and a longer one grows downwards towards the button.
    description.alignment = TextAlignment::UpperCenter;
    description.wrap = true;
    dialog.textDescription = description;
    engine::Ref<PanelConfirmation> self(dialog);
    engine::Button& confirm =
        MakeButton(world, "ButtonConfirm", card, {0.5f, 0}, {0, 90}, {400, kTouch}, "Oke", PrimaryButton());
    confirm.onClick.AddListener([self] {
        if (PanelConfirmation* d = self.get()) d->ButtonConfirm();
    });
    dialog.buttonConfirm = confirm;
    CloseCross(world, card).onClick.AddListener([self] {
        if (PanelConfirmation* d = self.get()) d->ClosePanel();
    });
    core.panelConfirmation = dialog;
}

// `hud` and `core` must already exist, since both are given references here. The menu goes on a
// canvas of its own, while the menu button, frame counter, key hint and notice go on the HUD and
// so are not part of `scene.menu`.
void AddShopMenu(World& world, ShopScene& scene, CoreManager& core, CanvasManager& hud, bool playAtStart) {
    Transform& hudRoot = hud.transform();

    // The menu's own canvas lies over the HUD and under the core canvas (dialog, toasts).
    GameObject& canvasObject = world.CreateObject("Canvas Menu");
    canvasObject.AddComponent<engine::RectTransform>().Stretch();
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = 5;
    Transform& canvas = canvasObject.transform();
    auto& control = canvasObject.AddComponent<ShopMenuControl>();
    control.playAtStart = playAtStart;
    auto& menuManager = canvasObject.AddComponent<MainMenuManager>();
    // With `playAtStart` the manager begins disabled. That flag does not block direct calls: the
    // quit button's listener can still call QuitGame on it.
    menuManager.setEnabled(!playAtStart);

    PanelParts menuParts = PanelFrame(world, "PanelMainMenu", canvas, {1300, 960});
    // Raised a little, so that the key hint along the HUD's bottom edge stays clear of it.
    menuParts.content->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 40};
    Transform& card = menuParts.content->transform();
    auto& menu = AddPanel<PanelAnimation>(menuParts, "MainMenu", true, kMenuFade);
    control.menuPanel = menu;
    // The menu is on a different canvas from the HUD, yet it is entered in the HUD's panel list
    // under the same name that AddPanel was given. Keep the two strings equal.
    hud.listPanels.push_back({"MainMenu", menu});
    CardLabel(world, "Title", card, {0, -25}, {1200, 110}, 84, "Es Gabus");

    // Play across the card, the rest two by two, every one a finger's size.
    auto button = [&](const char* name, const char* label, Vector2 at, float width,
                      ButtonStyle style) -> engine::Button& {
        // This helper captures by reference and is called only while AddShopMenu runs. The click
        // listeners further down outlive the function, so they capture Ref handles by value
        // instead.
        return MakeButton(world, name, card, {0.5f, 1}, at, {width, kTouch}, label, style);
    };
    // Two buttons 590 wide, centred at -305 and 305, cover -600 to -10 and 10 to 600. The play
    // button's 2 * 590 + 20 = 1200 gives it the same outer edges, with 50 units left on each side
    // of the 1300 wide card. Every row below is one touch height plus 16 lower, so a change to
    // `half` also needs a new `column`.
    const float row = kTouch + 16, top = -230, half = 590, column = 305;
    engine::Ref<ShopMenuControl> menuControl(control);
    button("ButtonPlay", "Main", {0, top}, 2 * half + 20, PrimaryButton()).onClick.AddListener([menuControl] {
        if (ShopMenuControl* c = menuControl.get()) c->Play();
    });
    engine::Ref<PanelAnimation> settingsPanel(AddSettingsPanel(world, canvas));
    control.settingsPanel = settingsPanel;
    button("ButtonSettings", "Pengaturan", {-column, top - row}, half, SecondaryButton())
        .onClick.AddListener([settingsPanel] {
            if (PanelAnimation* p = settingsPanel.get()) p->OpenPanel();
        });
    // This button and the tutorial button are kept as references because the panels they open are
    // built further down, and those functions add the listeners.
    engine::Button& leaderboardButton =
        button("ButtonLeaderboard", "Papan Peringkat", {column, top - row}, half, SecondaryButton());
    engine::Button& tutorialButton =
        button("ButtonTutorial", "Cara Bermain", {-column, top - 2 * row}, half, SecondaryButton());
    // The feedback form (game/scene/ShopOnline.cpp) opens from here.
    button("ButtonFeedback", "Masukan", {column, top - 2 * row}, half, SecondaryButton());
    engine::Button& reset =
        button("ButtonReset", "Hapus Data", {-column, top - 3 * row}, half, SecondaryButton());
    // No listener is added here: the component on the button's own object carries the texts and
    // the action.
    auto& resetButton = reset.gameObject().AddComponent<ButtonReset>();
    resetButton.title = "Hapus Data?";
    resetButton.desc =
        "Semua data akan dihapus: nama pemain, pengaturan, dan uang yang tersimpan kembali ke awal. Tindakan "
        "ini "
        "tidak bisa dibatalkan.";
    engine::Ref<MainMenuManager> manager(menuManager);
    button("ButtonQuit", "Keluar", {column, top - 3 * row}, half, SecondaryButton())
        .onClick.AddListener([manager] {
            if (MainMenuManager* m = manager.get()) m->QuitGame();
        });

    // The two links, small, at the card's bottom.
    auto link = [&](const char* name, const char* label, float x, const char* title, const char* desc,
                    const char* url) {
        // Both links share this setup and differ only in texts, address and x. At -220 and 220
        // with a width of 400 they leave a gap of 40 in the middle, and they cover 14 to 114 above
        // the card's bottom edge.
        engine::Button& linkButton =
            MakeButton(world, name, card, {0.5f, 0}, {x, 64}, {400, 100}, label, LinkButton());
        auto& opener = linkButton.gameObject().AddComponent<ButtonLink>();
        opener.title = title;
        opener.desc = desc;
        opener.url = url;
    };
    link("ButtonLinkGame", "Halaman Game", -220, "Buka Halaman Game?",
         "Halaman game akan dibuka di peramban.", "https://github.com/esgabus/esgabus");
    link("ButtonLinkPrivacy", "Privasi", 220, "Buka Kebijakan Privasi?",
         "Kebijakan privasi akan dibuka di peramban.",
         "https://github.com/esgabus/esgabus/blob/main/PRIVACY.md");

    // These calls come after the menu and settings panels, so their panels lie over the menu card.
    // They also need the buttons created above.
    AddTutorial(world, canvas, control, tutorialButton);
    AddNamePanel(world, canvas, menuManager, control);
    AddLeaderboardPanels(world, canvas, control, leaderboardButton);

    // The version label, bottom right, over every panel of this canvas.
    Text& version = Label(world, "TextVersion", &canvas, {1, 0}, {1, 0}, {-24, 16}, {400, 44}, 28,
                          TextAlignment::LowerRight, "");
    version.color = Color::white();
    version.effect = engine::TextEffect::Outline;
    // The label starts empty, and DisplayVersion holds the reference through which it is filled.
    // The component is on the canvas object, so it is active only while that canvas is.
    canvasObject.AddComponent<DisplayVersion>().versionText = version;

    // ---- HUD ----
    // The menu button, top left beside the money.
    ButtonStyle menuStyle = SecondaryButton();
    menuStyle.fontSize = 34;
    // Half the button's height is subtracted because the position is that of its centre. Its top
    // edge thus stays 20 units below the screen's top whatever the touch size is. Across, it
    // covers 25 to 235.
    engine::Button& menuButton = MakeButton(world, "ButtonMenu", hudRoot, {0, 1}, {130, -20 - kTouch / 2},
                                            {210, kTouch}, "Menu", menuStyle);
    menuButton.onClick.AddListener([menuControl] {
        if (ShopMenuControl* c = menuControl.get()) c->OpenMenu();
    });

    // The frame counter, top right.
    engine::Image& fpsBack =
        Block(world, "PanelFps", hudRoot, {1, 1}, {-110, -50}, {180, 56}, Color(0.08f, 0.08f, 0.1f, 0.75f));
    Text& fpsText = Label(world, "TextFps", &fpsBack.transform(), kCentre, kCentre, {0, 0}, {170, 50}, 30,
                          TextAlignment::MiddleCenter, "");
    fpsText.color = Color::white();
    // The counter's component is on the HUD root rather than on the background it controls, so
    // hiding that background does not stop the component. CoreManager gets the component, not the
    // image.
    auto& fps = hudRoot.gameObject().AddComponent<DisplayFPS>();
    fps.displayFpsBg = fpsBack;
    fps.fpsText = fpsText;
    core.panelFps = fps;

    // The key hint along the bottom edge (desktop, until the first order is served).
    Text& hint =
        Label(world, "TextKeyHint", &hudRoot, {0.5f, 0}, {0.5f, 0}, {0, 24}, {1500, 50}, 30,
              TextAlignment::LowerCenter,
              "E: ambil / tuang / berikan    Tahan F: perbesar    Seret tetikus: melihat sekeliling");
    hint.color = Color::white();
    // The hint has no panel behind it and lies directly over the shop, so the outline is what
    // separates white letters from a bright background.
    hint.effect = engine::TextEffect::Outline;
    hudRoot.gameObject().AddComponent<KeyHint>().hintText = hint;

    // The standalone notice, hidden at scale 0 under the toasts' place.
    engine::Image& notice =
        Block(world, "ShowNotif", hudRoot, {0.5f, 1}, {0, -260}, {400, 80}, Color(0.1f, 0.1f, 0.12f, 0.9f));
    Text& noticeText = Label(world, "Text", &notice.transform(), kCentre, kCentre, {0, 0}, {1200, 70}, 34,
                             TextAlignment::MiddleCenter, "");
    noticeText.color = Color::white();
    // Scale zero makes the notice invisible while its object stays active, so ShowNotif can keep
    // running on it. SetActive(false) would stop the component as well.
    notice.transform().setLocalScale(engine::Vector3::zero());
    notice.gameObject().AddComponent<ShowNotif>();

    // The overlay and the scene loader's holder stand on their own objects: both survive
    // scene loads with everything under them.
    GameObject& overlayRoot = world.CreateObject("AdBackgroundPanel");
    overlayRoot.AddComponent<engine::RectTransform>().Stretch();
    // Order 20 puts this canvas above the menu's, which has order 5, so the overlay covers the
    // menu when it is shown.
    overlayRoot.AddComponent<engine::Canvas>().sortingOrder = 20;
    auto& overlay = overlayRoot.AddComponent<AdBackgroundPanel>();
    GameObject& dim = world.CreateObject("Overlay", &overlayRoot.transform());
    dim.AddComponent<engine::RectTransform>().Stretch();
    auto& dimImage = dim.AddComponent<engine::Image>();
    dimImage.color = Color(0, 0, 0, 0);
    // The image fills the screen, so it must not catch the pointer while it is fully transparent;
    // otherwise an invisible overlay would block every button below it.
    dimImage.raycastTarget = false;
    engine::Image& spinner =
        Block(world, "Spinner", dim.transform(), kCentre, {0, 0}, {120, 24}, Color::white());
    overlay.adBackgroundPanel = dimImage;
    overlay.spinnerLoadingScreen = spinner.transform();
    // Only the child is switched off. AdBackgroundPanel stays active on the root and can turn the
    // overlay on, and the spinner is hidden and shown along with its parent.
    dim.SetActive(false);
    world.CreateObject("ASyncSceneLoader").AddComponent<ASyncSceneLoader>();

    // Set last, when the canvas is complete. The scene gets the whole canvas object, so switching
    // it off also switches off the panels under it and the two menu managers on it.
    scene.menu = canvasObject;
}
