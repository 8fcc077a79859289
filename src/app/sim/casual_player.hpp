// A scripted player who plays as a person does, with the sticky direction
// buttons: it sees a new bag only after a reaction time (drawn around 0.35 s),
// taps each turn of its route near the junction but not exactly at its centre
// (the pawn slides into an opening tapped a little early or late), now and then
// misses a turn altogether, and taps its way back when the pawn runs the wrong
// way or stands against a wall. It reads the maze and the bag as a player sees
// them, never the bot's plan.
#pragma once

#include "app/sim/bag_chaser.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

namespace sim {

class CasualPlayer {
public:
    explicit CasualPlayer(std::uint64_t seed, int playerId = 1) : route_(playerId), random_(seed) {}

    static constexpr float kReaction = 0.35f;     ///< mean seconds to see a new bag
    static constexpr float kTimingError = 0.08f;  ///< spread of a turn tap around the junction centre, seconds
    static constexpr double kMissedTurn = 0.06;   ///< chance of not tapping a turn at all
    static constexpr float kCorrection = 0.25f;   ///< seconds to notice the pawn going wrong

    /// The direction button tapped this frame ("Up", "Left", "Down", "Right"), or "".
    [[nodiscard]] const char* tapped() const { return tapped_; }

    /// Call before each frame, `dt` game seconds after the last.
    void steer(const match::GameManager& gm, const engine::GameObject& pawn, float dt) {
        tapped_ = "";
        auto* control = pawn.getComponent<match::PlayerControl>();
        const engine::GameObject* bag = gm.bag.get();
        if (control == nullptr) return;
        const engine::ObjectId bagId = bag != nullptr ? bag->id() : engine::ObjectId{};
        if (bagId != bagId_) {
            bagId_ = bagId;
            seeIn_ = std::max(0.15f, std::normal_distribution<float>(kReaction, 0.08f)(random_));
            junction_ = {-1, -1};
        }
        const engine::Vec3 at = pawn.position();
        const bool moved = std::abs(at.x - last_.x) + std::abs(at.y - last_.y) > 1e-4f;
        last_ = at;
        if (seeIn_ > 0) {
            seeIn_ -= dt;
            return;
        }
        route_.choose(gm, pawn);  // brings the route up to date with the bag
        const Maze& maze = route_.maze();
        if (maze.walls == nullptr) return;

        const std::pair<int, int> here = maze.cellAt(at);
        const std::pair<int, int> next = route_.stepFrom(here);
        if (next.first < 0 || next == here) return;
        const Dir way{next.first - here.first, here.second - next.second};  // +y is up, rows run down
        const engine::Vec2 h = control->heading();
        const Dir heading{static_cast<int>(h.x), static_cast<int>(h.y)};

        // Going the wrong way, or standing: tap the way on once it is noticed.
        const bool wrong = heading == Dir{-way.x, -way.y} || !moved;
        if (wrong && heading != way) {
            wrongFor_ += dt;
            if (wrongFor_ >= correctIn_) {
                tap(*control, way);
                wrongFor_ = 0;
                correctIn_ = std::max(0.1f, std::normal_distribution<float>(kCorrection, 0.06f)(random_));
                // Turned back to a junction it ran past: a new try at its turn,
                // not the same slip again on every pass.
                junction_ = {-1, -1};
            }
            return;
        }
        wrongFor_ = 0;

        // The next turn of the route: here (the pawn ran past the centre) or one cell on.
        std::pair<int, int> junction = here;
        Dir turn = way;
        if (way == heading) {
            junction = next;
            const std::pair<int, int> after = route_.stepFrom(next);
            if (after.first < 0 || after == next) return;
            turn = {after.first - next.first, next.second - after.second};
            if (turn == heading) return;
        }
        if (junction != junction_) {
            junction_ = junction;
            missed_ = std::bernoulli_distribution(kMissedTurn)(random_);
            lateBy_ = std::normal_distribution<float>(0, kTimingError)(random_) * control->speed;
            tappedHere_ = false;
        }
        if (missed_ || tappedHere_) return;
        // How far the pawn still has to run to the junction's centre (negative past it).
        const engine::Vec2 c = maze.centre(junction.first, junction.second);
        const float ahead = (c.x - at.x) * static_cast<float>(heading.x) + (c.y - at.y) * static_cast<float>(heading.y);
        if (ahead <= -lateBy_) {
            tap(*control, turn);
            tappedHere_ = true;
        }
    }

private:
    struct Dir {
        int x = 0, y = 0;
        friend bool operator==(Dir, Dir) = default;
    };

    void tap(match::PlayerControl& control, Dir d) {
        const int id = control.playerId;
        if (d.y > 0) {
            control.pressedUp(id);
            tapped_ = "Up";
        } else if (d.x < 0) {
            control.pressedLeft(id);
            tapped_ = "Left";
        } else if (d.y < 0) {
            control.pressedDown(id);
            tapped_ = "Down";
        } else if (d.x > 0) {
            control.pressedRight(id);
            tapped_ = "Right";
        }
    }

    BagChaser route_;  // only its route: it holds no key
    std::mt19937_64 random_;
    const char* tapped_ = "";
    engine::ObjectId bagId_{};
    engine::Vec3 last_{};
    float seeIn_ = 0;
    float wrongFor_ = 0;
    float correctIn_ = kCorrection;
    std::pair<int, int> junction_{-1, -1};
    bool missed_ = false;
    bool tappedHere_ = false;
    float lateBy_ = 0;
};

}  // namespace sim
