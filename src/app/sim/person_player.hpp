// A scripted player who plays as a person of some skill does, with the sticky
// direction buttons. It sees only what a player sees (the maze, the bag, its own
// pawn) and is slowed and misled the ways people are:
//   - it sees a new bag after a reaction time with the long right tail of human
//     choice times (an ex-Gaussian draw: a normal part plus an exponential one);
//   - it taps each fork's turn off the fork's centre, by a steady bias and a
//     spread (the timing error of hitting a moving target), and now and then
//     stops to think first (a hesitation);
//   - it forgets a turn now and then, or taps a wrong button;
//   - at a fork it sometimes takes a way that is not the shortest, and notices
//     only after another reaction time;
//   - when its pawn runs the wrong way or stands, it notices after a reaction
//     time and taps the way on.
// Bends need no tap: the maze's turn triggers take a pawn round them, which a
// player learns in the first seconds of play.
#pragma once

#include "app/sim/bag_chaser.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

namespace sim {

/// How one kind of player plays. Times are in seconds.
struct PersonProfile {
    const char* name;
    // Seeing a new bag (and choosing the way): ex-Gaussian mu, sigma, tau.
    float reactMu, reactSigma, reactTau;
    // A fork's turn tapped this late (negative: early), plus a normal spread.
    float turnBias, turnSpread;
    // Chance at a fork of pausing first, and the mean of that pause (exponential).
    double hesitate;
    float hesitateMean;
    // Chance at a fork of not tapping at all, of tapping a wrong button, and of
    // taking a way that is not the shortest.
    double missedTurn, wrongButton, routeSlip;

    /// Mean reaction time: mu + tau.
    [[nodiscard]] float meanReaction() const { return reactMu + reactTau; }
};

/// A child or first-time player: slow, variable, easily confused left from right.
inline constexpr PersonProfile kNovice{"novice", 0.42f, 0.07f, 0.22f, 0.05f, 0.11f, 0.20, 0.3f, 0.06, 0.04, 0.10};
/// An adult who plays now and then.
inline constexpr PersonProfile kAdultCasual{"adult", 0.26f, 0.035f, 0.08f, 0.02f, 0.05f, 0.10, 0.25f, 0.04, 0.02, 0.06};
/// The first casual model of this simulator, kept to check against: a normal
/// reaction around 0.35 s, turns off by N(0, 0.08 s), one in sixteen missed.
inline constexpr PersonProfile kCasual{"casual", 0.35f, 0.08f, 0.001f, 0.0f, 0.08f, 0.0, 0.1f, 0.06, 0.0, 0.0};
/// A practised player of action games.
inline constexpr PersonProfile kSkilled{"skilled", 0.2f, 0.025f, 0.04f, 0.0f, 0.03f, 0.03, 0.1f, 0.01, 0.005, 0.02};

/// Players a little unlike a profile, to see that a balance holds for a family
/// of players around it and not for the one profile alone.
enum class Variant {
    Base,     ///< the profile as it stands
    Slow,     ///< reactions, timing spread and pauses a quarter longer
    Quick,    ///< the same a quarter shorter
    Sloppy,   ///< every slip (pause, forgotten or wrong tap, wrong way) a quarter likelier
    Careful,  ///< every slip a quarter rarer
    Keys,     ///< steers with held keys instead of taps: holds each way's key, bends included
};
inline constexpr Variant kVariants[] = {Variant::Base,   Variant::Slow,    Variant::Quick,
                                        Variant::Sloppy, Variant::Careful, Variant::Keys};

[[nodiscard]] inline const char* variantName(Variant v) {
    switch (v) {
        case Variant::Base: return "";
        case Variant::Slow: return "slow";
        case Variant::Quick: return "quick";
        case Variant::Sloppy: return "sloppy";
        case Variant::Careful: return "careful";
        case Variant::Keys: return "keys";
    }
    return "?";
}

/// `profile` as `variant` plays it (Keys changes how it steers, not its figures).
[[nodiscard]] inline PersonProfile varied(PersonProfile p, Variant variant) {
    constexpr float kBy = 0.25f;
    if (variant == Variant::Slow || variant == Variant::Quick) {
        const float f = variant == Variant::Slow ? 1 + kBy : 1 - kBy;
        p.reactMu *= f;
        p.reactSigma *= f;
        p.reactTau *= f;
        p.turnBias *= f;
        p.turnSpread *= f;
        p.hesitateMean *= f;
    } else if (variant == Variant::Sloppy || variant == Variant::Careful) {
        const double f = variant == Variant::Sloppy ? 1 + kBy : 1 - kBy;
        p.hesitate *= f;
        p.missedTurn *= f;
        p.wrongButton *= f;
        p.routeSlip *= f;
    }
    return p;
}

class PersonPlayer {
public:
    PersonPlayer(const PersonProfile& profile, std::uint64_t seed, int playerId = 1)
        : profile_(profile), route_(playerId), random_(seed) {}

