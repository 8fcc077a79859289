// A scripted player who plays as a person does: it sees a new bag only after a
// reaction time (drawn around 0.35 s), turns at a junction a little late, now
// and then misses a turn altogether and finds its way back from where it ended
// up. It reads the maze and the bag as a player sees them, never the bot's plan.
#pragma once

#include "app/sim/bag_chaser.hpp"

#include <algorithm>
#include <cstdint>
#include <random>

namespace sim {

class CasualPlayer {
public:
    explicit CasualPlayer(std::uint64_t seed, int playerId = 1) : chaser_(playerId), random_(seed) {}

    /// Call before each frame, `dt` game seconds after the last.
    void steer(engine::Engine& e, const match::GameManager& gm, const engine::GameObject& pawn, float dt) {
        const engine::GameObject* bag = gm.collectible.get();
        const engine::ObjectId bagId = bag != nullptr ? bag->id() : engine::ObjectId{};
        if (bagId != bagId_) {
            bagId_ = bagId;
            // The eye finds the new bag: 0.35 s give or take, never under 0.15 s.
            wait_ = std::max(0.15f, std::normal_distribution<float>(kReaction, 0.08f)(random_));
        }
        const BagChaser::Choice want = chaser_.choose(gm, pawn);
        if (wait_ > 0) {
            wait_ -= dt;
            chaser_.apply(e, pawn, held_);
            return;
        }
        if (want.key != held_.key && !pending_) {
            // A turn: late by a tenth of a second or so, and now and then missed
            // until the pawn has run well past the junction.
            pending_ = true;
            lateBy_ = std::bernoulli_distribution(kMissedTurn)(random_)
                          ? std::uniform_real_distribution<float>(0.35f, 0.7f)(random_)
                          : std::abs(std::normal_distribution<float>(0, kTimingError)(random_));
        }
        if (pending_) {
            lateBy_ -= dt;
            if (lateBy_ > 0) {
                chaser_.apply(e, pawn, held_);
                return;
            }
            pending_ = false;
        }
        held_ = want;
        chaser_.apply(e, pawn, held_);
    }

    [[nodiscard]] engine::Key held() const { return chaser_.held(); }
    [[nodiscard]] const char* tapped() const { return chaser_.tapped(); }

    static constexpr float kReaction = 0.35f;
    static constexpr float kTimingError = 0.08f;
    static constexpr double kMissedTurn = 0.06;

private:
    BagChaser chaser_;
    std::mt19937_64 random_;
    engine::ObjectId bagId_{};
    BagChaser::Choice held_;
    float wait_ = 0;
    bool pending_ = false;
    float lateBy_ = 0;
};

}  // namespace sim
