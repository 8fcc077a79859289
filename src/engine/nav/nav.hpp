// Grid path-finding: a graph scanned from the maze's static colliders, and an
// agent that runs its object along it to a target object at a maximum speed.
// The public face of the module.
//
//   GridGraph        a rectangle of cells; scan() marks a cell walkable when a
//                    circle of agentRadius at its centre overlaps no static solid
//                    collider of an active object. Give it the maze's cell size
//                    and centre it so cell centres fall on corridor centres.
//   PathDestination  the object to reach ("target").
//   PathAgent        moves its object, every frame in the engine's agents phase,
//                    along the smoothed path toward the target's current
//                    position, never faster than maxSpeed. It plans at once for
//                    its first target and after the graph is scanned again, and
//                    then every repathInterval seconds (which also recovers after
//                    a push off its line): a replaced target, or one that moved to
//                    another cell, is taken up at the next re-plan (or, with a
//                    takeUpDelay, that long after it was replaced), and till then
//                    it runs on along the path it has. With repathInterval 0 it
//                    plans whenever the target is replaced or changes cell. With
//                    an acceleration it gains speed at that rate and brakes in
//                    time to round each turn at the speed the turn allows: none
//                    at a right angle or sharper unless turnSpeed lets it keep
//                    some (on a grid of corridors it then takes every turn at
//                    that speed, and turns back from standing); it runs onto its
//                    end without braking. It stands still while the target is missing,
//                    destroyed or inactive, or cannot be reached.
//
// The agent only sets its object's position. When the object has a dynamic
// Rigidbody2D, the physics world takes that as a move to sweep (see
// physics.hpp), so walls still stop the bot and its trigger contacts
// (the bag) are reported like a pawn's.
#pragma once

#include "engine/base/math.hpp"
#include "engine/nav/astar.hpp"
#include "engine/nav/grid.hpp"
#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"
#include "engine/objects/system.hpp"

#include <cstdint>
#include <vector>

namespace engine {

class Registry;
class NavSystem;
class Collider2D;

/// What a path query found.
struct PathResult {
    bool found = false;
    /// The path ends at the asked point itself, not at the walkable cell beside it.
    bool endsAtGoal = false;
};

class GridGraph : public Component {
public:
    void reflect(Reflector& r) override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    /// Rebuilds the cells from the static solid colliders of the active objects now.
    void scan();
    [[nodiscard]] bool scanned() const { return scanned_; }
    /// Counts scans, so agents notice a new one.
    [[nodiscard]] std::uint32_t version() const { return version_; }

    /// A smoothed path from `from` to `to` into `out`: the points to run through
    /// after `from`, the last one `to` (or, when `to` lies in a blocked cell, the
    /// walkable cell beside it). Allocates nothing once `out` has grown.
    PathResult findPath(Vec2 from, Vec2 to, std::vector<Vec2>& out);

    [[nodiscard]] const nav::NavGrid& grid() const { return grid_; }
    /// Whether a world point lies within the graph's rectangle.
    [[nodiscard]] bool covers(Vec2 point) const;
    /// The node under a world point, or -1 (also before the first scan).
    [[nodiscard]] int nodeAt(Vec2 point) const { return scanned_ ? grid_.nodeAt(point) : -1; }

    [[nodiscard]] Vec2 center() const { return center_; }
    void setCenter(Vec2 c) { center_ = c; }
    void setSize(int width, int height);
    [[nodiscard]] float cellSize() const { return cellSize_; }
    void setCellSize(float size) { cellSize_ = size > 0 ? size : cellSize_; }
    [[nodiscard]] float agentRadius() const { return agentRadius_; }
    void setAgentRadius(float radius) { agentRadius_ = radius < 0 ? 0 : radius; }
    void setDiagonals(bool on) { diagonals_ = on; }

private:
    [[nodiscard]] Vec2 worldCenter() const;
    void block(const Collider2D& collider);

    Vec2 center_{};
    int width_ = 32;
    int height_ = 32;
    float cellSize_ = 0.5f;
    float agentRadius_ = 0.2f;
    bool diagonals_ = true;
    bool scanOnStart_ = true;

    nav::NavGrid grid_;
    nav::GridPathfinder finder_;
    std::vector<int> cells_;
    std::vector<Vec2> points_;
    std::vector<Vec2> smoothed_;
    bool scanned_ = false;
    std::uint32_t version_ = 0;
};

class PathDestination : public Component {
public:
    void reflect(Reflector& r) override { r.field("target", target_); }
    [[nodiscard]] ObjectRef target() const { return target_; }
    void setTarget(ObjectRef target) { target_ = target; }

private:
    ObjectRef target_;
};

class PathAgent : public Component {
public:
    void reflect(Reflector& r) override;
    void onEnable() override;
    void onDisable() override;

