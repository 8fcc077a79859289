/*
 * Stores walkability in a padded array and derives from it the moves and region labels a search
 * reads. Call reset() first, then setWalkable() for the blocked cells, then computeComponents();
 * until that last call the moves and labels do not reflect the edits. The geometric tests read the
 * walkable bytes directly, so they see edits at once. They work in cell units, found by
 * subtracting the origin and dividing by the cell size.
 */
#include "engine/nav/grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::nav {

void NavGrid::reset(int width, int height, Vec2 origin, float cellSize) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    origin_ = origin;
    cellSize_ = cellSize > 0 ? cellSize : 1;
    // The border adds two to each side: 3 x 2 cells need 5 x 4 = 20 nodes.
    const std::size_t n = static_cast<std::size_t>(width_ + 2) * static_cast<std::size_t>(height_ + 2);
    // Everything starts blocked and the loop below opens just the inner cells, which leaves the
    // border at 0.
    walkable_.assign(n, 0);
    component_.assign(n, 0);
    moves_.assign(n, 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) walkable_[static_cast<std::size_t>(node(x, y))] = 1;
}

int NavGrid::nodeAt(Vec2 world) const {
    const float fx = (world.x - origin_.x) / cellSize_;
    const float fy = (world.y - origin_.y) / cellSize_;
    // Written as a negated test so that NaN also gives -1. It must come before the casts, which
    // would truncate -0.5 to 0 and accept a point outside.
    if (!(fx >= 0 && fy >= 0 && fx < static_cast<float>(width_) && fy < static_cast<float>(height_))) return -1;
    return node(static_cast<int>(fx), static_cast<int>(fy));
}

Vec2 NavGrid::center(int n) const {
    return {origin_.x + (static_cast<float>(cellX(n)) + 0.5f) * cellSize_,
            origin_.y + (static_cast<float>(cellY(n)) + 0.5f) * cellSize_};
}

void NavGrid::setWalkable(int x, int y, bool walkable) {
    // Ignoring outside cells keeps the border blocked, which the unchecked steps of the flood fill
    // rely on.
    if (inside(x, y)) walkable_[static_cast<std::size_t>(node(x, y))] = walkable ? 1 : 0;
}

int NavGrid::walkableCount() const {
    return static_cast<int>(std::count(walkable_.begin(), walkable_.end(), std::uint8_t{1}));
}

std::array<int, 8> NavGrid::moveSteps() const {
    const int s = stride();
    // One row up is one stride. With width 3 the stride is 5 and the offsets are 1, -1, 5, -5, 6,
    // 4, -4, -6.
    return {1, -1, s, -s, s + 1, s - 1, -s + 1, -s - 1};
}

void NavGrid::computeComponents() {
    // The moves first: a search reads one byte per expanded cell instead of
    // testing up to twelve neighbours.
    const std::array<int, 8> step = moveSteps();
    moves_.assign(walkable_.size(), 0);
    for (std::size_t n = 0; n < walkable_.size(); ++n) {
        if (walkable_[n] == 0) continue;
        const auto open = [&](int d) {
            const auto at = static_cast<std::ptrdiff_t>(n) + d;
            return at >= 0 && static_cast<std::size_t>(at) < walkable_.size() &&
                   walkable_[static_cast<std::size_t>(at)] != 0;
        };
        std::uint8_t mask = 0;
        for (int i = 0; i < 4; ++i)
            if (open(step[i])) mask |= static_cast<std::uint8_t>(1u << i);
        // Each diagonal with the two straight steps beside it.
        const int side[4][2] = {{0, 2}, {1, 2}, {0, 3}, {1, 3}};
        // The straight bits must be complete before this loop reads them. For i = 1, the step
        // (-x,+y), bits 1 and 2 must be set before bit 5 can be.
        for (int i = 0; i < 4; ++i)
            if (open(step[4 + i]) && (mask >> side[i][0] & 1) != 0 && (mask >> side[i][1] & 1) != 0)
                mask |= static_cast<std::uint8_t>(1u << (4 + i));
        moves_[n] = mask;
    }

    std::fill(component_.begin(), component_.end(), 0);
    // A node is labelled when it is queued, so it enters at most once and one slot per node is
    // enough for all regions together.
    queue_.resize(walkable_.size());
    const int s = stride();
    // Straight steps are enough even for diagonal searches: a diagonal move needs both cells
    // beside it open, so it never joins two regions.
    const int steps[4] = {1, -1, s, -s};
    int label = 0;
    for (std::size_t start = 0; start < walkable_.size(); ++start) {
        if (walkable_[start] == 0 || component_[start] != 0) continue;
        ++label;
        std::size_t head = 0;
        std::size_t tail = 0;
        queue_[tail++] = static_cast<std::int32_t>(start);
        component_[start] = label;
        while (head < tail) {
            const int cur = queue_[head++];
            for (int step : steps) {
                // No bounds check is needed: cur is walkable, hence an inner cell, and its
                // neighbours lie at worst on the border.
                const auto next = static_cast<std::size_t>(cur + step);
                if (walkable_[next] != 0 && component_[next] == 0) {
                    component_[next] = label;
                    queue_[tail++] = static_cast<std::int32_t>(next);
                }
            }
        }
    }
}

