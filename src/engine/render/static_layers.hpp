// The tile layers at the bottom of a camera's picture (a maze's floor and
// walls), painted once into a picture a little larger than the view and copied
// from it: a panning camera changes every pixel of the view in every frame, so
// the tiles would otherwise be drawn again one by one, hundreds of copies a
// frame. The picture is painted again only when the view nears its edge or the
// tiles, their size or the background change.
//
// Tiles sit on one pixel grid anchored to the layers (their edges on whole
// pixels, as a tile-by-tile draw puts them) and the grid moves by whole pixels
// with the camera, so the picture shows what drawing the tiles one by one shows
// wherever a tile spans a whole number of pixels; where it does not, tile edges
// stay where the grid put them instead of trading a pixel between neighbours as
// the camera moves.
#pragma once

#include "engine/base/math.hpp"
#include "engine/platform/renderer.hpp"

#include <cstdint>
#include <vector>

namespace engine::render {

class Camera;
class TextureCache;
class TilemapRenderer;

class StaticLayers {
public:
    /// Draws `layers` (in order, straight onto `background`, nothing drawn
    /// under them) as `camera` sees them, through the picture. False when it
    /// cannot (no tiles, a picture the renderer cannot make): the caller draws
    /// the tiles itself.
    bool draw(platform::Renderer& renderer, TextureCache& textures, const Camera& camera,
              const std::vector<const TilemapRenderer*>& layers, Color background);
    /// Gives the picture back (the renderer goes, the scene changes).
    void release(platform::Renderer* renderer);

    /// Pictures painted so far (for tests and benchmarks).
    [[nodiscard]] std::uint64_t paints() const { return paints_; }

private:
    platform::TextureHandle picture_ = 0;
    std::uint64_t key_ = 0;       // what the picture shows: layers, their cells, scale, background
    int x0_ = 0, y0_ = 0;         // the picture's top-left corner on the grid (device pixels)
    int width_ = 0, height_ = 0;  // its size
    bool scaledTiles_ = false;    // some tiles are scaled: a view keeps a tile from the edge
    std::uint64_t paints_ = 0;
};

}  // namespace engine::render