    [[nodiscard]] float maxSpeed() const { return maxSpeed_; }
    void setMaxSpeed(float speed) { maxSpeed_ = speed > 0 ? speed : 0; }
    [[nodiscard]] float pickNextWaypointDistance() const { return pickNextWaypointDistance_; }
    void setPickNextWaypointDistance(float d) { pickNextWaypointDistance_ = d > 0 ? d : 0; }
    [[nodiscard]] float repathInterval() const { return repathInterval_; }
    void setRepathInterval(float seconds) { repathInterval_ = seconds > 0 ? seconds : 0; }
    /// How fast it gains and sheds speed, units per second squared (0: at once).
    [[nodiscard]] float acceleration() const { return acceleration_; }
    void setAcceleration(float a) { acceleration_ = a > 0 ? a : 0; }
    /// With an acceleration: the speed it keeps through a right-angle turn
    /// (0: it takes each from standing, as momentum alone allows). Never above
    /// maxSpeed; turning back is always from standing.
    [[nodiscard]] float turnSpeed() const { return turnSpeed_; }
    void setTurnSpeed(float speed) { turnSpeed_ = speed > 0 ? speed : 0; }
    /// Seconds between a target's replacement and the agent taking it up (0: at
    /// its next re-plan); till then it runs on along the path it has.
    [[nodiscard]] float takeUpDelay() const { return takeUpDelay_; }
    void setTakeUpDelay(float seconds) { takeUpDelay_ = seconds > 0 ? seconds : 0; }
    /// How fast it runs now.
    [[nodiscard]] float speed() const { return speed_; }

    /// The points still to run through, in order (world space).
    [[nodiscard]] const std::vector<Vec2>& path() const { return path_; }
    [[nodiscard]] std::size_t nextWaypoint() const { return next_; }
    [[nodiscard]] bool hasPath() const { return hasPath_; }
    /// Standing at the end of its path (at the target, or as near as the graph allows).
    [[nodiscard]] bool reachedEnd() const { return hasPath_ && next_ >= path_.size(); }
    /// Path searches made so far.
    [[nodiscard]] int plans() const { return plans_; }

    /// One agents-phase update; the nav system calls it.
    void tick(float dt, NavSystem& nav);

private:
    void clearPath();
    void plan(GridGraph& graph, GameObject& target, Vec2 from, Vec2 goal);
    void follow(float dt);
    /// The highest speed at `at` from which it can still brake for the turns ahead.
    [[nodiscard]] float speedLimit(Vec2 at) const;
    /// The highest speed at which it can turn from heading `in` to `out`.
    [[nodiscard]] float speedThrough(Vec2 in, Vec2 out) const;
    /// The share of `speed` it keeps turning from `in` to `out`.
    [[nodiscard]] float keptAt(float speed, Vec2 in, Vec2 out) const;

    float maxSpeed_ = 1.0f;
    float pickNextWaypointDistance_ = 0.05f;
    float repathInterval_ = 0.5f;
    float acceleration_ = 0;
    float turnSpeed_ = 0;
    float takeUpDelay_ = 0;
    ComponentRef<GridGraph> graph_;

    std::vector<Vec2> path_;
    std::size_t next_ = 0;
    bool hasPath_ = false;
    bool endsAtTarget_ = false;
    ObjectId plannedTarget_{};
    int plannedNode_ = -1;
    const GridGraph* plannedGraph_ = nullptr;
    std::uint32_t plannedVersion_ = 0;
    bool planned_ = false;
    float sincePlan_ = 0;
    int plans_ = 0;
    float speed_ = 0;
    Vec2 heading_{};
    ObjectId seenTarget_{};
    float seenFor_ = 0;
};

/// Runs the agents and owns the list of graphs.
class NavSystem : public System {
public:
    void agents(float dt) override;
    /// Scans every active graph (the match set-up calls it once the map is active).
    void scanAll();
    /// The first active graph covering `point`, else the first active graph, else nullptr.
    [[nodiscard]] GridGraph* graphAt(Vec2 point) const;
    [[nodiscard]] const std::vector<GridGraph*>& graphs() const { return graphs_; }

    // Called by the components.
    void add(GridGraph& graph);
    void remove(GridGraph& graph);
    void add(PathAgent& agent);
    void remove(PathAgent& agent);

private:
    std::vector<GridGraph*> graphs_;
    std::vector<PathAgent*> agents_;
};

/// Registers GridGraph, PathAgent and PathDestination.
void registerNavComponents(Registry& registry);

namespace nav {
/// Scans every graph; does nothing when path-finding is not installed.
void scanAll(Engine& engine);
}  // namespace nav

}  // namespace engine
