/*
 * Keeps the setup screen's controls, the stored preferences and the mirror fields in step. onStart
 * fills the controls from the preferences, and the handlers then write each choice back as it is
 * made. The game mode is the exception: it lives in class state, which Mode1Selected and
 * Mode2Selected set. Handlers that change the mode or the collect threshold finish with
 * refreshGameChoice, which redraws from the shared mode and the stored threshold. StartGame
 * chooses its scene from botHumanIndexNo, so that mirror must be updated together with its
 * preference.
 */
#include "menus/setup_ui.hpp"

#include "core/item_catalogue.hpp"
#include "core/pref_keys.hpp"
#include "core/stored_appearance.hpp"
#include "core/universal_manager.hpp"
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

// The position in this table is what gets stored as the choice, and it doubles as the dropdown
// option. Reordering or inserting entries would change the meaning of indices already stored.
constexpr std::array<int, 5> kThresholds{3, 5, 10, 15, 20};
constexpr int kBotOpponent = 0;
constexpr int kHumanOpponent = 1;
constexpr const char* kCollectMode = "Mode1";
constexpr const char* kChaseMode = "Mode2";

// An empty reference is skipped, so a panel that is not wired up does not stop the rest of a
// switch.
void show(const engine::ObjectRef& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

// A missing dropdown reads as 0, the same as its first option: 3 bags for a threshold, the bot for
// the opponent.
int valueOf(const engine::ComponentRef<engine::ui::Dropdown>& dropdown) { return dropdown ? dropdown->value() : 0; }

void setValue(const engine::ComponentRef<engine::ui::Dropdown>& dropdown, int value) {
    if (dropdown) dropdown->setValue(value);
}

/// Stores the bags to win for a threshold index under `key`; an index outside the table stores nothing.
void storeThreshold(engine::PrefStore& prefs, std::string_view key, int index) {
    // thresholdFor answers -1 for a bad index, which fails this test and leaves the earlier bag
    // count in place.
    if (const int bags = SetupUI::thresholdFor(index); bags > 0) prefs.setInt(key, bags);
}

/// The text of an input field given as an object (empty when it carries none).
std::string fieldText(const engine::GameObject* input) {
    const auto* field = input != nullptr ? input->getComponent<engine::ui::InputField>() : nullptr;
    return field != nullptr ? field->text() : std::string();
}

}  // namespace

// Index 2 gives 10 bags, while -1 and 5 both give -1. The lower bound is tested before the cast,
// so a negative index never turns into a huge unsigned one.
int SetupUI::thresholdFor(int index) {
    return index >= 0 && index < static_cast<int>(kThresholds.size()) ? kThresholds[static_cast<std::size_t>(index)]
                                                                      : -1;
}

// onStart sets the sprite paths and the index mirrors anew, so a value loaded into those fields
// lasts only until then.
void SetupUI::reflect(engine::Reflector& r) {
    r.field("p1NameInput", p1NameInput);
    r.field("p2NameInput", p2NameInput);
    r.field("p2Title", p2Title);
    r.field("mode1Confg", mode1Confg);
    r.field("mode2Confg", mode2Confg);
    r.field("playerConfg", playerConfg);
    r.field("gameConfg", gameConfg);
    r.field("collectThreshold", collectThreshold);
    r.field("chaseExitThreshold", chaseExitThreshold);
    r.field("botHumanSelect", botHumanSelect);
    r.field("botDifficultySelect", botDifficultySelect);
    r.field("mapNoSelect", mapNoSelect);
    r.field("mapsPanel", mapsPanel);
    r.field("selectedMapText", selectedMapText);
    r.field("mapUIContainer", mapUIContainer);
    r.field("p1Disk", p1Disk);
    r.field("p2Disk", p2Disk);
    r.field("collectThreshIndexNo", collectThreshIndexNo);
    r.field("chaseExitThreshIndexNo", chaseExitThreshIndexNo);
    r.field("botHumanIndexNo", botHumanIndexNo);
    r.field("botDifficultyIndexNo", botDifficultyIndexNo);
    r.field("mapIndexNo", mapIndexNo);
    r.field("disk", disk);
    r.field("catPlayer", catPlayer);
    r.field("chickenPlayer", chickenPlayer);
    r.field("foxPlayer", foxPlayer);
    r.field("mousePlayer", mousePlayer);
    r.field("pigPlayer", pigPlayer);
    r.field("rabbitPlayer", rabbitPlayer);
    r.field("GoToStorePanelObj", GoToStorePanelObj);
    r.field("thresholdSummary", thresholdSummary);
    r.field("collectModeButton", collectModeButton);
    r.field("chaseModeButton", chaseModeButton);
    r.field("modeDoneButton", modeDoneButton);
    r.field("chosenColour", chosenColour);
    r.field("otherColour", otherColour);
}

