// The bot: runs with the path agent to the current bag at the stored difficulty
// and scores as player 2.
#pragma once

#include "engine/objects/object.hpp"
#include "match/competitor.hpp"

namespace match {

/// How the bot runs at one difficulty: its top speed, with the log line written
/// when it is set, and how its path agent takes its turns.
struct BotLevel {
    float maxSpeed;
    const char* line;
    /// The speed it keeps through a right-angle turn, and how fast it gains speed.
    float turnSpeed, acceleration;
};

/// The level of difficulty 0 (easy), 1 (medium) or 2 (hard).
[[nodiscard]] const BotLevel& botLevel(int difficulty);
/// Seconds from a new bag to the bot heading for it, on map 0..5 at a difficulty.
[[nodiscard]] float botTakeUpDelay(int map, int difficulty);

class AiPlayer : public Competitor {
public:
    void reflect(engine::Reflector& r) override;
    void reflectClassState(engine::Reflector& r) override;
    /// Starts after the match controller, whose set-up places the first bag.
    [[nodiscard]] int startOrder() const override { return 100; }

    void onCreate() override;
    void onStart() override;
    void onTrigger(engine::GameObject& other) override;
    void onVisible() override;
    void onInvisible() override;

    /// Points the path agent at the controller's current bag.
    void updateDestination();

    /// Shared by every AiPlayer of one engine run.
    struct ClassState {
        /// Whether the bot is visible to the camera (read by the match camera).
        bool visibility = false;
    };
    [[nodiscard]] static ClassState& state(engine::Engine& engine);

    int difficulty = 0;

private:
    /// The map played, for the bot's take-up delay.
    int map_ = 0;
    void applyDifficulty();
};

}  // namespace match
