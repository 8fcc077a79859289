// SetupUi: the match setup screen between the home screen and a match. The
// players type their names, pick the game mode and its threshold, the opponent
// (the bot or a second person) and the bot's difficulty, see both appearances,
// pick the map and start the match. Every choice except the game mode is stored
// at once; the match scene reads the stored keys when it starts.
//
// The map panel's operations (toggleMapPanel ... toggleGoToStorePanel) are in map_selection.cpp.
#pragma once

#include "core/settings.hpp"
#include "engine/base/math.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/object.hpp"
#include "engine/objects/refs.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class Dropdown;
class InputField;
class Text;
}  // namespace engine::ui

namespace menus {

class SetupUi : public engine::Behaviour {
public:
    // ---- Scene references ----------------------------------------------------------
    engine::ComponentRef<engine::ui::InputField> p1NameInput, p2NameInput;
    /// The heading above player 2's settings; its text child reads "Player 2" or "Bot-QRN".
    engine::ObjectRef p2Title;
    /// The settings groups of the collect mode and of the chase mode.
    engine::ObjectRef collectModeConfig, chaseModeConfig;
    /// The player config panel (names, opponent, difficulty, previews).
    engine::ObjectRef playerConfig;
    /// The game config panel (mode and threshold).
    engine::ObjectRef gameConfig;
    engine::ComponentRef<engine::ui::Dropdown> collectThresholdSelect;    ///< options in threshold-table order
    engine::ComponentRef<engine::ui::Dropdown> chaseExitThresholdSelect;  ///< the same table
    engine::ComponentRef<engine::ui::Dropdown> botHumanSelect;            ///< 0 the bot, 1 a second person
    engine::ComponentRef<engine::ui::Dropdown> botDifficultySelect;       ///< 0 easy, 1 medium, 2 hard
    engine::ComponentRef<engine::ui::Dropdown> mapSelect;                 ///< option i is map i + 1
    engine::ObjectRef mapsPanel;
    engine::ComponentRef<engine::ui::Text> selectedMapText;
    /// Parent of the map buttons: child N is the button of map N (child 0 is not a map).
    engine::ObjectRef mapButtons;
    /// Appearance previews; each object carries an Image.
    engine::ObjectRef player1Preview, player2Preview;

    // ---- Copies of stored values (only matchKind is read, by startGame) -------------
    std::int32_t collectThresholdIndex = 0;
    std::int32_t chaseExitThresholdIndex = 0;
    std::int32_t matchKind = core::keys::kBotHumanIndex.defaultValue;
    std::int32_t botDifficulty = 0;
    std::int32_t mapIndex = 0;

    // ---- Sprites, by resource path, loaded at start-up -------------------------------
    std::string diskSprite;
    std::string catSprite, chickenSprite, foxSprite, mouseSprite, pigSprite, rabbitSprite;

    /// The go-to-store panel, opened by a locked map or item.
    engine::ObjectRef goToStorePanel;

    // ---- The screen's own look (not stored) ----------------------------------------------
    /// The player config panel's line that tells the bags needed to win.
    engine::ComponentRef<engine::ui::Text> thresholdSummary;
    /// The two mode buttons (the chosen one is drawn in `chosenColour`, the other in
    /// `otherColour`) and the game config panel's done button, which waits for a mode.
    engine::ObjectRef collectModeButton, chaseModeButton, modeDoneButton;
    engine::Color chosenColour{0.2f, 0.62f, 0.32f, 1};
    engine::Color otherColour{0.55f, 0.55f, 0.6f, 1};

    // ---- Shared state (one copy per engine run) ----------------------------------------
    struct ClassState {
        /// The chosen game mode: "Mode1" (collect), "Mode2" (chase) or empty (unset).
        /// It outlives the screen and changes only by the two mode buttons.
        std::string gameMode;
    };
    /// `SetupUi::state(engine()).modeGamePlay`
    [[nodiscard]] static ClassState& state(engine::Engine& engine);

    /// The bags needed to win for a threshold dropdown index, or -1 outside 0..4.
    [[nodiscard]] static int thresholdFor(int index);
    /// The label of the map with this index: "(Map 1)" .. "(Map 6)"; empty outside 0..5.
    [[nodiscard]] static std::string mapLabel(int index);
    static constexpr const char* kRandomMapLabel = engine::i18n::N_("(Random)");
    static constexpr const char* kBotTitle = "Bot-QRN";
    static constexpr const char* kPlayer2Title = engine::i18n::N_("Player 2");
    static constexpr int kDuelScene = 3;
    static constexpr int kBotScene = 4;

    // ---- Operations bound to the screen's controls -----------------------------------
    /// End of editing in a name field: stores the name, "Player 1" when empty.
    void recordPlayer1Name(engine::GameObject* input);
    /// The same for player 2; an empty field stores "Bot".
    void recordPlayer2Name(engine::GameObject* input);
    void selectCollectMode();
    void selectChaseMode();
    /// The collect threshold's dropdown index; outside 0..4 only the index is stored.
    void setCollectThreshold(int index);
    /// Leaves the game config panel, storing the chosen mode's threshold.
    void switchToPlayerConfig();
    /// The opponent from the dropdown (0 the bot, 1 a person).
    void selectOpponent();
    /// The opponent from a button carrying 0 or 1.
    void selectOpponentByIndex(int index);
    void setBotDifficulty();
    /// Loads the duel or the bot match, reports its achievement when signed in, and counts the match.
    void startGame();
    /// In collect mode loads the duel match; otherwise nothing.
    void switchToGameplay();
    /// Loads the scene with this build index, with the click sound.
    void switchScene(int buildIndex);
    /// Left without an action: the screen's way back is a scene switch to the home screen.
    void backButton() {}

    // Map panel (map_selection.cpp).
    /// Opens the map panel (and refreshes its buttons) or closes it.
    void toggleMapPanel();
    /// Shows which maps are owned; a map not owned opens the go-to-store panel when pressed.
    void checkMapUi();
    /// The map dropdown: stores its value as the map, owned or not.
    void selectMapFromDropdown();
    /// A map button (index N - 1 for map N) or the random choice (-1).
    void selectMap(int index);
    /// Added to the buttons of maps not owned: shows the go-to-store panel.
    void showStoreForLockedMap();
    /// Shows `Panel` when hidden, hides it when shown.
    void toggleGoToStorePanel(engine::GameObject* Panel);

    // ---- Engine hooks ---------------------------------------------------------------
    void reflect(engine::Reflector& r) override;
    void reflectClassState(engine::Reflector& r) override;
    void onStart() override;

private:
    /// The start-up step of the map choice and its label.
    void startMapChoice();
    /// Opponent 0 shows the difficulty dropdown, 1 hides it.
    void showDifficultyFor(int opponent);
    /// The preview image of player 1 or 2 shows their stored appearance.
    void showStoredAppearance(const engine::ObjectRef& preview, int playerId);
    /// Draws a random owned map and stores it.
    void drawRandomMap();
    void setMapLabel(int index);
    void logMapChoice();
    /// Marks the map choice now stored (a map's button, or the random choice) in the map panel.
    void markChosenMap();
    /// The mode buttons' colours, the done button, and the threshold line.
    void refreshGameChoice();

    /// Map buttons that already carry the go-to-store handler (it is added once each).
    std::vector<engine::ObjectId> storeHandlerAdded_;
};

}  // namespace menus
