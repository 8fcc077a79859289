// The match HUD and results screen: names, score lines, each player's display
// and control strips, the pause toggle, the winner and margin, the end panel's
// and the review panel's buttons. It shows the controller's state; it owns none.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace engine::ui {
class RectTransform;
}

namespace match {

class GameManager;

class GameplayUi : public engine::Behaviour {
public:
    void reflect(engine::Reflector& r) override;
    void onStart() override;
    /// The scorer's card pulse.
    void onFrame(float dt) override;
    /// The pads go back to one per player for the screens after the match.
    void onDestroy() override;

    /// Refreshes both score lines; the pickup calls it after adding the point.
    void updateScores();
    /// Shows the results panel for player 1 or 2.
    void announceWinner(int playerId);
    /// 0 prepare the next match, 1 pause toggle, 2 time scale back to 1.
    void endPanelCommand(int index);
    /// 0 rated, 1 rated and open the store page, 2 later.
    void answerRating(int index);
    /// Closes the first match's controls hint (any key or tap does) for good.
    void dismissHint();
    /// Sets a rectangle's anchors and pivot in one call (layout helper for code).
    void setAnchors(engine::ui::RectTransform& rct, engine::Vec2 min, engine::Vec2 max, engine::Vec2 pivot);

    engine::ComponentRef<GameManager> manager;
    std::string p1Name;
    std::string p2Name;
    engine::ObjectRef p1NameDisplay, p2NameDisplay, winnerName, scoreGap, p1Score, p2Score;
    engine::ObjectRef winnerPanel, reviewPanel, pauseButton;
    engine::Color cyanDark{0, 0.45f, 0.5f, 1};
    engine::Color orangeDark{0.75f, 0.35f, 0, 1};
    engine::ObjectRef p1Display, p1Controller, p2Display, p2Controller;
    // The players' names on their score cards, beside the labels over the pawns.
    engine::ObjectRef p1CardName, p2CardName;
    // The pictures on the score cards (images): each wears its player's stored look,
    // as that player's pawn (or the bot, as player 2) does.
    engine::ObjectRef p1Look, p2Look;
    // A duel's copy of the winner and margin lines, turned to face player 2; empty in a bot match.
    engine::ObjectRef winnerNameTurned, scoreGapTurned;
    // The panel's resume button (shown while paused) and the pause button's icon,
    // which turns into a play sign while paused.
    engine::ObjectRef resumeButton, pauseIcon;
    // The results card's heading in a bot match ("You win!" / "You lose"), above the name and margin.
    engine::ObjectRef outcome;
    // The controls hint shown over the first match a player plays; empty in scenes without one.
    engine::ObjectRef controlsHint;
    bool gamePaused = false;
    std::int64_t easyModePerf = 0;
    std::int64_t mediumModePerf = 0;
    std::int64_t hardModePerf = 0;

private:
    /// A running match pauses when the window loses focus or the app goes to the background.
    void pauseOnFocusLost();
    void setText(const engine::ObjectRef& widget, const std::string& text) const;
    /// The results/pause panel's two lines, and their turned copies.
    void setPanelLines(const std::string& name, const std::string& gap) const;
    /// Shows the pause state on the panel's resume button and the pause button's icon.
    void showPaused(bool paused) const;
    /// Puts the appearance named `appearance` on a card's image; an unknown name keeps the scene's.
    void showLook(const engine::ObjectRef& picture, const std::string& appearance) const;
    /// Docks a player's display and control strips by that player's stored placement (none: as laid out).
    void dockStrips(std::optional<int> placement, const engine::ObjectRef& display,
                    const engine::ObjectRef& controller) const;

    /// Starts the pulse of player `player`'s card.
    void pulseCard(int player);

    bool announced_ = false;
    // The scores the cards show, so a refresh knows whose went up.
    int shown1_ = 0, shown2_ = 0;
    // Seconds left of each card's pulse, and each card's own colour.
    float pulse_[2] = {0, 0};
    engine::Color cardColor_[2]{};
};

}  // namespace match
