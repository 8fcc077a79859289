// libFuzzer entry point: see fuzzing::sceneInput in harness.hpp.
#include "harness.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Passes the fuzzer's bytes to the scene check as they are and turns a returned problem into an
// abort, which libFuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = fuzzing::sceneInput({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "scene: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
