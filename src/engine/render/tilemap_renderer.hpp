// Draws a grid of tiles centred on its object: `columns` x `rows` cells of
// `tileSize` world units, row-major from the top row; a cell of 0 is empty and
// k > 0 draws sprites[k - 1]. The map importer writes exactly these fields.
#pragma once

#include "engine/objects/component.hpp"
#include "engine/render/camera.hpp"

#include <string>
#include <vector>

namespace engine::render {

class TilemapRenderer final : public Component {
public:
    void reflect(Reflector& r) override;
    void onCreate() override;
    void onDestroy() override;

    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] float tileSize() const { return tileSize_; }
    [[nodiscard]] const std::vector<int>& cells() const { return cells_; }
    [[nodiscard]] const std::vector<std::string>& sprites() const { return sprites_; }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    /// The cell at `column`, `row` (row 0 at the top); 0 outside the grid.
    [[nodiscard]] int cell(int column, int row) const;
    /// World bounds of the whole grid (before any rotation of the object).
    [[nodiscard]] WorldRect bounds() const;

private:
    int columns_ = 0;
    int rows_ = 0;
    float tileSize_ = 1;
    std::vector<int> cells_;
    std::vector<std::string> sprites_;
    int sortingOrder_ = 0;
};

}  // namespace engine::render
