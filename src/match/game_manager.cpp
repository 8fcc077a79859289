/*
 * Runs a match from the set-up of its maze to the win: it puts pawns and bag points on pipes drawn
 * at random, lays out one bag after another, checks the counts against the threshold and keeps the
 * name labels by their pawns. onStart prepares the map first, because that fills the list of
 * points the bags are drawn from. After that the pickups drive the match: Competitor::pickUp
 * raises a count here, then calls checkForWinner and placeNextBag. Pawns and points share
 * usedPipes, so a pipe taken by one is refused to the others.
 */
#include "match/game_manager.hpp"

#include "core/settings.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/physics/physics.hpp"
#include "match/ai_player.hpp"
#include "match/gameplay_ui.hpp"
#include "match/player_control.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace match {

namespace {

// setUpMap reads children 0 to 2 of the pipe holder; pipes under any further child would not enter
// the draw.
constexpr int kPipeGroups = 3;
// A spot that misses a free pipe this often keeps the place the scene gave it.
constexpr int kPointDraws = 8;
// Labels float this far above their pawn, in world units.
constexpr float kLabelLift = 0.6f;
// A label's size in world units (the scenes' label canvases): two pawns nearer
// than this side by side would have their labels overlap.
constexpr float kLabelWidth = 1.5f;
constexpr float kLabelHeight = 0.3f;

constexpr const char* kBotObjectName = "AIplayer";

}  // namespace

GameManager::ClassState& GameManager::state(engine::Engine& engine) { return engine.classState<ClassState>(); }

// The warnings in reportMissingParts quote some of these field names, so a name changed here has
// to change there too.
void GameManager::reflect(engine::Reflector& r) {
    r.field("gpuiAccess", hud);
    r.field("aiPlayerAccess", bot);
    r.field("player1Access", player1);
    r.field("player2Access", player2);
    r.field("p1Canvas", player1Label);
    r.field("p2Canvas", player2Label);
    r.field("aiCanvas", botLabel);
    r.field("collectibles", bagTemplates);
    r.field("maps", maps);

    r.field("collectible", bag);
    r.field("bagsCollected1", bagsCollected1);
    r.field("bagsCollected2", bagsCollected2);
    r.field("collectThreshold", collectThreshold);
    r.field("gameFinished", gameFinished);
    r.field("ranLocPicker", pointPick);
    r.field("lastPointPick", lastPointPick);
    r.field("ranCollPicker", bagPick);
    r.field("botHumanIndexNo", matchKind);
    r.field("currentMap", currentMap);
    r.field("usedLocPipes", usedPipes);
}

// Reads the settings on the first call and keeps the result, so a later change to them, such as
// the map index prepareNextMatch stores, does not disturb the match in progress. It also makes the
// call independent of onCreate: AiPlayer::onCreate may ask for the set-up first.
const core::MatchSetup& GameManager::setup() {
    if (!setup_) setup_ = core::MatchSetup::read(core::Settings::of(engine()), engine().log());
    return *setup_;
}

// With a manager, callers share its kept set-up; without one, each call reads the settings afresh.
core::MatchSetup matchSetupOf(engine::Engine& engine, GameManager* manager) {
    return manager != nullptr ? manager->setup() : core::MatchSetup::read(core::Settings::of(engine), engine.log());
}

void GameManager::onCreate() {
    // The first manager created holds the slot; a second one leaves it alone.
    if (state(engine()).instance == nullptr) state(engine()).instance = this;
    collectThreshold = setup().threshold;
}

void GameManager::onDestroy() {
    // A manager that does not hold the slot must not clear it, or the one still registered could
    // no longer be found through the class state.
    if (state(engine()).instance == this) state(engine()).instance = nullptr;
}

