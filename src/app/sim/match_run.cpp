/*
 * Plays one match from start to finish without a window and returns its scores, length and longest
 * stall. The seed and the match settings go into a fresh engine before the scene is loaded, and
 * one start-up frame runs before the pawns are looked up. From then on each pass sets the scripted
 * players' input, writes it down as script lines, runs a frame and measures the result.
 */
#include "app/sim/match_run.hpp"

#include "app/modules.hpp"
#include "app/sim/bag_chaser.hpp"
#include "app/sim/person_player.hpp"
#include "core/settings.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/platform/paths.hpp"
#include "match/game_manager.hpp"

#include <algorithm>

namespace sim {

namespace {

/// The engine as the game runs it, headless and quiet.
struct HeadlessGame : engine::Engine {
    explicit HeadlessGame(const std::string& dataDir) {
        log().setEcho(false);
        app::registerAllComponents(registry());
        app::installSystems(*this);
        loadSceneTable((dataDir.empty() ? engine::platform::gameDataFolder() : dataDir) + "/scenes");
    }
};

}  // namespace

// The outcome keeps its defaults, undecided with zero frames, when the scene does not load or has
// no GameManager or Player1.
MatchOutcome playMatch(const MatchSpec& spec, const std::string& dataDir) {
    HeadlessGame e(dataDir);
    // Seeded before the scene loads, so that draws made during loading or start-up repeat as well.
    e.random().setSeed(spec.seed);
    const bool duel = spec.players == Players::TwoChasers;
    core::Settings settings = core::Settings::of(e);
    settings.set(core::keys::kBotHumanIndex, duel ? core::keys::kDuelMatch : core::keys::kBotMatch);
    settings.set(core::keys::kMapIndex, spec.map);
    settings.set(core::keys::kBotDifficulty, spec.difficulty);
    settings.set(core::keys::kCollectThreshold, spec.threshold);
    MatchOutcome out;
    if (!e.loadSceneNow(duel ? 3 : 4)) return out;
    // This is frame 0; the loop and the script lines therefore count from 1.
    e.runFrame(kMatchFrame);  // the start-ups
    auto* gm = e.findByPath("GameManager") ? e.findByPath("GameManager")->getComponent<match::GameManager>() : nullptr;
    engine::GameObject* one = e.findByPath("Player1");
    engine::GameObject* two = e.findByPath("Player2");
    if (gm == nullptr || one == nullptr) return out;
    auto* control = one->getComponent<match::PlayerControl>();

    BagChaser chaser1(1), chaser2(2);
    // Seed 1 gives 7936 here and 104760 for the person below, so neither generator runs in step
    // with the match's own.
    RandomTurner turner(spec.seed * 7919 + 17);
    // Its own generator, so a person's slips do not change the match's draws.
    const PersonProfile& profile = spec.players == Players::BotAndNovice    ? kNovice
                                   : spec.players == Players::BotAndAdult   ? kAdultCasual
                                   : spec.players == Players::BotAndSkilled ? kSkilled
                                                                            : kCasual;
    PersonPlayer person(varied(profile, spec.variant), spec.seed * 104729 + 31);
    if (spec.variant == Variant::Keys) person.holdKeys(e);
    // Writes straight into out.script by reference, so out must outlive it.
    ScriptRecorder script(out.script);
    int lastScore = 0;
    float sinceScore = 0;
    // The default 300 seconds come to about 18000 frames, the start-up frame included.
    const int frames = static_cast<int>(spec.maxSeconds / kMatchFrame);
    for (int frame = 1; frame < frames && !gm->gameFinished; ++frame) {
        if (spec.tap && spec.tap->first == frame && control != nullptr) {
            RandomTurner::press(*control, spec.tap->second);
            script.tap(frame, 1, spec.tap->second.c_str());
        }
        switch (spec.players) {
            case Players::LoneBot: break;
            case Players::BotAndTurner:
                if (control != nullptr) script.tap(frame, 1, turner.steer(*control));
                break;
            case Players::TwoChasers:
                if (two == nullptr) break;
                chaser1.steer(e, *gm, *one);
                chaser2.steer(e, *gm, *two);
                // Called every frame, though only changes are written: a key held for frames 10 to
                // 19 gives a down line at 10 and an up line at 20.
                script.hold(frame, 1, chaser1.held());
                script.tap(frame, 1, chaser1.tapped());
                script.hold(frame, 2, chaser2.held());
                script.tap(frame, 2, chaser2.tapped());
                break;
            case Players::BotAndPerfect:
                chaser1.steer(e, *gm, *one);
                script.hold(frame, 1, chaser1.held());
                script.tap(frame, 1, chaser1.tapped());
                break;
            case Players::BotAndCasual:
            case Players::BotAndNovice:
            case Players::BotAndAdult:
            case Players::BotAndSkilled:
                person.steer(*gm, *one, kMatchFrame);
                script.hold(frame, 1, person.held());
                script.tap(frame, 1, person.tapped());
                break;
        }
        // Input has to be set by now to count for this frame.
        e.runFrame(kMatchFrame);
        out.frames = frame + 1;
        const int score = gm->bagsCollected1 + gm->bagsCollected2;
        const engine::GameObject* bag = gm->bag.get();
        // Either player's score, or a moment without a bag, restarts the stretch. With scores at
        // frames 100 and 400 and a bag there throughout, frames 101 to 399 count, just under 5
        // seconds.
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

}  // namespace sim
