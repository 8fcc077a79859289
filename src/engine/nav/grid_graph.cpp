// GridGraph: the scan from colliders and the path query on top of A*.
#include "engine/nav/nav.hpp"

#include "engine/objects/engine.hpp"
#include "engine/objects/object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/pose.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Larger graphs are refused when loaded; a maze of this game is a few dozen cells a side.
constexpr int kMaxCellsPerSide = 4096;
// How far a start point in a blocked cell (an agent pushed against a wall) looks
// for a walkable one, in cells.
constexpr int kStartSearchRings = 3;
// Bounds of the margin (in cells) that smoothed legs keep from blocked cells.
constexpr float kMinLineMargin = 0.05f;
constexpr float kMaxLineMargin = 0.45f;
}  // namespace

void GridGraph::reflect(Reflector& r) {
    r.field("center", center_);
    int width = width_;
    int height = height_;
    r.field("width", width);
    r.field("height", height);
    float cellSize = cellSize_;
    r.field("cellSize", cellSize);
    float agentRadius = agentRadius_;
    r.field("agentRadius", agentRadius);
    r.field("diagonals", diagonals_);
    r.field("scanOnStart", scanOnStart_);
    if (!r.reading()) return;
    const std::string range = "must be from 1 to " + std::to_string(kMaxCellsPerSide);
    if (width < 1 || width > kMaxCellsPerSide) r.fail("width", range);
    else width_ = width;
    if (height < 1 || height > kMaxCellsPerSide) r.fail("height", range);
    else height_ = height;
    if (!(cellSize > 0)) r.fail("cellSize", "must be positive");
    else cellSize_ = cellSize;
    if (agentRadius < 0) r.fail("agentRadius", "must not be negative");
    else agentRadius_ = agentRadius;
}

void GridGraph::onEnable() {
    if (auto* nav = system<NavSystem>()) nav->add(*this);
}

void GridGraph::onDisable() {
    if (auto* nav = system<NavSystem>()) nav->remove(*this);
}

void GridGraph::onStart() {
    if (scanOnStart_ && !scanned_) scan();
}

void GridGraph::setSize(int width, int height) {
    width_ = std::clamp(width, 1, kMaxCellsPerSide);
    height_ = std::clamp(height, 1, kMaxCellsPerSide);
}

Vec2 GridGraph::worldCenter() const { return physics::worldPose(gameObject()).position.xy() + center_; }

bool GridGraph::covers(Vec2 point) const {
    const Vec2 c = worldCenter();
    const float hw = static_cast<float>(width_) * cellSize_ * 0.5f;
    const float hh = static_cast<float>(height_) * cellSize_ * 0.5f;
    return point.x >= c.x - hw && point.x < c.x + hw && point.y >= c.y - hh && point.y < c.y + hh;
}

void GridGraph::scan() {
    const Vec2 c = worldCenter();
    const Vec2 origin{c.x - static_cast<float>(width_) * cellSize_ * 0.5f,
                      c.y - static_cast<float>(height_) * cellSize_ * 0.5f};
    grid_.reset(width_, height_, origin, cellSize_);
    // Colliders of one object come one after another in the engine's list, so the
    // question "does a moving body carry this object?" is asked once per object.
    const GameObject* lastObject = nullptr;
    bool lastStatic = false;
    for (Component* component : engine().components()) {
        auto* collider = dynamic_cast<Collider2D*>(component);
        if (collider == nullptr || collider->isTrigger() || !collider->isActiveAndEnabled()) continue;
        const GameObject& o = collider->gameObject();
        if (o.pendingDestroy()) continue;
        if (&o != lastObject) {
            lastObject = &o;
            lastStatic = collider->isStaticSolid();
        }
        if (lastStatic) block(*collider);
    }
    grid_.computeComponents();
    finder_.prepare(grid_);
    scanned_ = true;
    ++version_;
}

