// mazebags: the game's entry point.
#include "app/cli.hpp"
#include "app/run.hpp"
#include "app/sim/simulate.hpp"

#include <cstdio>
#include <string>
#include <vector>

// Sends the arguments after a leading "simulate" to the simulator; otherwise parses them and runs
// the game, unless parsing set an exit code. Help and version text go to stdout, errors to stderr.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "simulate") return sim::simulateMain({args.begin() + 1, args.end()});
    const app::ParseResult parsed = app::parseCommandLine(args);
    if (parsed.exitCode >= 0) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    return app::run(parsed.options);
}
