// The bot: runs with the path agent to the current bag at the stored difficulty
// and scores as player 2.
#pragma once

#include "engine/objects/object.hpp"
#include "match/competitor.hpp"

namespace match {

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
    void applyDifficulty();
};

}  // namespace match
