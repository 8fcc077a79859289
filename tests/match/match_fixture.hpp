// A headless engine as the game runs it (path-finding, physics, presentation,
// every component, the game's scene table) for the match controller and HUD
// tests, and a builder for small match scenes whose maps are made to order:
// so many pipes, so many instantiation points, a part left out. Class-wide
// state is reset first: many engines run in one test process.
#pragma once

#include "app/modules.hpp"
#include "core/universal_manager.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/ai_player.hpp"
#include "match/game_engine.hpp"
#include "match/game_manager.hpp"
#include "match/gameplay_ui.hpp"
#include "match/player_control.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace match_testing {

using nlohmann::json;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kDuelScene = 3;
inline constexpr int kBotScene = 4;

struct MatchEngine : GameEngine {
    /// Loads one of the game's scenes now and runs its first frame (the start sequence).
    void start(int buildIndex) {
        std::vector<engine::LoadError> errors;
        const bool loaded = loadSceneNow(buildIndex, &errors);
        ASSERT_TRUE(loaded) << (errors.empty() ? std::string("?") : errors.front().text());
        runFrame(kFrame);
    }

    /// Loads a scene document now (no frame run); fails the test on errors.
    bool load(const json& scene) {
        std::vector<engine::LoadError> errors;
        auto def = engine::parseScene(scene.dump(), "test.json", errors);
        if (def) loadSceneDef(*def, 0, &errors);
        for (const auto& e : errors) ADD_FAILURE() << e.text();
        return def.has_value() && errors.empty();
    }

    [[nodiscard]] engine::GameObject& object(const std::string& path) const {
        engine::GameObject* o = findByPath(path);
        if (o == nullptr) throw std::runtime_error("no object " + path);
        return *o;
    }
    [[nodiscard]] match::GameManager& gm() const { return *object("GameManager").getComponent<match::GameManager>(); }
    [[nodiscard]] match::GameplayUi& hud() const { return *object("Canvas").getComponent<match::GameplayUi>(); }
    [[nodiscard]] std::string text(const std::string& path) const {
        auto* t = object(path).getComponent<engine::ui::Text>();
        return t != nullptr ? t->text() : "<no text>";
    }

    /// Clicks the control at `path` as a tap would; false when it did not act.
    bool click(const std::string& path) {
        engine::GameObject* o = findByPath(path);
        return o != nullptr && installed<engine::ui::UiSystem>().clickObject(*o);
    }

    /// How many log lines are exactly `line`.
    [[nodiscard]] long lineCount(std::string_view line) const {
        return std::count(log().lines().begin(), log().lines().end(), line);
    }
    /// How many log lines start with `prefix`.
    [[nodiscard]] long linesStartingWith(std::string_view prefix) const {
        return std::count_if(log().lines().begin(), log().lines().end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    /// The live bags on the map.
    [[nodiscard]] std::vector<engine::GameObject*> bags() const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* root : roots())
            if (root->tag() == "moneyBag-collectible" && !root->pendingDestroy()) out.push_back(root);
        return out;
    }

    /// Removes the current bag as a pickup does and places the next one.
    void collectAndReplace() {
        match::GameManager& g = gm();
        if (engine::GameObject* bag = g.bag.get()) destroy(bag);
        g.checkForWinner();
        g.placeNextBag();
    }
};

// ---- Small match scenes -------------------------------------------------------------------------

/// One map of a small scene. Pipes sit on a row at y = 0 (x = 0, 1, 2, ...), group by group;
/// points start on a row at y = -5 so a test sees whether they moved.
struct MapSpec {
    std::vector<int> pipesPerGroup{2, 2, 2};
    int points = 3;
    bool pipeHolder = true;
    bool pointHolder = true;
};

/// What a small scene holds beside its maps.
struct SceneSpec {
    std::vector<MapSpec> maps{MapSpec{}};
    bool mapContainer = true;
    bool hud = true;
    int bagTemplates = 2;
    bool bot = true;      // "AIplayer" with the bot and a path-finding graph
    bool player2 = true;  // "Player2"
};

inline json spot(const std::string& name, float x, float y) { return {{"name", name}, {"position", {x, y, 0}}}; }

inline json smallMap(const MapSpec& m, int index) {
    json children = json::array();
    if (m.pipeHolder) {
        json groups = json::array();
        float x = 0;
        for (std::size_t g = 0; g < m.pipesPerGroup.size(); ++g) {
            json pipes = json::array();
            for (int i = 0; i < m.pipesPerGroup[g]; ++i, x += 1)
                pipes.push_back(spot("pipe" + std::to_string(g) + "_" + std::to_string(i), x, 0));
            groups.push_back({{"name", "pipes" + std::to_string(g)}, {"children", pipes}});
        }
        children.push_back({{"name", "pipes"}, {"children", groups}});
    }
    if (m.pointHolder) {
        json points = json::array();
        for (int i = 0; i < m.points; ++i) points.push_back(spot("point" + std::to_string(i), float(i), -5));
        children.push_back({{"name", "points"}, {"children", points}});
    }
    return {{"name", "map" + std::to_string(index + 1)}, {"active", false}, {"children", children}};
}

