// Whole bot matches, headless with drawing off, on each of the six maps: the bot
// at medium speed against a scripted player 1 that heads for the bag by the
// keys, matches played back to back. Each iteration is one minute of game time;
// "sim_x_realtime" is game seconds per wall-clock second (the goal is at least
// 1,000). Baseline: the same scene and map for the same minute with nobody
// moving (the bot's agent off, no keys): the engine's floor for a match scene,
// so the difference is what the match itself costs.
//
// Names: "match/bot_match_mapN/ours" and "match/bot_match_mapN/baseline"; goals
// in tools/bench_goals.json.
#include "app/modules.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "match/game_manager.hpp"

#include "app/sim/bag_chaser.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/prefs/prefs.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerIteration = 60 * 60;  // one minute of game time
constexpr int kBotScene = 4;

class Match {
public:
    explicit Match(int map) {
        e_.log().setEcho(false);
        app::registerAllComponents(e_.registry());
        app::installSystems(e_);  // headless: nothing is drawn
        e_.loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
        e_.prefs().setInt("BotHumanIndexNo", 0);
        e_.prefs().setInt("MapIndexNo", map);
        e_.prefs().setInt("BotDifficultyLevel", 1);
        e_.prefs().setInt("CollectThreshold", 5);
    }

    /// A fresh match (the scene loaded anew), seeded; false when the scene is missing.
    bool start(std::uint64_t seed, bool atRest) {
        e_.random().setSeed(seed);
        if (!e_.loadSceneNow(kBotScene)) return false;
        gm_ = e_.findByName("GameManager")->getComponent<match::GameManager>();
        pawn_ = e_.findByName("Player1");
        chaser_ = sim::BagChaser();
        chaser_.release(e_);
        atRest_ = atRest;
        if (atRest) {
            if (auto* agent = e_.findByName("AIplayer")->getComponent<engine::PathAgent>()) agent->setEnabled(false);
        }
        ++matches_;
        return gm_ != nullptr && pawn_ != nullptr;
    }

    void frame() {
        if (!atRest_) chaser_.steer(e_, *gm_, *pawn_);
        e_.runFrame(kFrame);
    }
    [[nodiscard]] bool finished() const { return gm_->gameFinished; }
    [[nodiscard]] int matches() const { return matches_; }
    [[nodiscard]] int bags() const { return gm_->bagsCollected1 + gm_->bagsCollected2; }

private:
    engine::Engine e_;
    match::GameManager* gm_ = nullptr;
    engine::GameObject* pawn_ = nullptr;
    sim::BagChaser chaser_;
    bool atRest_ = false;
    int matches_ = 0;
};

void BotMatch(benchmark::State& state, int map) {
    Match m(map);
    std::uint64_t seed = 1;
    if (!m.start(seed, false)) {
        state.SkipWithError("the bot scene did not load");
        return;
    }
    long bags = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerIteration; ++i) {
            if (m.finished()) {
                bags += m.bags();
                state.PauseTiming();
                m.start(++seed, false);
                state.ResumeTiming();
            }
            m.frame();
        }
    }
    state.counters["sim_x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerIteration * kFrame,
                           benchmark::Counter::kIsRate);
    state.counters["matches_per_min"] =
        benchmark::Counter(static_cast<double>(m.matches() - 1), benchmark::Counter::kAvgIterations);
    state.counters["bags_per_min"] = benchmark::Counter(static_cast<double>(bags), benchmark::Counter::kAvgIterations);
}

void BotMatchBaseline(benchmark::State& state, int map) {
    Match m(map);
    if (!m.start(1, true)) {
        state.SkipWithError("the bot scene did not load");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < kFramesPerIteration; ++i) m.frame();
    state.counters["sim_x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerIteration * kFrame,
                           benchmark::Counter::kIsRate);
}

void registerAll() {
    for (int map = 0; map < 6; ++map) {
        const std::string figure = "match/bot_match_map" + std::to_string(map + 1);
        benchmark::RegisterBenchmark((figure + "/ours").c_str(), BotMatch, map)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((figure + "/baseline").c_str(), BotMatchBaseline, map)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

const bool registered = (registerAll(), true);

}  // namespace
