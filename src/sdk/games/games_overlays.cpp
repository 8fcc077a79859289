/*
 * Builds the sign-in prompt and the list displays as object trees in code, and routes their
 * buttons back to the simulated service. Each builder creates a modal root, puts the behaviour on
 * it, fills a panel and returns the root, which the service refers to until it destroys it.
 * Buttons name their component and operation as text, so those names must match the ones in
 * registerGamesComponents. The behaviours hold no state and only forward the press.
 */
#include "sdk/games/games_overlays.hpp"

#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "sdk/overlay_kit.hpp"

namespace sdk::games {

namespace {

using engine::Color;
using engine::GameObject;
using overlay::label;
using overlay::place;
namespace ui = engine::ui;

constexpr Color kService{0.0f, 0.53f, 0.33f, 1};
constexpr Color kLit{0.0f, 0.53f, 0.33f, 1};
constexpr Color kDim{0.55f, 0.55f, 0.55f, 1};
constexpr float kRowHeight = 104;

}  // namespace

void GamesSignInPrompt::signIn() {
    // A null result means another implementation is installed, and the press then does nothing.
    if (auto* games = SimulatedGameServices::find(engine())) games->answerPrompt(true);
}

void GamesSignInPrompt::cancel() {
    if (auto* games = SimulatedGameServices::find(engine())) games->answerPrompt(false);
}

void GamesDisplay::close() {
    if (auto* games = SimulatedGameServices::find(engine())) games->closeDisplay();
}

GameObject& buildSignInPrompt(engine::Engine& e) {
    GameObject& root = overlay::modalRoot(e, "GamesSignIn", {0, 0, 0, 0.55f});
    // The behaviour sits on the root because both buttons below address their calls there.
    root.addComponent<GamesSignInPrompt>();

    GameObject& panel = overlay::panel(e, root, {900, 600});

    GameObject& badge = e.createObject("Badge", &panel);
    place(badge, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {120, 120});
    badge.addComponent<ui::Image>().setColor(kService);
    GameObject& mark = e.createObject("Label", &badge);
    overlay::fill(mark);
    label(mark, "\u265B", 80, overlay::kPaper);

    overlay::line(e, panel, "Title", engine::i18n::N_("Sign in to Game Services"), 180, 80, 52);
    overlay::line(e, panel, "Subtitle", engine::i18n::N_("Keep your achievements and scores."), 270, 60, 36);

    overlay::closesOnBack(overlay::button(e, panel, "Cancel", engine::i18n::N_("Cancel"), {-200, 50}, {340, 110},
                                          overlay::kQuiet, overlay::kInk,
                                          overlay::call(root, "GamesSignInPrompt", "Cancel")));
    overlay::button(e, panel, "SignIn", engine::i18n::N_("Sign in"), {200, 50}, {340, 110}, kService, overlay::kPaper,
                    overlay::call(root, "GamesSignInPrompt", "SignIn"));
    return root;
}

GameObject& buildDisplay(engine::Engine& e, const std::string& name, const std::string& titleText,
                         const std::vector<DisplayRow>& rows) {
    GameObject& root = overlay::modalRoot(e, name, {0, 0, 0, 0.6f});
    root.addComponent<GamesDisplay>();

    const float listHeight = kRowHeight * static_cast<float>(rows.size());
    // The extra 380 is the 160 above the list (header and gap) plus 220 under it for the Close
    // button. Three rows give 312 + 380 = 692; with no rows the panel is still 380 high.
    GameObject& panel = overlay::panel(e, root, {960, listHeight + 380});

    GameObject& header = e.createObject("Header", &panel);
    place(header, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 130});
    header.addComponent<ui::Image>().setColor(kService);
    GameObject& title = e.createObject("Title", &header);
    overlay::fill(title);
    label(title, titleText, 56, overlay::kPaper);

    GameObject& list = e.createObject("Entries", &panel);
    // The width is relative to the stretched anchors: -60 on a 960 panel leaves a 900 wide list.
    place(list, {0, 1}, {1, 1}, {0.5f, 1}, {0, -160}, {-60, listHeight});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GameObject& row = e.createObject("Entry" + std::to_string(i), &list);
        // Offsets grow downwards as negative values: row 2 sits at -208. Each row is 96 high in a
        // step of 104, which leaves a gap of 8.
        place(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, -static_cast<float>(i) * kRowHeight}, {0, kRowHeight - 8});
        row.addComponent<ui::Image>().setColor(i % 2 == 0 ? overlay::kQuiet : overlay::kPaper);
        GameObject& what = e.createObject("Title", &row);
        // The title takes the left 68% and the state the rest, 612 and 288 of 900, each inset by
        // 24 at the outer edge. Change both 0.68 values together or the columns overlap or part.
        place(what, {0, 0}, {0.68f, 1}, {0, 0.5f}, {24, 0}, {-24, 0});
        label(what, rows[i].title, 36, overlay::kInk).setAlignment("Left");
        GameObject& state = e.createObject("State", &row);
        place(state, {0.68f, 0}, {1, 1}, {1, 0.5f}, {-24, 0}, {-24, 0});
        label(state, rows[i].state, 36, rows[i].lit ? kLit : kDim).setAlignment("Right");
    }

    overlay::closesOnBack(overlay::button(e, panel, "Close", engine::i18n::N_("Close"), {0, 50}, {400, 120},
                                          overlay::kQuiet, overlay::kInk,
                                          overlay::call(root, "GamesDisplay", "Close")));
    return root;
}

void registerGamesComponents(engine::Registry& registry) {
    // These strings are what the builders pass to overlay::call; rename them in both places.
    registry.add<GamesSignInPrompt>("GamesSignInPrompt")
        .op("SignIn", &GamesSignInPrompt::signIn)
        .op("Cancel", &GamesSignInPrompt::cancel);
    registry.add<GamesDisplay>("GamesDisplay").op("Close", &GamesDisplay::close);
}

}  // namespace sdk::games