inline json textObject(const std::string& name, const std::string& value) {
    return {{"name", name}, {"components", {{{"type", "Text"}, {"fields", {{"text", value}}}}}}};
}

inline json strip(const std::string& name) {
    // Parked in the middle, so a test sees whether the HUD docked it.
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"},
               {"fields", {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"sizeDelta", {300, 100}}}}}}}};
}

/// A match scene with only what the controller and the HUD touch.
inline json smallScene(const SceneSpec& s) {
    json gmFields = {{"player1Access", "Player1"}, {"p1Canvas", "P1Label"}, {"collectibles", json::array()}};
    if (s.mapContainer) gmFields["maps"] = "maps";
    if (s.hud) gmFields["gpuiAccess"] = "Canvas";
    if (s.player2) gmFields.update({{"player2Access", "Player2"}, {"p2Canvas", "P2Label"}});
    if (s.bot) gmFields.update({{"aiPlayerAccess", "AIplayer"}, {"aiCanvas", "AILabel"}});
    json templates = json::array();
    for (int i = 0; i < s.bagTemplates; ++i) {
        const std::string name = "Bag" + std::to_string(i);
        gmFields["collectibles"].push_back("template:" + name);
        templates.push_back({{"name", name}, {"tag", "moneyBag-collectible"}});
    }

    json objects = json::array();
    objects.push_back({{"name", "GameManager"}, {"components", {{{"type", "GameManager"}, {"fields", gmFields}}}}});
    if (s.mapContainer) {
        json maps = json::array();
        for (std::size_t i = 0; i < s.maps.size(); ++i) maps.push_back(smallMap(s.maps[i], static_cast<int>(i)));
        objects.push_back({{"name", "maps"}, {"children", maps}});
    }
    auto pawn = [](const std::string& name, int id, float x) {
        return json{{"name", name},
                    {"position", {x, 10, 0}},
                    {"components",
                     {{{"type", "playerControl"}, {"fields", {{"gmAccess", "GameManager"}, {"PlayerId", id}}}}}}};
    };
    objects.push_back(pawn("Player1", 1, -10));
    objects.push_back(spot("P1Label", -20, 20));
    if (s.player2) {
        objects.push_back(pawn("Player2", 2, -11));
        objects.push_back(spot("P2Label", -21, 20));
    }
    if (s.bot) {
        objects.push_back(
            {{"name", "AIplayer"},
             {"position", {-12, 10, 0}},
             {"components",
              // No path agent: the bot stays where the set-up put it.
              {{{"type", "aiPlayer"}, {"fields", {{"gmAccess", "GameManager"}}}}, {{"type", "PathDestination"}}}}});
        objects.push_back(spot("AILabel", -22, 20));
        objects.push_back(
            {{"name", "PathGraph"}, {"components", {{{"type", "GridGraph"}, {"fields", {{"scanOnStart", false}}}}}}});
    }
    if (s.hud) {
        json hudFields = {{"gmAccess", "GameManager"},           {"p1NameDisplay", "Canvas/P1Name"},
                          {"p2NameDisplay", "Canvas/P2Name"},    {"winnerName", "Canvas/Panel/WinnerName"},
                          {"scoreGap", "Canvas/Panel/ScoreGap"}, {"p1Score", "Canvas/P1Score"},
                          {"p2Score", "Canvas/P2Score"},         {"winnerPanel", "Canvas/Panel"},
                          {"reviewPanel", "Canvas/Review"},      {"pauseButton", "Canvas/Pause"},
                          {"p1Display", "Canvas/P1Display"},     {"p1Controller", "Canvas/P1Controller"},
                          {"p2Display", "Canvas/P2Display"},     {"p2Controller", "Canvas/P2Controller"}};
        json panel = {{"name", "Panel"},
                      {"children", {textObject("WinnerName", "scene name"), textObject("ScoreGap", "scene gap")}}};
        objects.push_back(
            {{"name", "Canvas"},
             {"components", {{{"type", "Canvas"}}, {{"type", "gameplayUI"}, {"fields", hudFields}}}},
             {"children",
              {textObject("P1Name", "scene p1"), textObject("P2Name", "scene p2"), textObject("P1Score", "scene s1"),
               textObject("P2Score", "scene s2"), panel, json{{"name", "Review"}}, json{{"name", "Pause"}},
               strip("P1Display"), strip("P1Controller"), strip("P2Display"), strip("P2Controller")}}});
    }
    return {{"name", "SmallMatch"}, {"objects", objects}, {"templates", templates}};
}

}  // namespace match_testing
