// One whole match of the game's own match scene, headless and seeded, played by
// scripted players, with what a watcher would note: the scores, whether it was
// decided, and the longest time in which no score changed while a bag stood on
// the map (a stall). Shared by the freeze test and tools/freeze_run, so the
// seeds a test keeps replay exactly as the runner played them.
#pragma once

#include "match/bag_chaser.hpp"
#include "match/game_engine.hpp"
#include "match/game_manager.hpp"
#include "match/player_control.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace match_testing {

/// Who plays a match.
enum class Players {
    LoneBot,      ///< the bot, with player 1's pawn standing idle wherever it starts
    BotAndTurner, ///< the bot against player 1 tapping a random direction now and then
    TwoChasers,   ///< a duel of two players each heading for the bag
};

[[nodiscard]] inline const char* playersName(Players p) {
    switch (p) {
        case Players::LoneBot: return "lone-bot";
        case Players::BotAndTurner: return "bot-vs-turner";
        case Players::TwoChasers: return "duel";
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
    const char* steer(match::playerControl& pawn) {
        if (--wait_ > 0) return "";
        // Half a second to two seconds between taps.
        wait_ = std::uniform_int_distribution<int>(30, 120)(random_);
        static constexpr const char* kButtons[] = {"Up", "Left", "Down", "Right"};
        const char* button = kButtons[std::uniform_int_distribution<int>(0, 3)(random_)];
        press(pawn, button);
        return button;
    }

    /// Taps the direction button named `button` of the pawn's own strip.
    static void press(match::playerControl& pawn, const std::string& button) {
        if (button == "Up") pawn.PressedUp(pawn.PlayerId);
        if (button == "Left") pawn.PressedLeft(pawn.PlayerId);
        if (button == "Down") pawn.PressedDown(pawn.PlayerId);
        if (button == "Right") pawn.PressedRight(pawn.PlayerId);
    }

private:
    std::mt19937_64 random_;
    int wait_ = 0;
};

struct MatchSpec {
    int map = 0;
    int difficulty = 0;  ///< the bot's speed: 0 easy, 1 medium, 2 hard
    Players players = Players::LoneBot;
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
        if (held != engine::Key::Count) out_ += std::to_string(frame) + " key " + std::string(engine::keyName(held)) + " up\n";
        if (key != engine::Key::Count) out_ += std::to_string(frame) + " key " + std::string(engine::keyName(key)) + " down\n";
        held = key;
    }

private:
    std::string& out_;
    engine::Key held_[2] = {engine::Key::Count, engine::Key::Count};
};

inline constexpr float kMatchFrame = 1.0f / 60.0f;

/// Plays `spec` in a fresh engine: the bot scene (build index 4) or the duel scene (3).
inline MatchOutcome playMatch(const MatchSpec& spec) {
    GameEngine e;
    e.random.setSeed(spec.seed);
    const bool duel = spec.players == Players::TwoChasers;
    e.prefs.setInt("BotHumanIndexNo", duel ? 1 : 0);
    e.prefs.setInt("MapIndexNo", spec.map);
    e.prefs.setInt("BotDifficultyLevel", spec.difficulty);
    e.prefs.setInt("CollectThreshold", spec.threshold);
    MatchOutcome out;
    if (!e.loadSceneNow(duel ? 3 : 4)) return out;
    e.runFrame(kMatchFrame);  // the start-ups
    auto* gm = e.findByPath("GameManager") ? e.findByPath("GameManager")->getComponent<match::GameManager>() : nullptr;
    engine::GameObject* one = e.findByPath("Player1");
    engine::GameObject* two = e.findByPath("Player2");
    if (gm == nullptr || one == nullptr) return out;
    auto* control = one->getComponent<match::playerControl>();

    pawns_testing::BagChaser chaser1(1), chaser2(2);
    RandomTurner turner(spec.seed * 7919 + 17);
    ScriptRecorder script(out.script);
    int lastScore = 0;
    float sinceScore = 0;
    const int frames = static_cast<int>(spec.maxSeconds / kMatchFrame);
    for (int frame = 1; frame < frames && !gm->gameFinished; ++frame) {
        if (spec.tap && spec.tap->first == frame && control != nullptr) {
            RandomTurner::press(*control, spec.tap->second);
            script.tap(frame, 1, spec.tap->second.c_str());
        }
        if (spec.players == Players::BotAndTurner && control != nullptr) script.tap(frame, 1, turner.steer(*control));
        if (duel && two != nullptr) {
            chaser1.steer(e, *gm, *one);
            chaser2.steer(e, *gm, *two);
            script.hold(frame, 1, chaser1.held());
            script.tap(frame, 1, chaser1.tapped());
            script.hold(frame, 2, chaser2.held());
            script.tap(frame, 2, chaser2.tapped());
        }
        e.runFrame(kMatchFrame);
        out.frames = frame + 1;
        const int score = gm->bagsCollected1 + gm->bagsCollected2;
        const engine::GameObject* bag = gm->collectible.get();
        if (score != lastScore || bag == nullptr) {
            lastScore = score;
            sinceScore = 0;
        } else {
            sinceScore += kMatchFrame;
            out.longestStall = std::max(out.longestStall, sinceScore);
        }
        out.seconds = static_cast<float>(frame) * kMatchFrame;
    }
    out.bags1 = gm->bagsCollected1;
    out.bags2 = gm->bagsCollected2;
    out.decided = gm->gameFinished;
    return out;
}

}  // namespace match_testing