void GameManager::onStart() {
    reportMissingParts();
    setUpMap(setup().playedMap());
    matchKind = setup().kind;
    if (setup().duel()) {
        player1Pawn = player1.object();
        player2Pawn = player2.object();
        placeLabels();
    } else if (setup().botMatch()) {
        // The bot found by name replaces the scene's link, and placeNextBag below uses it to pass
        // on the new target.
        engine::GameObject* botObject = engine().findByName(kBotObjectName);
        bot = botObject != nullptr ? botObject->getComponent<AiPlayer>() : nullptr;
        if (!bot) engine().log().warning(std::string("GameManager: no bot on an object named ") + kBotObjectName);
        botPawn = bot.object();
        player1Pawn = player1.object();
        placeLabels();
    }
    // Comes last because it needs the points listed by setUpMap and the bot settled just above.
    placeNextBag();
}

void GameManager::onLateFrame(float dt) {
    (void)dt;
    placeLabels();
}

// Warns but stops nothing: the code that uses these links checks them again and skips what is
// absent.
void GameManager::reportMissingParts() {
    auto& log = engine().log();
    if (!hud) log.warning("GameManager: missing the HUD (gpuiAccess)");
    if (bagTemplates.empty()) log.warning("GameManager: no bag templates (collectibles), so no bag is placed");
    for (std::size_t i = 0; i < bagTemplates.size(); ++i)
        if (!bagTemplates[i])
            log.warning("GameManager: bag template " + std::to_string(i) + " of collectibles is missing");

    // An unknown kind does not say which competitors to expect, so their links go unchecked.
    if (!setup().knownKind()) return;
    if (!player1) log.warning("GameManager: missing player 1 (player1Access)");
    if (!player1Label) log.warning("GameManager: missing player 1's label canvas (p1Canvas)");
    if (setup().duel()) {
        if (!player2) log.warning("GameManager: missing player 2 (player2Access)");
        if (!player2Label) log.warning("GameManager: missing player 2's label canvas (p2Canvas)");
    } else {
        if (!bot) log.warning("GameManager: missing the bot (aiPlayerAccess)");
        if (!botLabel) log.warning("GameManager: missing the bot's label canvas (aiCanvas)");
    }
}

// Adds to the end of `out` without clearing it, which lets setUpMap join the pipes of several
// groups into one list.
void GameManager::appendChildren(const engine::GameObject& holder, std::vector<engine::ObjectRef>& out) {
    for (engine::GameObject* child : holder.children()) out.emplace_back(child);
}

bool GameManager::pipeUsed(const engine::ObjectRef& pipe) const {
    return std::find(usedPipes.begin(), usedPipes.end(), pipe) != usedPipes.end();
}

void GameManager::moveOnto(engine::GameObject& mover, engine::Vec3 target) {
    // A body already in the world would otherwise sweep there through the walls.
    if (auto* body = mover.getComponent<engine::Rigidbody2D>(); body != nullptr && body->enabled())
        body->teleport(target);
    else mover.setPosition(target);
}