void GridGraph::block(const Collider2D& collider) {
    const Collider2D::Shape s = collider.worldShape();
    const float r = agentRadius_;
    float ex = 0;
    float ey = 0;
    const float cs = std::cos(s.angle);
    const float sn = std::sin(s.angle);
    if (s.circle) {
        ex = ey = s.radius + r;
    } else {
        ex = std::fabs(cs) * s.halfSize.x + std::fabs(sn) * s.halfSize.y + r;
        ey = std::fabs(sn) * s.halfSize.x + std::fabs(cs) * s.halfSize.y + r;
    }
    // Cells whose centres fall inside the shape's box grown by the radius.
    const Vec2 origin = grid_.origin();
    const float size = grid_.cellSize();
    const int x0 = std::max(0, static_cast<int>(std::ceil((s.center.x - ex - origin.x) / size - 0.5f)));
    const int x1 =
        std::min(grid_.width() - 1, static_cast<int>(std::floor((s.center.x + ex - origin.x) / size - 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::ceil((s.center.y - ey - origin.y) / size - 0.5f)));
    const int y1 =
        std::min(grid_.height() - 1, static_cast<int>(std::floor((s.center.y + ey - origin.y) / size - 0.5f)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = origin.x + (static_cast<float>(x) + 0.5f) * size - s.center.x;
            const float py = origin.y + (static_cast<float>(y) + 0.5f) * size - s.center.y;
            bool blocked = false;
            if (s.circle) {
                const float reach = s.radius + r;
                blocked = px * px + py * py < reach * reach;
            } else {
                // Into the box's own frame; the distance from the box, 0 inside it.
                const float lx = std::fabs(px * cs + py * sn) - s.halfSize.x;
                const float ly = std::fabs(-px * sn + py * cs) - s.halfSize.y;
                if (lx <= 0 && ly <= 0) {
                    blocked = true;
                } else {
                    const float qx = std::max(lx, 0.0f);
                    const float qy = std::max(ly, 0.0f);
                    blocked = qx * qx + qy * qy < r * r;
                }
            }
            if (blocked) grid_.setWalkable(x, y, false);
        }
    }
}

PathResult GridGraph::findPath(Vec2 from, Vec2 to, std::vector<Vec2>& out) {
    out.clear();
    if (!scanned_) return {};
    int start = grid_.nodeAt(from);
    if (start < 0 || !grid_.walkable(start)) start = grid_.nearestWalkable(from, kStartSearchRings, 0);
    if (start < 0) return {};
    const int region = grid_.component(start);
    int goal = grid_.nodeAt(to);
    const bool exact = goal >= 0 && grid_.walkable(goal);
    // A goal on a walkable cell of another region lies behind a wall: unreachable.
    if (exact && grid_.component(goal) != region) return {};
    // A goal in a blocked cell (against a wall) is approached from the cell beside it.
    if (!exact) goal = grid_.nearestWalkable(to, 1, region);
    if (goal < 0 || !finder_.search(grid_, start, goal, diagonals_, cells_)) return {};

    // The chain to smooth: where we stand, the cells where the path turns, the goal.
    points_.clear();
    points_.push_back(from);
    const std::size_t n = cells_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const bool turn = i == 0 || i + 1 == n || (cells_[i] - cells_[i - 1]) != (cells_[i + 1] - cells_[i]);
        if (turn) points_.push_back(grid_.center(cells_[i]));
    }
    const Vec2 last = grid_.center(goal);
    const bool nearGoal = (to - last).length() <= grid_.cellSize();
    if (exact || nearGoal) points_.push_back(to);
    // Legs keep the agent's radius from blocked cells: where walls fill whole
    // cells, as in the tile maps, that keeps its collider off them at corners.
    const float margin = std::clamp(agentRadius_ / grid_.cellSize(), kMinLineMargin, kMaxLineMargin);
    nav::smoothPath(grid_, points_, margin, smoothed_, std::min(margin, grid_.freeMargin(from, margin)));
    out.assign(smoothed_.begin() + 1, smoothed_.end());
    return {true, exact || nearGoal};
}

}  // namespace engine
