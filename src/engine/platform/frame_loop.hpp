// The windowed game's frame loop, as each platform runs one.
#pragma once

#include <functional>

namespace engine::platform {

class Renderer;

/// Calls `frame` about 60 times a second (at the display's rate where the renderer
/// waits for it) until it returns false. On a desktop this returns when the loop
/// ends. In a web browser, which must get control back between frames, the browser
/// calls `frame` at each animation frame and this never returns: whatever the caller
/// holds on its stack stays alive for the page's life.
///
/// With `renderer` (a desktop window), each frame the renderer shows waits for
/// its moment just before it is shown (Renderer::setPresentPacing), so frames
/// reach the screen at even intervals.
void runFrames(std::function<bool()> frame, Renderer* renderer = nullptr);

}  // namespace engine::platform