// Chooses and activates the map, then places the pawns, then the bag points. The lists it fills
// are appended to and not cleared, so a second run on the same manager would list the maps, pipes
// and points twice.
void GameManager::setUpMap(int levelNo) {
    auto& log = engine().log();
    engine::GameObject* container = maps.get();
    if (container == nullptr) {
        log.warning("GameManager: missing the map container (maps)");
        return;
    }
    // A negative index is caught before the cast, which would turn it into a huge unsigned number.
    engine::GameObject* map = levelNo >= 0 ? container->child(static_cast<std::size_t>(levelNo)) : nullptr;
    if (map == nullptr && container->childCount() > 0) {
        // An empty maze with no bag would never end: play the first map instead.
        log.warning("GameManager: no map with index " + std::to_string(levelNo) + "; playing map index 0");
        // The index has to follow the map, since mapList is indexed with it further down: index 7
        // among six maps becomes 0 here.
        levelNo = 0;
        map = container->child(0);
    }
    if (map == nullptr) {
        log.warning("GameManager: no map with index " + std::to_string(levelNo));
        return;
    }
    const std::string mapName = "map " + std::to_string(levelNo);
    currentMap = map;
    currentPipeHolder = map->child(0);
    currentPointHolder = map->child(1);
    if (!currentPipeHolder) log.warning("GameManager: " + mapName + " lacks its pipe holder (child 0)");
    if (!currentPointHolder) log.warning("GameManager: " + mapName + " lacks its instantiation-point holder (child 1)");
    currentPipeGroup = currentPipeHolder ? currentPipeHolder->child(0) : nullptr;
    const std::size_t pointCount = currentPointHolder ? currentPointHolder->childCount() : 0;

    appendChildren(*container, mapList);

    const bool botMatch = setup().botMatch();
    if (botMatch) {
        // This order is the order of the random draws below, so swapping the entries changes the
        // places a given seed produces.
        competitorList = {bot.object(), player1.object()};
    } else if (setup().duel()) {
        competitorList = {player1.object(), player2.object()};
    }

    if (currentPipeHolder) {
        for (int g = 0; g < kPipeGroups; ++g) {
            currentPipeGroup = currentPipeHolder->child(static_cast<std::size_t>(g));
            if (!currentPipeGroup) {
                log.warning("GameManager: the pipe holder of " + mapName + " lacks pipe group " + std::to_string(g));
                continue;
            }
            appendChildren(*currentPipeGroup.get(), pipeList);
        }
    }
    log.line("Pipes Count: " + std::to_string(pipeList.size()));

    if (engine::GameObject* chosen = mapList[static_cast<std::size_t>(levelNo)].get()) chosen->setActive(true);
    // Scanned after the map is activated and before any pawn moves, so the paths are those of the
    // maze being played; a duel has no bot to need them.
    if (botMatch) engine::nav::scanAll(engine());

    // Drawing from an empty pipe list has nothing to land on: everything keeps its scene place.
    const int pipeCount = static_cast<int>(pipeList.size());
    auto& random = engine().random();
    for (const engine::ObjectRef& entry : competitorList) {
        engine::GameObject* pawn = entry.get();
        if (pawn == nullptr || pipeCount == 0) continue;
        int k = random.range(0, pipeCount);
        // A taken pipe earns one more draw, and a second miss leaves the pawn at its scene place.
        // With one of 10 pipes taken, both draws miss about once in 100.
        if (pipeUsed(pipeList[static_cast<std::size_t>(k)])) {
            k = random.range(0, pipeCount);
            if (pipeUsed(pipeList[static_cast<std::size_t>(k)])) continue;
        }
        engine::GameObject* pipe = pipeList[static_cast<std::size_t>(k)].get();
        if (pipe == nullptr) continue;
        moveOnto(*pawn, pipe->position());
        usedPipes.push_back(pipeList[static_cast<std::size_t>(k)]);
    }

    if (currentPointHolder) appendChildren(*currentPointHolder.get(), pointList);
    log.line("Point Count: " + std::to_string(pointCount));

    // The points draw after the pawns and avoid their pipes as well as each other's. With half of
    // the pipes taken, eight draws in a row miss about once in 256.
    for (const engine::ObjectRef& entry : pointList) {
        engine::GameObject* point = entry.get();
        for (int draw = 0; draw < kPointDraws && point != nullptr && pipeCount > 0; ++draw) {
            const int k = random.range(0, pipeCount);
            const engine::ObjectRef& pipe = pipeList[static_cast<std::size_t>(k)];
            if (pipeUsed(pipe) || !pipe) continue;
            point->setPosition(pipe->position());
            usedPipes.push_back(pipe);
            break;
        }
        log.line("Used List Count: " + std::to_string(usedPipes.size()));
    }
}

