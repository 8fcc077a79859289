// --clock reaches the device of a real run: the shop's weekend marker follows the
// given local time and zone, and a time that does not exist stops the launch.
#include "reliability/child_process.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

const nlohmann::json* findObject(const nlohmann::json& o, const std::string& name) {
    if (o.value("name", "") == name) return &o;
    for (const auto& child : o.value("children", nlohmann::json::array()))
        if (const auto* found = findObject(child, name)) return found;
    return nullptr;
}

/// The exit status of a headless run of the shop at `clock`, and the dumped weekend badge's active flag.
std::pair<int, std::optional<bool>> runShopAt(const std::filesystem::path& dir, const std::string& clock) {
    const std::string dump = (dir / "dump.json").string();
    std::filesystem::remove(dump);
    auto child = reliability::spawnChild(MAZEBAGS_GAME_BINARY,
                                         {"--headless", "--scene", "2", "--frames", "2", "--prefs",
                                          (dir / "save.db").string(), "--clock", clock, "--dump-state", dump},
                                         (dir / "err.txt").string(),
                                         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    if (child.pid < 0) return {-1, std::nullopt};
    reliability::readAll(child.out);
    ::close(child.out);
    const int status = reliability::waitChild(child.pid);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    if (!state.is_object()) return {code, std::nullopt};
    for (const auto& root : state["objects"])
        if (const auto* badge = findObject(root, "WeekendBadge")) return {code, badge->value("active", true)};
    return {code, std::nullopt};
}

}  // namespace

TEST(ClockRun, TheShopsWeekendMarkerFollowsTheGivenClock) {
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-clock-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* clock;
        int code;
        std::optional<bool> shown;
    } cases[] = {
        {"2026-12-25T19:00:00-05:00", 0, true},   // Friday evening here, Saturday by UTC
        {"2026-12-26T19:00:00-05:00", 0, false},  // Saturday evening here, Sunday by UTC
        {"2026-12-26T08:59:00+09:00", 0, false},  // Saturday morning here, Friday by UTC
        {"2026-12-27T23:00:00+09:00", 0, true},   // Sunday here
        {"2026-12-32T12:00:00+00:00", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        const auto [code, shown] = runShopAt(dir, c.clock);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(shown, c.shown);
    }
    std::filesystem::remove_all(dir);
}
