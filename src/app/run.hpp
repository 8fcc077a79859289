// Runs the game for a parsed command line: set-up, the frame loop, shut-down.
#pragma once

#include "app/cli.hpp"

namespace app {

/// Returns the process exit code.
int run(const Options& options);

}  // namespace app
