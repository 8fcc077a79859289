// The game played with the keyboard alone, as a --script of key lines: from the
// home screen (the policy question first) through the setup screen into a bot
// match, its pause panel and back home; and into the shop and out again. No
// click, tap or call: every step is an arrow, Enter or Esc.
#include "app/cli.hpp"
#include "app/run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// A run of the game's entry point with its own save, and dumps read back.
class KeyboardRun {
public:
    KeyboardRun() : dir_(std::filesystem::temp_directory_path() / ("mazebags-keys-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        options_.headless = true;
        options_.prefsFile = (dir_ / "prefs.db").string();
        options_.logFile = (dir_ / "log.txt").string();
    }
    ~KeyboardRun() { std::filesystem::remove_all(dir_); }

    /// A key pressed at `frame` and let go in the next.
    KeyboardRun& press(int frame, const std::string& key) {
        script_ += std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key +
                   " up\n";
        return *this;
    }
    KeyboardRun& dump(int frame, const std::string& name) {
        script_ += std::to_string(frame) + " dump " + (dir_ / name).string() + "\n";
        return *this;
    }
    int run(int frames) {
        std::ofstream((dir_ / "run.script").string()) << script_;
        options_.scriptFile = (dir_ / "run.script").string();
        options_.frames = frames;
        testing::internal::CaptureStderr();
        const int code = app::run(options_);
        testing::internal::GetCapturedStderr();
        return code;
    }
    [[nodiscard]] nlohmann::json read(const std::string& name) const {
        std::ifstream in((dir_ / name).string());
        return nlohmann::json::parse(in, nullptr, false);
    }
    [[nodiscard]] int scene(const std::string& name) const { return read(name)["scene"].value("buildIndex", -1); }

private:
    std::filesystem::path dir_;
    app::Options options_;
    std::string script_;
};

constexpr int kHome = 0;
constexpr int kSetup = 1;
constexpr int kShop = 2;
constexpr int kBotMatch = 4;

TEST(KeyboardOnly, HomeThroughSetupIntoAMatchItsPausePanelAndBackHome) {
    KeyboardRun r;
    r.press(10, "Down")
        .press(12, "Return")  // the policy question: the ring starts on Accept
        .press(20, "Down")
        .press(22, "Return")  // the ring on PLAY; the opponent card opens
        .press(30, "Return")  // "Against the bot", the card's first choice
        .dump(45, "setup.json")
        .press(50, "Return")  // the setup screen's ring starts on Play
        .dump(80, "match.json")
        .press(85, "Escape")  // a first match: Esc closes the controls hint first
        .press(90, "Escape")  // the pause button's Esc
        .dump(95, "paused.json")
        .press(100, "Down")
        .press(102, "Right")
        .press(104, "Right")  // Resume, then along the card's row to Home
        .press(106, "Return")
        .dump(130, "home.json");
    ASSERT_EQ(r.run(131), 0);
    EXPECT_EQ(r.read("setup.json")["prefs"].value("PolicyAccepted", 0), 1);
    EXPECT_EQ(r.scene("setup.json"), kSetup);
    EXPECT_EQ(r.scene("match.json"), kBotMatch);
    EXPECT_EQ(r.read("match.json").value("timeScale", -1.0), 1.0);
    EXPECT_EQ(r.read("paused.json").value("timeScale", -1.0), 0.0);
    EXPECT_EQ(r.read("paused.json")["prefs"].value("ControlsHintSeen", 0), 1);
    EXPECT_EQ(r.scene("home.json"), kHome);
    EXPECT_EQ(r.read("home.json").value("timeScale", -1.0), 1.0);
}

TEST(KeyboardOnly, IntoTheShopAlongItsCardsAndOutWithEsc) {
    KeyboardRun r;
    r.press(10, "Down")
        .press(12, "Return")
        .press(20, "Down")
        .press(22, "Down")  // from PLAY down to the row below it
        .press(24, "Left")
        .press(26, "Left")  // along the row to Shop
        .press(28, "Return")
        .dump(50, "shop.json")
        .press(55, "Down")
        .press(57, "Down")
        .press(59, "Down")  // from the tabs into the cards
        .dump(62, "cards.json")
        .press(65, "Escape")
        .dump(90, "home.json");
    ASSERT_EQ(r.run(91), 0);
    EXPECT_EQ(r.scene("shop.json"), kShop);
    EXPECT_EQ(r.scene("cards.json"), kShop);
    EXPECT_EQ(r.scene("home.json"), kHome);
}

}  // namespace
