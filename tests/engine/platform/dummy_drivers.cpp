// Every test in this process draws and plays on SDL's dummy drivers, however it
// was started (ctest passes only the first of its environment settings through
// test discovery, and a developer may run the binary by hand). A value already
// set is kept.
#include <cstdlib>

namespace {

const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