void GameManager::placeNextBag() {
    // This check ends the supply of bags, not gameFinished: at a threshold of 3, either side's
    // third bag stops it here. A threshold of 0 would place no bag at all.
    if (bagsCollected1 >= collectThreshold || bagsCollected2 >= collectThreshold) return;
    const int pointCount = static_cast<int>(pointList.size());
    if (pointCount == 0) {
        engine().log().warning("GameManager: the map has no instantiation points, so no bag is placed");
        return;
    }
    if (bagTemplates.empty()) return;  // reported at the start

    auto& random = engine().random();
    if (pointCount == 1) {
        // No other point to move to: every bag comes back to the only one.
        pointPick = 0;
    } else {
        // Redraws until the point differs from the last one, so no two bags in a row appear at the
        // same place in the list. The loop can end because at least two points exist; a single
        // point would repeat forever, hence the branch above.
        do {
            pointPick = random.range(0, pointCount);
        } while (pointPick == lastPointPick);
    }
    bagPick = random.range(0, static_cast<int>(bagTemplates.size()));

    engine::GameObject* bagTemplate = bagTemplates[static_cast<std::size_t>(bagPick)].get();
    engine::GameObject* point = pointList[static_cast<std::size_t>(pointPick)].get();
    // Leaving here keeps `bag` and lastPointPick as they were, so the next call still avoids the
    // point last used.
    if (bagTemplate == nullptr || point == nullptr) {
        engine().log().warning("GameManager: bag template " + std::to_string(bagPick) + " or instantiation point " +
                               std::to_string(pointPick) + " is missing, so no bag is placed");
        return;
    }
    const engine::Vec3 at = point->position();
    bag = engine().instantiate(*bagTemplate, {at.x, at.y, 0}, gameObject().rotation());
    lastPointPick = pointPick;
    // Has to follow the assignment of `bag`, which updateDestination reads back from this manager
    // to set the bot's target.
    if (AiPlayer* chaser = bot.get()) chaser->updateDestination();
}

// Called after each pickup. Player 1's count is tested first and would win if both had reached the
// threshold; winner 2 means the bot in a bot match.
void GameManager::checkForWinner() {
    int winner = 0;
    if (bagsCollected1 >= collectThreshold) winner = 1;
    else if (bagsCollected2 >= collectThreshold) winner = 2;
    else return;
    if (GameplayUi* shown = hud.get()) shown->announceWinner(winner);
    gameFinished = true;
}

void GameManager::placeLabels() {
    engine::StepMotion& motion = engine().motion();
    // Each label above its pawn; when the two would overlap (the pawns side by
    // side, as they may start), the lower pawn's (player 2's on a level) goes
    // below it instead, so both names stay readable.
    auto place = [&motion](const engine::ObjectRef& canvas, const engine::ObjectRef& pawn, bool below) {
        engine::GameObject* c = canvas.get();
        engine::GameObject* p = pawn.get();
        // A label without its pawn, or a pawn without its label, is passed over and the other pair
        // is still placed.
        if (c == nullptr || p == nullptr) return;
        const engine::Vec3 at = p->position();
        c->setPosition({at.x, at.y + (below ? -kLabelLift : kLabelLift), 0});
        // Drawn with its pawn, which glides between physics steps.
        motion.shift(*c, motion.offset(*p));
    };
    auto pair = [&](const engine::ObjectRef& firstLabel, const engine::ObjectRef& first,
                    const engine::ObjectRef& secondLabel, const engine::ObjectRef& second) {
        bool firstBelow = false;
        bool secondBelow = false;
        if (first && second) {
            const engine::Vec3 a = first->position();
            const engine::Vec3 b = second->position();
            // Both distances must be short for the labels to collide. Pawns at (0, 0) and (1, 0.2)
            // are 1 and 0.2 apart, under 1.5 and 0.3, so the first label drops to y -0.6 and the
            // second rises to 0.8.
            if (std::abs(a.x - b.x) < kLabelWidth && std::abs(a.y - b.y) < kLabelHeight) {
                firstBelow = a.y < b.y;
                secondBelow = !firstBelow;
            }
        }
        place(firstLabel, first, firstBelow);
        place(secondLabel, second, secondBelow);
    };
    // A match of any other kind leaves the labels where they are.
    if (setup().duel()) pair(player1Label, player1Pawn, player2Label, player2Pawn);
    else if (setup().botMatch()) pair(player1Label, player1Pawn, botLabel, botPawn);
}

}  // namespace match
