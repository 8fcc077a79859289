// One whole match of the game's own match scene, headless and seeded, played by
// scripted players, with what a watcher would note: the scores, whether it was
// decided, and the longest time in which no score changed while a bag stood on
// the map (a stall). Shared by `mazebags simulate`, the freeze test and
// tools/freeze_run, so the seeds a test keeps replay exactly as they were played.
#pragma once

#include "app/sim/person_player.hpp"
#include "engine/base/input.hpp"
#include "match/player_control.hpp"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sim {

/// Who plays a match.
enum class Players {
    LoneBot,        ///< the bot, with player 1's pawn standing idle wherever it starts
    BotAndTurner,   ///< the bot against player 1 tapping a random direction now and then
    TwoChasers,     ///< a duel of two players each heading for the bag
    BotAndPerfect,  ///< the bot against player 1 on a shortest route, turning exactly at junction centres
    BotAndCasual,   ///< the bot against the first casual model (sim::kCasual)
    BotAndNovice,   ///< the bot against a child or first-time player (sim::kNovice)
    BotAndAdult,    ///< the bot against an adult who plays now and then (sim::kAdultCasual)
    BotAndSkilled,  ///< the bot against a practised player (sim::kSkilled)
};

[[nodiscard]] inline const char* playersName(Players p) {
    switch (p) {
        case Players::LoneBot: return "lone-bot";
        case Players::BotAndTurner: return "bot-vs-turner";
        case Players::TwoChasers: return "duel";
        case Players::BotAndPerfect: return "perfect";
        case Players::BotAndCasual: return "casual";
        case Players::BotAndNovice: return "novice";
        case Players::BotAndAdult: return "adult";
        case Players::BotAndSkilled: return "skilled";
    }
    return "?";
}

/// Player 1 tapping a direction button of its strip at random moments, as a
/// player who is not really trying does. Its own generator, so its taps do not
/// change the match's draws.
class RandomTurner {
public:
    explicit RandomTurner(std::uint64_t seed) : random_(seed) {}

    /// Call before each frame; the button tapped ("Up", "Left", "Down", "Right") or "".
    const char* steer(match::PlayerControl& pawn) {
        if (--wait_ > 0) return "";
        // Half a second to two seconds between taps.
        wait_ = std::uniform_int_distribution<int>(30, 120)(random_);
        static constexpr const char* kButtons[] = {"Up", "Left", "Down", "Right"};
        const char* button = kButtons[std::uniform_int_distribution<int>(0, 3)(random_)];
        press(pawn, button);
        return button;
    }

    /// Taps the direction button named `button` of the pawn's own strip.
    static void press(match::PlayerControl& pawn, const std::string& button) {
        if (button == "Up") pawn.pressedUp(pawn.playerId);
        if (button == "Left") pawn.pressedLeft(pawn.playerId);
        if (button == "Down") pawn.pressedDown(pawn.playerId);
        if (button == "Right") pawn.pressedRight(pawn.playerId);
    }

private:
    std::mt19937_64 random_;
    int wait_ = 0;
};

struct MatchSpec {
    int map = 0;
    int difficulty = 0;  ///< the bot's speed: 0 easy, 1 medium, 2 hard
    Players players = Players::LoneBot;
    /// How a person model's player differs from its profile.
    Variant variant = Variant::Base;
    std::uint64_t seed = 1;
    int threshold = 5;
    /// Game seconds after which an undecided match is given up.
    float maxSeconds = 300;
    /// Direction buttons of player 1 to tap once, at a frame: the issue-style reproduction
    /// "1 click Canvas/P1Controller/Up" is {1, "Up"}.
    std::optional<std::pair<int, std::string>> tap;
};

struct MatchOutcome {
    int bags1 = 0, bags2 = 0;
    bool decided = false;
    float seconds = 0;
    /// The longest stretch of game time with a bag on the map and no score change.
    float longestStall = 0;
    /// The players' input as the game's --script lines, and the frames played:
    /// `mazebags --headless --scene S --seed N --set ... --script FILE --frames F`
    /// plays the same match.
    std::string script;
    int frames = 0;
};

/// Writes down the input of the scripted players frame by frame, as --script lines.
class ScriptRecorder {
public:
    explicit ScriptRecorder(std::string& out) : out_(out) {}

    void tap(int frame, int player, const char* button) {
        if (*button == '\0') return;
        out_ += std::to_string(frame) + " click Canvas/P" + std::to_string(player) + "Controller/" + button + "\n";
    }
    void hold(int frame, int player, engine::Key key) {
        engine::Key& held = held_[player == 2 ? 1 : 0];
        if (key == held) return;
        if (held != engine::Key::Count)
            out_ += std::to_string(frame) + " key " + std::string(engine::keyName(held)) + " up\n";
        if (key != engine::Key::Count)
            out_ += std::to_string(frame) + " key " + std::string(engine::keyName(key)) + " down\n";
        held = key;
    }

private:
    std::string& out_;
    engine::Key held_[2] = {engine::Key::Count, engine::Key::Count};
};

inline constexpr float kMatchFrame = 1.0f / 60.0f;

/// Plays `spec` in a fresh headless engine: the bot scene (build index 4) or the
/// duel scene (3), read from `dataDir`/scenes (empty: the installed data).
MatchOutcome playMatch(const MatchSpec& spec, const std::string& dataDir = {});

}  // namespace sim
