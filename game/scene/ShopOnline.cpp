/*
 * Builds the update panel and the feedback form on the menu canvas and wires their buttons.
 * AddShopOnline finds the menu's feedback button and hands it to AddFeedbackPanel, whose click
 * handler opens the form; the update panel has no such button and is handed to a CheckVersion
 * component along with its texts and addresses. The click handlers keep a Ref to their target and
 * test it on each click, so a destroyed target makes the click do nothing. Everything depends on
 * scene.menu: while it is empty, nothing is built.
 */
#include "game/scene/ShopOnline.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/online/CheckVersion.hpp"
#include "game/online/FeedbackManager.hpp"
#include "game/online/PanelFeedback.hpp"
#include "game/scene/SceneUi.hpp"
#include "game/scene/ShopScene.hpp"
#include "game/ui/AutoSizePrefferedText.hpp"
#include "leaderboard/Validation.hpp"

using engine::Color;
using engine::GameObject;
using engine::Text;
using engine::TextAlignment;
using engine::Transform;
using engine::Vector2;
using engine::World;

namespace {

// The close cross, bound to the panel's close.
void CloseCrossOf(World& world, Transform& card, PanelAnimation& panel) {
    engine::Ref<PanelAnimation> self(panel);
    CloseCross(world, card).onClick.AddListener([self] {
        if (PanelAnimation* p = self.get()) p->ClosePanel();
    });
}

// A white text field with its typed text and placeholder.
engine::InputField& Field(World& world, const char* name, Transform& card, float y, const char* placeholder,
                          int limit) {
    engine::Image& box =
        Block(world, name, card, {0.5f, 1}, {0, y}, {860, kTouch}, Color::white(), true, true);
    // The typed text and the placeholder share one rectangle and alignment, so typing begins
    // exactly where the hint stood. At 820 wide in a box of 860 they leave 20 units free on either
    // side.
    Text& typed = Label(world, "Text", &box.transform(), kCentre, kCentre, {0, 0}, {820, 90}, 38,
                        TextAlignment::MiddleLeft, "");
    typed.color = CardTextColor();
    Text& hint = Label(world, "Placeholder", &box.transform(), kCentre, kCentre, {0, 0}, {820, 90}, 38,
                       TextAlignment::MiddleLeft, placeholder);
    hint.color = Color::FromHex(0x6D4C41);
    auto& field = box.gameObject().AddComponent<engine::InputField>();
    field.textComponent = typed;
    field.placeholder = hint;
    // The limit counts characters, so a caller with a limit in bytes has to convert it first.
    field.characterLimit = limit;
    field.caretColor = CardTextColor();
    field.caretWidth = 4;
    return field;
}

// Builds the update panel in two halves: the visible card with the question, notes and button,
// then the CheckVersion that fills and opens it. The texts start empty because their content is
// known only once the check has run.
void AddUpdatePanel(World& world, Transform& canvas, const ShopSceneOptions& options) {
    PanelParts parts = PanelFrame(world, "PanelUpdate", canvas, {1100, 820});
    Transform& card = parts.content->transform();
    auto& panel = AddPanel<PanelAnimation>(parts, "PanelUpdate", false, 0.95f);
    CardLabel(world, "Title", card, {0, -40}, {900, 70}, 52, "Versi Baru");
    // The question names the new version in #00CC00, which reads at only 2:1 on the light
    // card; on a dark band it reads at 6.3:1, and the rest of the line in the card's colour
    // at 13:1.
    GameObject& band = world.CreateObject("QuestionBand", &card);
    // Hung by its top edge, the band covers 162 to 238 units below the card's top, and its width
    // of 1040 leaves 30 units on each side of the 1100 card.
    UiRect(band, {0.5f, 1}, {0.5f, 1}, {0, -162}, {1040, 76});  // below the close cross
    auto& bandImage = band.AddComponent<engine::Image>();
    bandImage.color = CardTextColor();
    // The band is only a backdrop, so it takes no pointer hits.
    bandImage.raycastTarget = false;
    Text& question = Label(world, "Question", &band.transform(), kCentre, kCentre, {0, 0}, {1000, 60}, 36,
                           TextAlignment::MiddleCenter, "");
    question.color = CardColor();
    // The notes hang in a window between the question and the buttons; the fitter sizes their
    // rectangle to the text, and the check pins tall notes by their top.
    GameObject& notesBox = world.CreateObject("Notes", &card);
    UiRect(notesBox, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {960, 100});
    Text& notes = notesBox.AddComponent<Text>();
    notes.fontSize = 30;
    // Wrapping needs a fixed line width, which is the 960 set above; the height of 100 is just a
    // starting value until the fitter measures the text.
    notes.wrap = true;
    // Tags inside the notes appear as plain characters, unlike in the question, which relies on a
    // colour tag for the version.
    notes.richText = false;
    notes.alignment = TextAlignment::UpperLeft;
    notes.color = CardTextColor();
    auto& fitter = notesBox.AddComponent<AutoSizePrefferedText>();
    fitter.PrefferedText = notes;
    fitter.autoSizedRectTf = *notesBox.GetComponent<engine::RectTransform>();
    // Only the height follows the text. Fitting the width as well would take away the line length
    // that the wrapping depends on.
    fitter.chooseAutoSized = AutoSizePrefferedText::AutoSizedRect::height;
    fitter.heightOffset = 20;
    CloseCrossOf(world, card, panel);

    // The check sits on an object of its own beside the panel, because it has to run while the
    // panel is still closed in order to open it.
    GameObject& holder = world.CreateObject("CheckVersion", &canvas);
    auto& check = holder.AddComponent<CheckVersion>();
    check.panelUpdate = panel;
    check.textDescriptionUpdate = question;
    // The notes are passed as their fitter, not as the bare Text, so the check can reach the
    // resizing along with the words.
    check.textDetailUpdate = fitter;
    check.updateDescription = "Perbarui ke versi";
    check.linkgame = options.versionLink;
    check.jsonURL = options.versionUrl;
    engine::Ref<CheckVersion> checker(check);
    MakeButton(world, "ButtonUpdate", card, {0.5f, 0}, {0, 90}, {400, kTouch}, "Perbarui", PrimaryButton())
        .onClick.AddListener([checker] {
            if (CheckVersion* c = checker.get()) c->UpdateGame();
        });
}

// The open button may be null; the form is then built complete, only without a click handler that
// shows it.
void AddFeedbackPanel(World& world, Transform& canvas, const ShopSceneOptions& options,
                      engine::Button* open) {
    PanelParts parts = PanelFrame(world, "PanelFeedback", canvas, {1000, 700});
    Transform& card = parts.content->transform();
    auto& panel = AddPanel<PanelAnimation>(parts, "PanelFeedback", false, 0.95f);
    parts.root->AddComponent<FeedbackManager>();
    CardLabel(world, "Title", card, {0, -40}, {820, 70}, 52, "Kirim Saran");
    CardLabel(world, "Description", card, {0, -115}, {860, 50}, 30,
              "Ceritakan apa yang bisa kami buat lebih baik.");
    auto& form = parts.root->AddComponent<PanelFeedback>();
    // The service takes names of at most 64 bytes and suggestions of at most 4096.
    // Two fields a finger's height each, centred below the description with a gap between them.
    form.inputName = Field(world, "InputFeedbackName", card, -262, "Nama",
                           static_cast<int>(leaderboard::kMaxUserNameBytes));
    // A UTF-8 character takes up to four bytes, so the byte limit is divided by four: 4096 / 4 =
    // 1024 characters, which fill 4096 bytes at worst. The offsets -262 and -432 set the two
    // fields 170 units apart, so the gap between them is 170 minus kTouch.
    form.inputFeedback = Field(world, "InputFeedback", card, -432, "Saran",
                               static_cast<int>(leaderboard::kMaxFeedbackBytes / 4));
    form.feedbackUrl = options.feedbackUrl;
    engine::Ref<PanelFeedback> self(form);
    MakeButton(world, "ButtonKirim", card, {0.5f, 0}, {0, 90}, {400, kTouch}, "Kirim", PrimaryButton())
        .onClick.AddListener([self] {
            if (PanelFeedback* f = self.get()) f->SubmitFeedback();
        });
    CloseCrossOf(world, card, panel);
    if (!open) return;
    engine::Ref<PanelAnimation> feedbackPanel(panel);
    open->onClick.AddListener([feedbackPanel] {
        if (PanelAnimation* p = feedbackPanel.get()) p->OpenPanel();
    });
}

}  // namespace

void AddShopOnline(World& world, ShopScene& scene, const ShopSceneOptions& options) {
    GameObject* menu = scene.menu.get();
    if (!menu) return;
    engine::Button* feedbackButton = nullptr;
    // The button is found by its object name, which has to match the one given when the menu is
    // built. After a rename the pointer stays null and the form loses its opener; if several
    // buttons shared the name, the last one found would win.
    for (engine::Button* button : menu->GetComponentsInChildren<engine::Button>(true))
        if (button->gameObject().name == "ButtonFeedback") feedbackButton = button;
    AddFeedbackPanel(world, menu->transform(), options, feedbackButton);
    // Added after the feedback panel, so it is the later sibling and draws over the form if both
    // are open.
    AddUpdatePanel(world, menu->transform(), options);
}
