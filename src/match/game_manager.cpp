#include "match/game_manager.hpp"

#include "core/pref_keys.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "engine/physics/physics.hpp"
#include "match/ai_player.hpp"
#include "match/gameplay_ui.hpp"
#include "match/map_pace.hpp"
#include "match/player_control.hpp"

#include <algorithm>
#include <string>

namespace match {

namespace {

constexpr int kPipeGroups = 3;
// A spot that misses a free pipe this often keeps the place the scene gave it.
constexpr int kPointDraws = 8;
// Labels float this far above their pawn, in world units.
constexpr float kLabelLift = 0.6f;

constexpr const char* kBotObjectName = "AIplayer";

}  // namespace

void GameManager::reflect(engine::Reflector& r) {
    r.field("gpuiAccess", gpuiAccess);
    r.field("aiPlayerAccess", aiPlayerAccess);
    r.field("player1Access", player1Access);
    r.field("player2Access", player2Access);
    r.field("p1Canvas", p1Canvas);
    r.field("p2Canvas", p2Canvas);
    r.field("aiCanvas", aiCanvas);
    r.field("collectibles", collectibles);
    r.field("maps", maps);

    r.field("collectible", collectible);
    r.field("bagsCollected1", bagsCollected1);
    r.field("bagsCollected2", bagsCollected2);
    r.field("collectThreshold", collectThreshold);
    r.field("gameFinished", gameFinished);
    r.field("ranLocPicker", ranLocPicker);
    r.field("storeLocPicker", storeLocPicker);
    r.field("ranCollPicker", ranCollPicker);
    r.field("botHumanIndexNo", botHumanIndexNo);
    r.field("currMapHolder", currMapHolder);
    r.field("usedLocPipes", usedLocPipes);
}

void GameManager::onCreate() {
    collectThreshold = engine().prefs.getInt(core::keys::kCollectThreshold, core::keys::kDefaultCollectThreshold);
    // No score ever reaches a threshold below 1 from above, so such a match could never end.
    if (collectThreshold < 1) {
        engine().log.line("GameManager: a threshold of " + std::to_string(collectThreshold) +
                          " bags cannot be played; " + "playing to " +
                          std::to_string(core::keys::kDefaultCollectThreshold));
        collectThreshold = core::keys::kDefaultCollectThreshold;
    }
}

void GameManager::onStart() {
    reportMissingParts();
    MapSettings(engine().prefs.getInt(core::keys::kMapIndex, 0));
    botHumanIndexNo = engine().prefs.getInt(core::keys::kBotHumanIndex, core::keys::kDefaultMatchKind);
    if (botHumanIndexNo == core::keys::kDuelMatch) {
        p1T = player1Access.object();
        p2T = player2Access.object();
        placeLabels();
    } else if (botHumanIndexNo == core::keys::kBotMatch) {
        engine::GameObject* bot = engine().findByName(kBotObjectName);
        aiPlayerAccess = bot != nullptr ? bot->getComponent<aiPlayer>() : nullptr;
        if (!aiPlayerAccess) engine().log.line(std::string("GameManager: no bot on an object named ") + kBotObjectName);
        aiT = aiPlayerAccess.object();
        p1T = player1Access.object();
        placeLabels();
    }
    InstantiateCollectible();
}

void GameManager::onLateFrame(float dt) {
    (void)dt;
    placeLabels();
}

void GameManager::reportMissingParts() {
    auto& log = engine().log;
    if (!gpuiAccess) log.line("GameManager: missing the HUD (gpuiAccess)");
    if (collectibles.empty()) log.line("GameManager: no bag templates (collectibles), so no bag is placed");
    for (std::size_t i = 0; i < collectibles.size(); ++i)
        if (!collectibles[i])
            log.line("GameManager: bag template " + std::to_string(i) + " of collectibles is missing");

    const int kind = engine().prefs.getInt(core::keys::kBotHumanIndex, core::keys::kDefaultMatchKind);
    if (kind != core::keys::kBotMatch && kind != core::keys::kDuelMatch) return;
    if (!player1Access) log.line("GameManager: missing player 1 (player1Access)");
    if (!p1Canvas) log.line("GameManager: missing player 1's label canvas (p1Canvas)");
    if (kind == core::keys::kDuelMatch) {
        if (!player2Access) log.line("GameManager: missing player 2 (player2Access)");
        if (!p2Canvas) log.line("GameManager: missing player 2's label canvas (p2Canvas)");
    } else {
        if (!aiPlayerAccess) log.line("GameManager: missing the bot (aiPlayerAccess)");
        if (!aiCanvas) log.line("GameManager: missing the bot's label canvas (aiCanvas)");
    }
}

void GameManager::appendChildren(const engine::GameObject& holder, std::vector<engine::ObjectRef>& out) {
    for (engine::GameObject* child : holder.children()) out.emplace_back(child);
}

bool GameManager::pipeUsed(const engine::ObjectRef& pipe) const {
    return std::find(usedLocPipes.begin(), usedLocPipes.end(), pipe) != usedLocPipes.end();
}

void GameManager::moveOnto(engine::GameObject& mover, engine::Vec3 target) {
    // A body already in the world would otherwise sweep there through the walls.
    if (auto* body = mover.getComponent<engine::Rigidbody2D>(); body != nullptr && body->enabled())
        body->teleport(target);
    else mover.setPosition(target);
}

void GameManager::MapSettings(int levelNo) {
    auto& log = engine().log;
    engine::GameObject* container = maps.get();
    if (container == nullptr) {
        log.line("GameManager: missing the map container (maps)");
        return;
    }
    engine::GameObject* map = levelNo >= 0 ? container->child(static_cast<std::size_t>(levelNo)) : nullptr;
    if (map == nullptr && container->childCount() > 0) {
        // An empty maze with no bag would never end: play the first map instead.
        log.line("GameManager: no map with index " + std::to_string(levelNo) + "; playing map index 0");
        levelNo = 0;
        map = container->child(0);
    }
    if (map == nullptr) {
        log.line("GameManager: no map with index " + std::to_string(levelNo));
        return;
    }
    const std::string mapName = "map " + std::to_string(levelNo);
    currMapHolder = map;
    currPipeHolder = map->child(0);
    currInstPointHolder = map->child(1);
    if (!currPipeHolder) log.line("GameManager: " + mapName + " lacks its pipe holder (child 0)");
    if (!currInstPointHolder) log.line("GameManager: " + mapName + " lacks its instantiation-point holder (child 1)");
    currXPipeHolder = currPipeHolder ? currPipeHolder->child(0) : nullptr;
    const std::size_t pointCount = currInstPointHolder ? currInstPointHolder->childCount() : 0;

    appendChildren(*container, mapsList);

    const int kind = engine().prefs.getInt(core::keys::kBotHumanIndex, core::keys::kDefaultMatchKind);
    if (kind == core::keys::kBotMatch) {
        playerList = {aiPlayerAccess.object(), player1Access.object()};
    } else if (kind == core::keys::kDuelMatch) {
        playerList = {player1Access.object(), player2Access.object()};
    }

    if (currPipeHolder) {
        for (int g = 0; g < kPipeGroups; ++g) {
            currXPipeHolder = currPipeHolder->child(static_cast<std::size_t>(g));
            if (!currXPipeHolder) {
                log.line("GameManager: the pipe holder of " + mapName + " lacks pipe group " + std::to_string(g));
                continue;
            }
            appendChildren(*currXPipeHolder.get(), pipesList);
        }
    }
    log.line("Pipes Count: " + std::to_string(pipesList.size()));

    if (engine::GameObject* chosen = mapsList[static_cast<std::size_t>(levelNo)].get()) chosen->setActive(true);
    if (const auto* pace = map->getComponent<MapPace>()) applyPace(*pace);
    if (kind == core::keys::kBotMatch) engine::nav::scanAll(engine());

    // Drawing from an empty pipe list has nothing to land on: everything keeps its scene place.
    const int pipeCount = static_cast<int>(pipesList.size());
    auto& random = engine().random;
    for (const engine::ObjectRef& entry : playerList) {
        engine::GameObject* pawn = entry.get();
        if (pawn == nullptr || pipeCount == 0) continue;
        int k = random.range(0, pipeCount);
        if (pipeUsed(pipesList[static_cast<std::size_t>(k)])) {
            k = random.range(0, pipeCount);
            if (pipeUsed(pipesList[static_cast<std::size_t>(k)])) continue;
        }
        engine::GameObject* pipe = pipesList[static_cast<std::size_t>(k)].get();
        if (pipe == nullptr) continue;
        moveOnto(*pawn, pipe->position());
        usedLocPipes.push_back(pipesList[static_cast<std::size_t>(k)]);
    }

    if (currInstPointHolder) appendChildren(*currInstPointHolder.get(), instPointsList);
    log.line("Point Count: " + std::to_string(pointCount));

    for (const engine::ObjectRef& entry : instPointsList) {
        engine::GameObject* point = entry.get();
        for (int draw = 0; draw < kPointDraws && point != nullptr && pipeCount > 0; ++draw) {
            const int k = random.range(0, pipeCount);
            const engine::ObjectRef& pipe = pipesList[static_cast<std::size_t>(k)];
            if (pipeUsed(pipe) || !pipe) continue;
            point->setPosition(pipe->position());
            usedLocPipes.push_back(pipe);
            break;
        }
        log.line("Used List Count: " + std::to_string(usedLocPipes.size()));
    }
}

void GameManager::applyPace(const MapPace& pace) {
    if (pace.pawnSpeed > 0)
        for (playerControl* pawn : {player1Access.get(), player2Access.get()})
            if (pawn != nullptr) pawn->speed = pace.pawnSpeed;
    if (pace.botAcceleration > 0)
        if (engine::GameObject* bot = aiPlayerAccess.object().get())
            if (auto* agent = bot->getComponent<engine::PathAgent>()) agent->setAcceleration(pace.botAcceleration);
}

void GameManager::InstantiateCollectible() {
    if (bagsCollected1 >= collectThreshold || bagsCollected2 >= collectThreshold) return;
    const int pointCount = static_cast<int>(instPointsList.size());
    if (pointCount == 0) {
        engine().log.line("GameManager: the map has no instantiation points, so no bag is placed");
        return;
    }
    if (collectibles.empty()) return;  // reported at the start

    auto& random = engine().random;
    if (pointCount == 1) {
        // No other point to move to: every bag comes back to the only one.
        ranLocPicker = 0;
    } else {
        do {
            ranLocPicker = random.range(0, pointCount);
        } while (ranLocPicker == storeLocPicker);
    }
    ranCollPicker = random.range(0, static_cast<int>(collectibles.size()));

    engine::GameObject* bagTemplate = collectibles[static_cast<std::size_t>(ranCollPicker)].get();
    engine::GameObject* point = instPointsList[static_cast<std::size_t>(ranLocPicker)].get();
    if (bagTemplate == nullptr || point == nullptr) {
        engine().log.line("GameManager: bag template " + std::to_string(ranCollPicker) + " or instantiation point " +
                          std::to_string(ranLocPicker) + " is missing, so no bag is placed");
        return;
    }
    const engine::Vec3 at = point->position();
    collectible = engine().instantiate(*bagTemplate, {at.x, at.y, 0}, gameObject().rotation());
    storeLocPicker = ranLocPicker;
    if (aiPlayer* bot = aiPlayerAccess.get()) bot->DestinationUpdate();
}

void GameManager::WinnerPanel() {
    int winner = 0;
    if (bagsCollected1 >= collectThreshold) winner = 1;
    else if (bagsCollected2 >= collectThreshold) winner = 2;
    else return;
    if (gameplayUI* hud = gpuiAccess.get()) hud->WinnerAnnouncement(winner);
    gameFinished = true;
}

void GameManager::placeLabels() {
    engine::StepMotion& motion = engine().motion;
    auto follow = [&motion](const engine::ObjectRef& canvas, const engine::ObjectRef& pawn) {
        engine::GameObject* c = canvas.get();
        engine::GameObject* p = pawn.get();
        if (c == nullptr || p == nullptr) return;
        const engine::Vec3 at = p->position();
        c->setPosition({at.x, at.y + kLabelLift, 0});
        // Drawn with its pawn, which glides between physics steps.
        motion.shift(*c, motion.offset(*p));
    };
    if (botHumanIndexNo == core::keys::kDuelMatch) {
        follow(p1Canvas, p1T);
        follow(p2Canvas, p2T);
    } else if (botHumanIndexNo == core::keys::kBotMatch) {
        follow(aiCanvas, aiT);
        follow(p1Canvas, p1T);
    }
}

}  // namespace match