// Searches square rings outward and stops at the first with a match; distance decides only between
// cells of the same ring. A nonzero region relies on up-to-date labels.
int NavGrid::nearestWalkable(Vec2 world, int rings, int region) const {
    if (width_ == 0 || height_ == 0) return -1;
    const float fx = (world.x - origin_.x) / cellSize_;
    const float fy = (world.y - origin_.y) / cellSize_;
    if (!std::isfinite(fx) || !std::isfinite(fy)) return -1;
    // Floor, not a plain cast, because the point may lie left of or below the grid: -0.3 belongs
    // to column -1, not 0.
    const int cx = static_cast<int>(std::floor(fx));
    const int cy = static_cast<int>(std::floor(fy));
    for (int r = 0; r <= rings; ++r) {
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (int y = cy - r; y <= cy + r; ++y) {
            for (int x = cx - r; x <= cx + r; ++x) {
                // Skips the inside of the square, which smaller rings have covered. Cells off the
                // grid are passed over, so a point just outside can still find one.
                if (std::max(std::abs(x - cx), std::abs(y - cy)) != r || !inside(x, y)) continue;
                const int n = node(x, y);
                if (!walkable(n) || (region != 0 && component(n) != region)) continue;
                const Vec2 c = center(n);
                const float d = (c.x - world.x) * (c.x - world.x) + (c.y - world.y) * (c.y - world.y);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = n;
                }
            }
        }
        if (best >= 0) return best;
    }
    return -1;
}

float NavGrid::freeMargin(Vec2 point, float cap) const {
    const float px = (point.x - origin_.x) / cellSize_;
    const float py = (point.y - origin_.y) / cellSize_;
    if (!std::isfinite(px) || !std::isfinite(py)) return 0;
    const int cx = static_cast<int>(std::floor(px));
    const int cy = static_cast<int>(std::floor(py));
    if (!inside(cx, cy) || walkable_[static_cast<std::size_t>(node(cx, cy))] == 0) return 0;
    // Starts at the cap and can only shrink; a negative cap counts as 0.
    float margin = std::max(cap, 0.0f);
    // Cells farther out than this are at least the cap away and cannot lower the result. A cap of
    // 0.45 gives a reach of 2.
    const int reach = static_cast<int>(std::ceil(margin)) + 1;
    for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            if (inside(x, y) && walkable_[static_cast<std::size_t>(node(x, y))] != 0) continue;
            // Chebyshev distance from the point to this blocked (or outside) cell.
            const float dx = std::max({static_cast<float>(x) - px, px - static_cast<float>(x + 1), 0.0f});
            // A gap is 0 where the point lies within the cell's span. With px = 2.3, column 3 is
            // 0.7 away and column 1 is 0.3 away.
            const float dy = std::max({static_cast<float>(y) - py, py - static_cast<float>(y + 1), 0.0f});
            // The larger gap counts, since a square meets a cell only when it overlaps it on both
            // axes.
            margin = std::min(margin, std::max(dx, dy));
        }
    }
    return margin;
}

bool NavGrid::clearLine(Vec2 a, Vec2 b, float margin) const {
    // In cell units: cell (i, j) spans [i, i + 1] x [j, j + 1].
    const float ax = (a.x - origin_.x) / cellSize_;
    const float ay = (a.y - origin_.y) / cellSize_;
    const float bx = (b.x - origin_.x) / cellSize_;
    const float by = (b.y - origin_.y) / cellSize_;
    // Converting a non-finite value to int is undefined, so such points are refused before the
    // floors below.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return false;
    // Touching a cell's edge is not entering it.
    constexpr float kEps = 1e-4f;
    // The half-size stays above kEps so the ranges below cannot come out empty. At h = 0, a
    // vertical line on x = 2 would run from column 2 to column 1 and test nothing.
    const float h = std::max(margin, 1e-3f);
    const float x0 = std::min(ax, bx);
    const float x1 = std::max(ax, bx);
    const float dx = bx - ax;
    const float dy = by - ay;
    // A nearly vertical segment would divide by almost zero below, so its whole y range is used
    // for every column it touches.
    const bool vertical = std::fabs(dx) < 1e-7f;
    const int i0 = static_cast<int>(std::floor(x0 - h + kEps));
    const int i1 = static_cast<int>(std::floor(x1 + h - kEps));
    for (int i = i0; i <= i1; ++i) {
        // The part of the segment whose square reaches into column i.
        const float lo = std::max(x0, static_cast<float>(i) - h);
        const float hi = std::min(x1, static_cast<float>(i + 1) + h);
        float ylo = 0;
        float yhi = 0;
        if (vertical) {
            ylo = std::min(ay, by);
            yhi = std::max(ay, by);
        } else {
            // The heights of the centre line at both ends of that part. From (0.5, 0.5) to (2.5,
            // 1.5) with h = 0.25, column 1 has lo = 0.75 and hi = 2.25, giving y from 0.625 to
            // 1.375. Widened by h, that spans rows 0 and 1.
            const float ya = ay + (lo - ax) * dy / dx;
            const float yb = ay + (hi - ax) * dy / dx;
            ylo = std::min(ya, yb);
            yhi = std::max(ya, yb);
        }
        const int j0 = static_cast<int>(std::floor(ylo - h + kEps));
        const int j1 = static_cast<int>(std::floor(yhi + h - kEps));
        // Cells outside the grid count as blocked, so a line that leaves it fails.
        for (int j = j0; j <= j1; ++j)
            if (!inside(i, j) || walkable_[static_cast<std::size_t>(node(i, j))] == 0) return false;
    }
    return true;
}

}  // namespace engine::nav
