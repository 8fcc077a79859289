// What code that keeps or names a texture needs, without the renderer's whole
// interface (renderer.hpp): the handle, and how a text's lines are aligned.
#pragma once

#include <cstdint>

namespace engine::platform {

class Renderer;

/// A texture owned by the renderer. 0 is "none"; handles of destroyed textures are
/// never reused for another texture, so a stale handle draws nothing.
using TextureHandle = std::uint32_t;

enum class TextAlign { Left, Center, Right };

}  // namespace engine::platform