// Hands the reflector a local copy, so writing to the field does not alter the shared mode.
void SetupUI::reflectClassState(engine::Reflector& r) {
    std::string mode = state(engine()).modeGamePlay;
    r.field("modeGamePlay", mode);
}

// The order of the steps matters. The disk sprite must be set before the previews use it, the
// mirrors must be read before the controls are set from them, and the collect threshold must be
// stored before refreshGameChoice prints it.
void SetupUI::onStart() {
    auto& prefs = engine().prefs;

    // 1. The sprites the previews draw with.
    disk = "Player/silver_coin";
    catPlayer = "Player/catPlayer";
    chickenPlayer = "Player/chickenPlayer";
    foxPlayer = "Player/foxPlayer";
    mousePlayer = "Player/mousePlayer";
    pigPlayer = "Player/pigPlayer";
    rabbitPlayer = "Player/rabbitPlayer";

    // 2. Names are stored when an edit ends, whatever ended it.
    const engine::ObjectRef self = gameObject().ref();
    // Finds the screen again from its object at each call, giving null once the object or the
    // component is gone; the name handlers below then do nothing.
    const auto screen = [self] {
        engine::GameObject* o = self.get();
        return o != nullptr ? o->getComponent<SetupUI>() : nullptr;
    };
    if (p1NameInput)
        p1NameInput->endEdited.subscribe(self, [screen](const std::string&) {
            if (SetupUI* s = screen()) s->P1NameRecord(s->p1NameInput.object().get());
        });
    if (p2NameInput)
        p2NameInput->endEdited.subscribe(self, [screen](const std::string&) {
            if (SetupUI* s = screen()) s->P2NameRecord(s->p2NameInput.object().get());
        });

    // 3. The stored names; an absent key leaves the field empty.
    if (p1NameInput) p1NameInput->setText(prefs.getString(keys::kP1Name));
    if (p2NameInput) p2NameInput->setText(prefs.getString(keys::kP2Name));

    // 4. The player config panel with the collect-mode group; the game mode itself stays.
    show(mode1Confg, true);
    show(playerConfg, true);
    show(mode2Confg, false);
    show(gameConfg, false);
    show(mapsPanel, false);

    // 5. The mirrors.
    collectThreshIndexNo = prefs.getInt(keys::kCollectThreshIndex, 0);
    chaseExitThreshIndexNo = prefs.getInt(keys::kChaseExitThreshIndex, 0);
    botHumanIndexNo = prefs.getInt(keys::kBotHumanIndex, keys::kDefaultMatchKind);
    botDifficultyIndexNo = prefs.getInt(keys::kBotDifficulty, 0);
    mapIndexNo = prefs.getInt(keys::kMapIndex, 0);

    // 6, 7. Both thresholds, stored again from their indices.
    setValue(collectThreshold, collectThreshIndexNo);
    // With no index stored yet, index 0 writes 3 bags here, so the summary line shows 3 and does
    // not fall back on its own default.
    storeThreshold(prefs, keys::kCollectThreshold, collectThreshIndexNo);
    setValue(chaseExitThreshold, chaseExitThreshIndexNo);
    storeThreshold(prefs, keys::kChaseExitThreshold, chaseExitThreshIndexNo);

    // 8. The opponent: a second person gets a name field, the bot a difficulty.
    setValue(botHumanSelect, botHumanIndexNo);
    // Any other stored value leaves the difficulty dropdown, the name field and the heading as
    // they were laid out.
    if (botHumanIndexNo == kHumanOpponent || botHumanIndexNo == kBotOpponent) {
        const bool human = botHumanIndexNo == kHumanOpponent;
        showDifficultyFor(botHumanIndexNo);
        if (p2NameInput) p2NameInput->gameObject().setActive(human);
        if (engine::GameObject* title = p2Title.get())
            if (auto* text = title->getComponentInChildren<engine::ui::Text>())
                text->setText(human ? kPlayer2Title : kBotTitle);
    }

    // 9, 10. The difficulty, then the map.
    setValue(botDifficultySelect, botDifficultyIndexNo);
    startMapChoice();

    // 11. Both previews.
    showStoredAppearance(p1Disk, 1);
    showStoredAppearance(p2Disk, 2);
    refreshGameChoice();
}

