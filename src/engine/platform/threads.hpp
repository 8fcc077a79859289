// Whether this build can start threads of its own. The web build has no shared
// memory (a page would need cross-origin isolation for it), so it has none, and
// work meant for a worker is done where it is asked for.
#pragma once

namespace engine::platform {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

}  // namespace engine::platform
