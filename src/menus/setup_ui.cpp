/*
 * Runs the match setup screen on top of the stored settings. onStart copies the stored choices
 * into members, dropdowns and previews; after that, each control's operation writes its choice
 * back at once. The game mode is the exception: it lives in the engine's class state and decides
 * which threshold switchToPlayerConfig stores. refreshGameChoice redraws the mode buttons and
 * threshold line from that shared state and the settings, so it has to run after either changes.
 * startGame picks the scene from matchKind alone.
 */
#include "menus/setup_ui.hpp"

#include "core/item_catalogue.hpp"
#include "core/settings.hpp"
#include "core/stored_appearance.hpp"
#include "core/universal_manager.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/text.hpp"
#include "services/ads_manager.hpp"
#include "services/game_reports.hpp"

#include <array>

namespace menus {

namespace {

namespace keys = core::keys;

// Bags to win by dropdown index: index 2 gives 10. Saved choices are indices into this table, and
// onStart derives the bags from them again, so reordering the entries changes what an existing
// choice means.
constexpr std::array<int, 5> kThresholds{3, 5, 10, 15, 20};
constexpr int kBotOpponent = 0;
constexpr int kHumanOpponent = 1;
constexpr const char* kCollectMode = "Mode1";
constexpr const char* kChaseMode = "Mode2";

// A reference that resolves to no object is skipped, so a panel may be left unset in the scene.
void show(const engine::ObjectRef& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

// A missing dropdown reads as 0, which is the first option: the bot, or 3 bags in the threshold
// table.
int valueOf(const engine::ComponentRef<engine::ui::Dropdown>& dropdown) { return dropdown ? dropdown->value() : 0; }

void setValue(const engine::ComponentRef<engine::ui::Dropdown>& dropdown, int value) {
    if (dropdown) dropdown->setValue(value);
}

/// Stores the bags to win for a threshold index under `key`; an index outside the table stores nothing.
void storeThreshold(core::Settings& settings, const core::IntSetting& key, int index) {
    // thresholdFor answers -1 for an index outside the table, so the bags stored earlier stay in
    // place.
    if (const int bags = SetupUi::thresholdFor(index); bags > 0) settings.set(key, bags);
}

/// The text of an input field given as an object (empty when it carries none).
std::string fieldText(const engine::GameObject* input) {
    const auto* field = input != nullptr ? input->getComponent<engine::ui::InputField>() : nullptr;
    return field != nullptr ? field->text() : std::string();
}

}  // namespace

SetupUi::ClassState& SetupUi::state(engine::Engine& engine) { return engine.classState<ClassState>(); }

// The range is checked before the cast, since a negative index would turn into a huge unsigned
// one. The table's entries are above zero, so -1 cannot be mistaken for a number of bags.
int SetupUi::thresholdFor(int index) {
    return index >= 0 && index < static_cast<int>(kThresholds.size()) ? kThresholds[static_cast<std::size_t>(index)]
                                                                      : -1;
}

// The quoted names are what the reflector sees, and many differ from the members: "mode1Confg" is
// collectModeConfig, "botHumanIndexNo" is matchKind. Renaming a member is harmless; changing a
// quoted name changes the field for whoever looks it up.
void SetupUi::reflect(engine::Reflector& r) {
    r.field("p1NameInput", p1NameInput);
    r.field("p2NameInput", p2NameInput);
    r.field("p2Title", p2Title);
    r.field("mode1Confg", collectModeConfig);
    r.field("mode2Confg", chaseModeConfig);
    r.field("playerConfg", playerConfig);
    r.field("gameConfg", gameConfig);
    r.field("collectThreshold", collectThresholdSelect);
    r.field("chaseExitThreshold", chaseExitThresholdSelect);
    r.field("botHumanSelect", botHumanSelect);
    r.field("botDifficultySelect", botDifficultySelect);
    r.field("mapNoSelect", mapSelect);
    r.field("mapsPanel", mapsPanel);
    r.field("selectedMapText", selectedMapText);
    r.field("mapUIContainer", mapButtons);
    r.field("p1Disk", player1Preview);
    r.field("p2Disk", player2Preview);
    r.field("collectThreshIndexNo", collectThresholdIndex);
    r.field("chaseExitThreshIndexNo", chaseExitThresholdIndex);
    r.field("botHumanIndexNo", matchKind);
    r.field("botDifficultyIndexNo", botDifficulty);
    r.field("mapIndexNo", mapIndex);
    r.field("disk", diskSprite);
    r.field("catPlayer", catSprite);
    r.field("chickenPlayer", chickenSprite);
    r.field("foxPlayer", foxSprite);
    r.field("mousePlayer", mouseSprite);
    r.field("pigPlayer", pigSprite);
    r.field("rabbitPlayer", rabbitSprite);
    r.field("GoToStorePanelObj", goToStorePanel);
    r.field("thresholdSummary", thresholdSummary);
    r.field("collectModeButton", collectModeButton);
    r.field("chaseModeButton", chaseModeButton);
    r.field("modeDoneButton", modeDoneButton);
    r.field("chosenColour", chosenColour);
    r.field("otherColour", otherColour);
}

void SetupUi::reflectClassState(engine::Reflector& r) {
    // The reflector is given a local copy, so a value written through it does not reach the shared
    // mode.
    std::string mode = state(engine()).gameMode;
    r.field("modeGamePlay", mode);
}

// The order matters at both ends. The sprite paths are set first, replacing what the reflected
// fields held, because showStoredAppearance draws with diskSprite. refreshGameChoice comes last,
// because it prints the collect threshold that is stored again on the way.
void SetupUi::onStart() {
    core::Settings settings = core::Settings::of(engine());

    // The sprites the previews draw with.
    diskSprite = "Player/silver_coin";
    catSprite = "Player/catPlayer";
    chickenSprite = "Player/chickenPlayer";
    foxSprite = "Player/foxPlayer";
    mouseSprite = "Player/mousePlayer";
    pigSprite = "Player/pigPlayer";
    rabbitSprite = "Player/rabbitPlayer";

    // Names are stored when an edit ends, whatever ended it.
    const engine::ObjectRef self = gameObject().ref();
    // Looks the component up again at each event, giving null once the object is gone, so the
    // handlers below hold no raw pointer to the screen.
    const auto screen = [self] {
        engine::GameObject* o = self.get();
        return o != nullptr ? o->getComponent<SetupUi>() : nullptr;
    };
    if (p1NameInput)
        p1NameInput->endEdited.subscribe(self, [screen](const std::string&) {
            // Passes the field's own object, the same argument the bound P1NameRecord operation
            // takes.
            if (SetupUi* s = screen()) s->recordPlayer1Name(s->p1NameInput.object().get());
        });
    if (p2NameInput)
        p2NameInput->endEdited.subscribe(self, [screen](const std::string&) {
            if (SetupUi* s = screen()) s->recordPlayer2Name(s->p2NameInput.object().get());
        });

    // The stored names; an absent key leaves the field empty.
    if (p1NameInput) p1NameInput->setText(settings.get(keys::kP1Name));
    if (p2NameInput) p2NameInput->setText(settings.get(keys::kP2Name));

    // Opens on the player config panel with the collect-mode group; the game mode itself stays.
    show(collectModeConfig, true);
    show(playerConfig, true);
    show(chaseModeConfig, false);
    show(gameConfig, false);
    show(mapsPanel, false);

    // Copies of the stored choices, shown in dumps (only the match kind is read again, by startGame).
    collectThresholdIndex = settings.get(keys::kCollectThreshIndex);
    chaseExitThresholdIndex = settings.get(keys::kChaseExitThreshIndex);
    matchKind = settings.get(keys::kBotHumanIndex);
    botDifficulty = settings.get(keys::kBotDifficulty);
    mapIndex = settings.get(keys::kMapIndex);

    // Both thresholds, stored again from their indices.
    setValue(collectThresholdSelect, collectThresholdIndex);
    // The index decides and the bags follow from it: a stored index of 3 writes 15 bags, whatever
    // the threshold key held before. An index outside the table leaves that key alone.
    storeThreshold(settings, keys::kCollectThreshold, collectThresholdIndex);
    setValue(chaseExitThresholdSelect, chaseExitThresholdIndex);
    storeThreshold(settings, keys::kChaseExitThreshold, chaseExitThresholdIndex);

    // The opponent: a second person gets a name field, the bot a difficulty.
    setValue(botHumanSelect, matchKind);
    // A stored kind other than 0 or 1 leaves the difficulty, name field and heading as laid out,
    // and startGame loads no scene for it.
    if (matchKind == kHumanOpponent || matchKind == kBotOpponent) {
        const bool human = matchKind == kHumanOpponent;
        showDifficultyFor(matchKind);
        if (p2NameInput) p2NameInput->gameObject().setActive(human);
        if (engine::GameObject* title = p2Title.get())
            if (auto* text = title->getComponentInChildren<engine::ui::Text>()) {
                if (human) text->setSourceText(kPlayer2Title);
                else text->setText(kBotTitle);  // a name: the same in every language
            }
    }

    // The difficulty, then the map.
    setValue(botDifficultySelect, botDifficulty);
    startMapChoice();

    // Both previews wear the stored appearances.
    showStoredAppearance(player1Preview, 1);
    showStoredAppearance(player2Preview, 2);
    refreshGameChoice();
}

// Draws from the shared mode and the stored threshold alone and takes no arguments, so callers
// must write both before calling it. While the mode is empty, both mode buttons get otherColour
// and the done button cannot be pressed.
void SetupUi::refreshGameChoice() {
    const std::string& gameMode = state(engine()).gameMode;
    const auto paint = [](const engine::ObjectRef& button, engine::Color colour) {
        engine::GameObject* o = button.get();
        if (auto* image = o != nullptr ? o->getComponent<engine::ui::Image>() : nullptr) image->setColor(colour);
    };
    paint(collectModeButton, gameMode == kCollectMode ? chosenColour : otherColour);
    paint(chaseModeButton, gameMode == kChaseMode ? chosenColour : otherColour);
    // Until a mode is chosen the done button would do nothing: it says so by looking off.
    if (engine::GameObject* done = modeDoneButton.get())
        if (auto* button = done->getComponent<engine::ui::Button>())
            button->setInteractable(gameMode == kCollectMode || gameMode == kChaseMode);
    // The line shows the collect threshold in either mode; with 10 stored, the English text is
    // "Bags to win: 10".
    if (thresholdSummary)
        thresholdSummary->setText(
            engine::i18n::format(engine::i18n::tr(engine(), "Bags to win: {n}"),
                                 {{"n", std::to_string(core::Settings::of(engine()).get(keys::kCollectThreshold))}}));
}

// Returns early for an unknown opponent so that the dropdown keeps its present visibility instead
// of being hidden as if a person had been picked.
void SetupUi::showDifficultyFor(int opponent) {
    if (opponent != kBotOpponent && opponent != kHumanOpponent) return;
    if (botDifficultySelect) botDifficultySelect->gameObject().setActive(opponent == kBotOpponent);
}

// Goes from the player's stored name to the catalogue entry to the image. A name the catalogue
// does not know, or a preview without an Image, leaves the picture as it was. White as the image
// colour means no tint, which is what a skin needs if the preview showed a tinted disk before.
void SetupUi::showStoredAppearance(const engine::ObjectRef& preview, int playerId) {
    const core::Item* look = core::findAppearance(core::storedAppearance(core::Settings::of(engine()), playerId));
    engine::GameObject* o = preview.get();
    auto* image = o != nullptr ? o->getComponent<engine::ui::Image>() : nullptr;
    if (look == nullptr || image == nullptr) return;
    // Colours are the disk tinted; skins their own animal, untinted.
    const bool colour = look->kind == core::Item::Kind::Colour;
    image->setSprite(colour ? diskSprite : std::string(look->sprite));
    image->setColor(colour ? look->tint : engine::Color{1, 1, 1, 1});
}

// `input` only decides whether something was typed; the stored text comes from p1NameInput. A null
// object, or one without an input field, therefore counts as empty and stores the default name.
void SetupUi::recordPlayer1Name(engine::GameObject* input) {
    const bool typed = !fieldText(input).empty();
    core::Settings::of(engine()).set(keys::kP1Name,
                                     typed && p1NameInput ? p1NameInput->text() : std::string("Player 1"));
}

// Works like recordPlayer1Name, with p2NameInput as the source of the text. The default is stored
// even when a second person is the opponent.
void SetupUi::recordPlayer2Name(engine::GameObject* input) {
    const bool typed = !fieldText(input).empty();
    core::Settings::of(engine()).set(keys::kP2Name, typed && p2NameInput ? p2NameInput->text() : std::string("Bot"));
}

// The mode is set before refreshGameChoice, which reads it to colour the buttons and enable the
// done button. It is kept in the class state and not written to the settings.
void SetupUi::selectCollectMode() {
    state(engine()).gameMode = kCollectMode;
    show(collectModeConfig, true);
    show(chaseModeConfig, false);
    refreshGameChoice();
}

void SetupUi::selectChaseMode() {
    state(engine()).gameMode = kChaseMode;
    show(collectModeConfig, false);
    show(chaseModeConfig, true);
    refreshGameChoice();
}

// The bags are stored before the redraw, so the summary line shows the new number: index 4 stores
// 20 and the line says 20. For an index outside the table the line keeps the earlier number.
void SetupUi::setCollectThreshold(int index) {
    collectThresholdIndex = index;
    core::Settings settings = core::Settings::of(engine());
    settings.set(keys::kCollectThreshIndex, index);
    storeThreshold(settings, keys::kCollectThreshold, index);
    refreshGameChoice();
}

// Reads the chosen mode's dropdown again, so its value is stored even if no change event reached
// setCollectThreshold. That matters most for the chase threshold, which has no operation of its
// own here. With no mode chosen, both panels and both thresholds stay as they are.
void SetupUi::switchToPlayerConfig() {
    core::Settings settings = core::Settings::of(engine());
    const std::string& gameMode = state(engine()).gameMode;
    if (gameMode == kCollectMode) {
        show(playerConfig, true);
        show(gameConfig, false);
        collectThresholdIndex = valueOf(collectThresholdSelect);
        settings.set(keys::kCollectThreshIndex, collectThresholdIndex);
        storeThreshold(settings, keys::kCollectThreshold, collectThresholdIndex);
    } else if (gameMode == kChaseMode) {
        // The chase mode has no match of its own yet: the player config panel stays hidden.
        show(gameConfig, false);
        chaseExitThresholdIndex = valueOf(chaseExitThresholdSelect);
        settings.set(keys::kChaseExitThreshIndex, chaseExitThresholdIndex);
        storeThreshold(settings, keys::kChaseExitThreshold, chaseExitThresholdIndex);
    }
    refreshGameChoice();
}

// Hands the dropdown's value to the operation the buttons use, so both kinds of control store and
// show the opponent in the same way.
void SetupUi::selectOpponent() { selectOpponentByIndex(valueOf(botHumanSelect)); }

void SetupUi::selectOpponentByIndex(int index) {
    // The name field and the heading follow at the next opening of the screen.
    core::Settings::of(engine()).set(keys::kBotHumanIndex, index);
    // The member has to follow the setting, because startGame reads matchKind and not the stored
    // key.
    matchKind = index;
    showDifficultyFor(index);
}

void SetupUi::setBotDifficulty() {
    botDifficulty = valueOf(botDifficultySelect);
    core::Settings::of(engine()).set(keys::kBotDifficulty, botDifficulty);
}

// Relies on matchKind as left by onStart or selectOpponentByIndex: 1 loads the duel scene, 0 the
// bot scene. The game mode plays no part in the choice.
void SetupUi::startGame() {
    // The load happens after this frame: the report and the count come first.
    if (matchKind == kHumanOpponent) {
        engine().loadScene(kDuelScene);
        if (services::isSignedIn(engine()))
            services::reportAchievementUnlock(engine(), services::GameServiceIds::achievement_duel_mode);
    } else if (matchKind == kBotOpponent) {
        engine().loadScene(kBotScene);
        if (services::isSignedIn(engine()))
            services::reportAchievementUnlock(engine(), services::GameServiceIds::achievement_bot_mode);
    }
    // Every press counts as a match start; before the policy answer there is no ads service to count it.
    if (auto* ads = services::AdsManager::state(engine()).instance) ads->showAds();
}

// Goes by the game mode and does not look at matchKind, so the duel scene is loaded even when the
// bot is the stored opponent.
void SetupUi::switchToGameplay() {
    if (state(engine()).gameMode == kCollectMode) engine().loadScene(kDuelScene);
}

// The index is passed on unchecked, so the control must carry a valid build index, such as 3 for
// the duel scene.
void SetupUi::switchScene(int buildIndex) {
    core::UniversalManager::playClick(engine());
    engine().loadScene(buildIndex);
}

}  // namespace menus