// Reads the mode and the bag count from where they are kept, not from the controls, so callers
// must store their change before calling this.
void SetupUI::refreshGameChoice() {
    const std::string& modeGamePlay = state(engine()).modeGamePlay;
    const auto paint = [](const engine::ObjectRef& button, engine::Color colour) {
        engine::GameObject* o = button.get();
        if (auto* image = o != nullptr ? o->getComponent<engine::ui::Image>() : nullptr) image->setColor(colour);
    };
    // While the mode is empty neither comparison holds, and both buttons take otherColour.
    paint(collectModeButton, modeGamePlay == kCollectMode ? chosenColour : otherColour);
    paint(chaseModeButton, modeGamePlay == kChaseMode ? chosenColour : otherColour);
    // Until a mode is chosen the done button would do nothing: it says so by looking off.
    if (engine::GameObject* done = modeDoneButton.get())
        if (auto* button = done->getComponent<engine::ui::Button>())
            button->setInteractable(modeGamePlay == kCollectMode || modeGamePlay == kChaseMode);
    if (thresholdSummary)
        thresholdSummary->setText(
            "Bags to win: " +
            std::to_string(engine().prefs.getInt(keys::kCollectThreshold, keys::kDefaultCollectThreshold)));
}

void SetupUI::showDifficultyFor(int opponent) {
    // An unknown opponent changes nothing; without this check it would hide the dropdown as if a
    // person had been picked.
    if (opponent != kBotOpponent && opponent != kHumanOpponent) return;
    if (botDifficultySelect) botDifficultySelect->gameObject().setActive(opponent == kBotOpponent);
}

// Goes from the player's stored appearance name to its catalogue item, then to the image. A name
// the catalogue does not know leaves the preview as it was.
void SetupUI::showStoredAppearance(const engine::ObjectRef& preview, int playerId) {
    const core::Item* look = core::findAppearance(core::storedAppearance(engine().prefs, playerId));
    engine::GameObject* o = preview.get();
    auto* image = o != nullptr ? o->getComponent<engine::ui::Image>() : nullptr;
    if (look == nullptr || image == nullptr) return;
    // Colours are the disk tinted; skins their own animal, untinted.
    const bool colour = look->kind == core::Item::Kind::Colour;
    // A colour is drawn with this screen's disk sprite, so disk has to be set by now; only a skin
    // uses the sprite from its catalogue entry.
    image->setSprite(colour ? disk : std::string(look->sprite));
    image->setColor(colour ? look->tint : engine::Color{1, 1, 1, 1});
}

// The argument only decides whether anything was typed; the stored text comes from p1NameInput. An
// object without an input field counts as empty and stores the default name.
void SetupUI::P1NameRecord(engine::GameObject* input) {
    const bool typed = !fieldText(input).empty();
    engine().prefs.setString(keys::kP1Name, typed && p1NameInput ? p1NameInput->text() : std::string("Player 1"));
}

// Works like P1NameRecord. The handler set in onStart passes p2NameInput's own object, so there
// the check and the stored text concern the same field.
void SetupUI::P2NameRecord(engine::GameObject* input) {
    const bool typed = !fieldText(input).empty();
    engine().prefs.setString(keys::kP2Name, typed && p2NameInput ? p2NameInput->text() : std::string("Bot"));
}

// The mode goes into the shared state first, since refreshGameChoice reads it back to colour the
// buttons and enable the done button.
void SetupUI::Mode1Selected() {
    state(engine()).modeGamePlay = kCollectMode;
    show(mode1Confg, true);
    show(mode2Confg, false);
    refreshGameChoice();
}

