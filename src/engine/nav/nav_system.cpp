// The nav system: runs the agents in the engine's agents phase and scans graphs.
#include "engine/nav/nav.hpp"

#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/physics/physics.hpp"

#include <algorithm>

namespace engine {

void NavSystem::agents(float dt) {
    // Agents only move transforms; none can join or leave the list meanwhile.
    for (PathAgent* agent : agents_) agent->tick(dt, *this);
}

void NavSystem::scanAll() {
    for (GridGraph* graph : graphs_) graph->scan();
}

GridGraph* NavSystem::graphAt(Vec2 point) const {
    for (GridGraph* graph : graphs_)
        if (graph->covers(point)) return graph;
    return graphs_.empty() ? nullptr : graphs_.front();
}

void NavSystem::add(GridGraph& graph) {
    if (std::find(graphs_.begin(), graphs_.end(), &graph) == graphs_.end()) graphs_.push_back(&graph);
}

void NavSystem::remove(GridGraph& graph) { std::erase(graphs_, &graph); }

void NavSystem::add(PathAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavSystem::remove(PathAgent& agent) { std::erase(agents_, &agent); }

void registerNavComponents(Registry& registry) {
    registry.add<GridGraph>("GridGraph");
    registry.add<PathAgent>("PathAgent");
    registry.add<PathDestination>("PathDestination");
}

namespace nav {

void scanAll(Engine& engine) {
    if (auto* nav = engine.system<NavSystem>()) nav->scanAll();
}

}  // namespace nav
}  // namespace engine
