// HomeUi: the home screen, the game's main menu. It opens and closes the
// panels (play, settings, credits, gift, social links), switches sound and
// music for the whole game, keeps each player's control placement, asks the
// policy question on a first run and, now and then, invites a review. It keeps
// nothing of its own: every setting is read from the store at start-up and
// written back at once.
#pragma once

#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace menus {

class HomeUi : public engine::Behaviour {
public:
    // ---- Shared state (one copy per engine run) ----------------------------------
    struct ClassState {
        /// The home screen being shown, or nullptr.
        HomeUi* instance = nullptr;
    };
    [[nodiscard]] static ClassState& state(engine::Engine& engine);

    /// What the gift's collect button adds to the silver balance.
    static constexpr int kGiftCoins = 100;

    // ---- Scene fields, in the order the scene lists them ----------------------------
    engine::ObjectRef playPanel;
    engine::ObjectRef settingsPanel;
    engine::ObjectRef creditsPanel;
    engine::ObjectRef policyPanel;
    engine::ObjectRef giftPanel;
    /// Shown in the scene; start-up hides it unless a review is due.
    engine::ObjectRef reviewPanel;
    /// Sprite paths: element 0 off, element 1 on.
    std::vector<std::string> musicSprite = std::vector<std::string>(2);
    std::vector<std::string> audioSprite = std::vector<std::string>(2);
    engine::ComponentRef<engine::ui::Image> musicButton;
    engine::ComponentRef<engine::ui::Image> audioButton;
    /// Placement marks: S1 shown for placement 0, S2 for placement 1.
    engine::ComponentRef<engine::ui::Text> player1Mark1, player1Mark2, player2Mark1, player2Mark2;
    engine::ObjectRef socialMediaHolder;

    // ---- Operations bound in the scene -----------------------------------------------
    void togglePlayPanel();
    void toggleSettingsPanel();
    void toggleCreditsPanel();
    /// The sound-effects switch: flips `AudioSet` and switches "Audios" with it.
    void toggleSound();
    /// The music switch: flips `MusicSet` and mutes or unmutes "Music".
    void toggleMusic();
    void showSocialMedia(bool value);
    /// 0 against the bot, 1 against a friend; the setup screen reads it.
    void setOpponent(int index);
    /// The game service's displays; they offer the sign-in first when signed out.
    void showLeaderboard();
    void showAchievements();
    void hidePolicyPanel();
    void showGiftPanel(bool active);
    /// Adds the gift to the silver balance and stores it at once.
    void collectGift();
    /// 0 and 1 place player 1's controls, 2 and 3 player 2's.
    void placeControls(int index);
    /// 0 no thanks, 1 rate now (opens the store page), 2 later.
    void answerRating(int index);

    // ---- Engine hooks -------------------------------------------------------------------
    void reflect(engine::Reflector& r) override;
    void reflectClassState(engine::Reflector& r) override;
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void applySoundSetting();
    void applyMusicSetting();
    void applyPlacementMarks();
    void togglePanel(const engine::ObjectRef& panel);
    /// Shows the mark of `placement` (0 or 1) and hides the other one; none: as laid out.
    static void markPlacement(const engine::ComponentRef<engine::ui::Text>& first,
                              const engine::ComponentRef<engine::ui::Text>& second, std::optional<int> placement);
};

}  // namespace menus
