// Generated mazes for the benchmarks: corridors one cell wide, carved depth-first
// over the odd cells of a size x size square whose cells all start as wall.
#pragma once

#include <random>
#include <utility>
#include <vector>

namespace bench_support {

/// Calls open(x, y) for every cell the carve turns into corridor; `rng` drives
/// the carve and is left where it stopped, so a caller can draw on from it.
template <class Open>
void carveMaze(int size, std::mt19937& rng, Open&& open) {
    const int cells = (size - 1) / 2;
    std::vector<char> seen(static_cast<std::size_t>(cells * cells), 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    open(1, 1);
    const int dx[4] = {1, -1, 0, 0};
    const int dy[4] = {0, 0, 1, -1};
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        int options[4];
        int count = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + dx[d];
            const int ny = cy + dy[d];
            if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && !seen[static_cast<std::size_t>(ny * cells + nx)])
                options[count++] = d;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[rng() % static_cast<unsigned>(count)];
        const int nx = cx + dx[d];
        const int ny = cy + dy[d];
        seen[static_cast<std::size_t>(ny * cells + nx)] = 1;
        open(2 * cx + 1 + dx[d], 2 * cy + 1 + dy[d]);
        open(2 * nx + 1, 2 * ny + 1);
        stack.emplace_back(nx, ny);
    }
}

}  // namespace bench_support
