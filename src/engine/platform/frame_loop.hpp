// The windowed game's frame loop, as each platform runs one.
#pragma once

#include <functional>

namespace engine::platform {

/// Calls `frame` about 60 times a second (at the display's rate where the renderer
/// waits for it) until it returns false. On a desktop this returns when the loop
/// ends. In a web browser, which must get control back between frames, the browser
/// calls `frame` at each animation frame and this never returns: whatever the caller
/// holds on its stack stays alive for the page's life.
void runFrames(std::function<bool()> frame);

}  // namespace engine::platform