    /// Steers with held keys on `keys`'s input from now on: it holds the key of
    /// the way it wants, bends included (a held key alone steers, so the maze's
    /// turn triggers no longer take it round), and lets go only for the next one.
    void holdKeys(engine::Engine& keys) { keys_ = &keys; }
    /// The key held (Count: none, or tapping).
    [[nodiscard]] engine::Key held() const { return held_; }

    /// The direction button tapped this frame ("Up", "Left", "Down", "Right"), or "".
    [[nodiscard]] const char* tapped() const { return tapped_; }
    [[nodiscard]] const PersonProfile& profile() const { return profile_; }

    /// One reaction time, never below 0.1 s (no one answers faster).
    float reaction() {
        const float normal = std::normal_distribution<float>(profile_.reactMu, profile_.reactSigma)(random_);
        const float tail = std::exponential_distribution<float>(1.0f / profile_.reactTau)(random_);
        return std::max(0.1f, normal + tail);
    }

    /// Call before each frame, `dt` game seconds after the last.
    void steer(const match::GameManager& gm, const engine::GameObject& pawn, float dt) {
        tapped_ = "";
        auto* control = pawn.getComponent<match::PlayerControl>();
        const engine::GameObject* bag = gm.bag.get();
        if (control == nullptr) return;
        const engine::ObjectId bagId = bag != nullptr ? bag->id() : engine::ObjectId{};
        if (bagId != bagId_) {
            bagId_ = bagId;
            seeIn_ = reaction();
            junction_ = {-1, -1};
            wrongFor_ = 0;
            justSaw_ = true;
        }
        const engine::Vec3 at = pawn.position();
        const bool moved = std::abs(at.x - last_.x) + std::abs(at.y - last_.y) > 1e-4f;
        last_ = at;
        if (seeIn_ > 0) {
            seeIn_ -= dt;
            return;
        }
        // The reaction to a new bag includes choosing the way: the first tap needs no second one.
        const bool fresh = std::exchange(justSaw_, false);
        route_.choose(gm, pawn);  // brings the route up to date with the bag
        const Maze& maze = route_.maze();
        if (maze.walls == nullptr) return;

        const std::pair<int, int> here = maze.cellAt(at);
        const std::pair<int, int> next = route_.stepFrom(here);
        if (next.first < 0 || next == here) return;
        const Dir way{next.first - here.first, here.second - next.second};  // +y is up, rows run down
        const engine::Vec2 h = control->heading();
        const Dir heading{static_cast<int>(h.x), static_cast<int>(h.y)};

        // Going the wrong way (back, or off the route down a side way), or
        // standing: tap the way on once it is noticed.
        const bool wrong = heading == Dir{-way.x, -way.y} || !moved;
        if (wrong && heading != way) {
            if (wrongFor_ == 0) noticeIn_ = fresh ? 0 : reaction();
            wrongFor_ += dt;
            if (wrongFor_ >= noticeIn_) {
                tap(*control, way);
                wrongFor_ = 0;
                // Back at a fork it ran past: a new try at its turn.
                junction_ = {-1, -1};
            }
            return;
        }
        wrongFor_ = 0;

        // The next fork of the route: here (the pawn ran past its centre) or one cell on.
        std::pair<int, int> junction = here;
        Dir turn = way;
        if (way == heading) {
            junction = next;
            const std::pair<int, int> after = route_.stepFrom(next);
            if (after.first < 0 || after == next) return;
            turn = {after.first - next.first, next.second - after.second};
            if (turn == heading) return;
        }
        // A bend turns a tapping player's pawn by itself.
        if (keys_ == nullptr && maze.openSides(junction.first, junction.second) < 3) return;
        if (junction != junction_) {
            junction_ = junction;
            decide(maze, junction, heading, turn, control->speed);
        }
        if (plan_ == Plan::None || tappedHere_) return;
        // How far the pawn still has to run to the fork's centre (negative past it).
        const engine::Vec2 c = maze.centre(junction.first, junction.second);
        const float ahead = (c.x - at.x) * static_cast<float>(heading.x) + (c.y - at.y) * static_cast<float>(heading.y);
        if (ahead <= -lateBy_) {
            tap(*control, planned_);
            tappedHere_ = true;
        }
    }

private:
    struct Dir {
        int x = 0, y = 0;
        friend bool operator==(Dir, Dir) = default;
    };
    enum class Plan { None, Tap };