void SetupUI::Mode2Selected() {
    state(engine()).modeGamePlay = kChaseMode;
    show(mode1Confg, false);
    show(mode2Confg, true);
    refreshGameChoice();
}

// Index 3 stores 3 and 15 bags; index 7 stores 7 and keeps the previous bag count. The dropdown is
// not moved here, and in collect mode SwitchToPlayerConfg later stores the dropdown's value over
// this one.
void SetupUI::SetMode1Threshold(int index) {
    collectThreshIndexNo = index;
    auto& prefs = engine().prefs;
    prefs.setInt(keys::kCollectThreshIndex, index);
    storeThreshold(prefs, keys::kCollectThreshold, index);
    refreshGameChoice();
}

// With no mode chosen neither branch runs, so the game config panel stays open and nothing is
// stored.
void SetupUI::SwitchToPlayerConfg() {
    auto& prefs = engine().prefs;
    const std::string& modeGamePlay = state(engine()).modeGamePlay;
    if (modeGamePlay == kCollectMode) {
        show(playerConfg, true);
        show(gameConfg, false);
        // The dropdown has the last word: option 1 stores index 1 and 5 bags, whatever
        // SetMode1Threshold stored earlier.
        collectThreshIndexNo = valueOf(collectThreshold);
        prefs.setInt(keys::kCollectThreshIndex, collectThreshIndexNo);
        storeThreshold(prefs, keys::kCollectThreshold, collectThreshIndexNo);
    } else if (modeGamePlay == kChaseMode) {
        // The chase mode has no match of its own yet: the player config panel stays hidden.
        show(gameConfg, false);
        // The chase threshold has its own pair of keys, so the collect mode's choice survives a
        // change of mode.
        chaseExitThreshIndexNo = valueOf(chaseExitThreshold);
        prefs.setInt(keys::kChaseExitThreshIndex, chaseExitThreshIndexNo);
        storeThreshold(prefs, keys::kChaseExitThreshold, chaseExitThreshIndexNo);
    }
    refreshGameChoice();
}

void SetupUI::BotHumanSelection() { BotHumanSelection2(valueOf(botHumanSelect)); }

void SetupUI::BotHumanSelection2(int index) {
    // The name field and the heading follow at the next opening of the screen.
    engine().prefs.setInt(keys::kBotHumanIndex, index);
    botHumanIndexNo = index;
    showDifficultyFor(index);
}

// The value is stored without a range check, and a missing dropdown stores 0.
void SetupUI::SetBotDifficulty() {
    botDifficultyIndexNo = valueOf(botDifficultySelect);
    engine().prefs.setInt(keys::kBotDifficulty, botDifficultyIndexNo);
}

// Goes by the mirror, not the dropdown, so the opponent must have passed through onStart or
// BotHumanSelection2. An index other than 0 or 1 loads no scene and reports no achievement.
void SetupUI::StartGame() {
    // The load happens after this frame: the report and the count come first.
    if (botHumanIndexNo == kHumanOpponent) {
        engine().loadScene(kDuelScene);
        if (services::isSignedIn(engine()))
            services::reportAchievementUnlock(engine(), services::GameServiceIds::achievement_duel_mode);
    } else if (botHumanIndexNo == kBotOpponent) {
        engine().loadScene(kBotScene);
        if (services::isSignedIn(engine()))
            services::reportAchievementUnlock(engine(), services::GameServiceIds::achievement_bot_mode);
    }
    // Every press counts as a match start; before the policy answer there is no ads service to count it.
    if (auto* ads = services::AdsManager::state(engine()).Instance) ads->ShowAds();
}

// Looks at the mode alone: unlike StartGame it ignores the chosen opponent, reports no achievement
// and does not call the ads service.
void SetupUI::switchToGameplay() {
    if (state(engine()).modeGamePlay == kCollectMode) engine().loadScene(kDuelScene);
}

// The index goes to the engine unchecked, so the control that calls this must carry a valid build
// index.
void SetupUI::SceneSwitch(int buildIndex) {
    core::UniversalManager::playClick(engine());
    engine().loadScene(buildIndex);
}

}  // namespace menus