    /// What it will do at the fork ahead: which button, and how far past the centre.
    void decide(const Maze& maze, std::pair<int, int> fork, Dir heading, Dir turn, float speed) {
        tappedHere_ = false;
        planned_ = turn;
        plan_ = Plan::Tap;
        const double draw = std::uniform_real_distribution<double>(0, 1)(random_);
        if (draw < profile_.missedTurn) {
            plan_ = Plan::None;
        } else if (draw < profile_.missedTurn + profile_.wrongButton) {
            planned_ = otherThan(turn);
        } else if (draw < profile_.missedTurn + profile_.wrongButton + profile_.routeSlip) {
            // Another open way on from the fork, not back and not the shortest.
            std::array<Dir, 4> ways{};
            int n = 0;
            for (const Dir d : kDirs) {
                if (d == turn || d == Dir{-heading.x, -heading.y}) continue;
                if (maze.open(fork.first + d.x, fork.second - d.y)) ways[static_cast<std::size_t>(n++)] = d;
            }
            if (n > 0) planned_ = ways[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, n - 1)(random_))];
            // Straight on needs no tap.
            if (planned_ == heading) plan_ = Plan::None;
        }
        float late = profile_.turnBias + std::normal_distribution<float>(0, profile_.turnSpread)(random_);
        if (std::bernoulli_distribution(profile_.hesitate)(random_))
            late += std::exponential_distribution<float>(1.0f / profile_.hesitateMean)(random_);
        lateBy_ = late * speed;
    }

    Dir otherThan(Dir d) {
        std::array<Dir, 3> others{};
        int n = 0;
        for (const Dir o : kDirs)
            if (o != d) others[static_cast<std::size_t>(n++)] = o;
        return others[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 2)(random_))];
    }

    void tap(match::PlayerControl& control, Dir d) {
        if (keys_ != nullptr) {
            hold(control, d);
            return;
        }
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

    void hold(const match::PlayerControl& control, Dir d) {
        // Up, left, down, right.
        static constexpr engine::Key kOne[] = {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D};
        static constexpr engine::Key kTwo[] = {engine::Key::I, engine::Key::J, engine::Key::K, engine::Key::L};
        const engine::Key* keys = control.playerId == 2 ? kTwo : kOne;
        for (int k = 0; k < 4; ++k) keys_->input().setHeld(keys[k], false);
        const int k = d.y > 0 ? 0 : d.x < 0 ? 1 : d.y < 0 ? 2 : 3;
        keys_->input().setHeld(keys[k], true);
        held_ = keys[k];
    }

    static constexpr std::array<Dir, 4> kDirs{{{0, 1}, {-1, 0}, {0, -1}, {1, 0}}};

    PersonProfile profile_;
    engine::Engine* keys_ = nullptr;
    engine::Key held_ = engine::Key::Count;
    BagChaser route_;  // only its route: it holds no key of its own
    std::mt19937_64 random_;
    const char* tapped_ = "";
    engine::ObjectId bagId_{};
    engine::Vec3 last_{};
    float seeIn_ = 0;
    float wrongFor_ = 0;
    float noticeIn_ = 0;
    bool justSaw_ = false;
    std::pair<int, int> junction_{-1, -1};
    Plan plan_ = Plan::None;
    Dir planned_{};
    bool tappedHere_ = false;
    float lateBy_ = 0;
};

}  // namespace sim
