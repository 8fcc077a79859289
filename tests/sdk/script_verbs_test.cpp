// The --script verbs of the simulated SDKs, and the online services driven
// through the game binary's own entry point alone: options, a script, a dump.
#include "sdk/script_verbs.hpp"
#include "app/run.hpp"
#include "engine/script/script.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>

using engine::script::parseScript;
using engine::script::ScriptAction;

TEST(SdkScriptVerbs, AcceptTheirWordsAndRefuseAnythingElseWithTheLine) {
    // A credit report must be an object whose values are strings. So "lots" and an empty object
    // are accepted by the parser, while the bare number 25 and an array are refused.
    const struct {
        const char* line;
        const char* says;  // nullptr: accepted
    } cases[] = {
        {"1 ads video-ready true", nullptr},
        {"1 ads video-ready false", nullptr},
        {"1 ads video-reward", nullptr},
        {"1 ads video-fail", nullptr},
        {"1 ads video-close", nullptr},
        {"1 ads offerwall-available true", nullptr},
        {"1 ads credit {\"credits\": \"25\", \"totalCredits\": \"140\"}", nullptr},
        {"1 ads credit {\"credits\": \"lots\"}", nullptr},
        {"1 ads credit {}", nullptr},
        {"1 services sign-in ok", nullptr},
        {"1 services sign-in fail", nullptr},
        {"1 ads", "ads needs video-ready"},
        {"1 ads video-ready", "ads needs video-ready"},
        {"1 ads video-ready yes", "ads needs video-ready"},
        {"1 ads video-reward now", "ads needs video-ready"},
        {"1 ads credit {\"credits\": 25}", "ads needs video-ready"},
        {"1 ads credit [\"credits\"]", "ads needs video-ready"},
        {"1 ads credit", "ads needs video-ready"},
        {"1 services sign-in", "services needs sign-in ok|fail"},
        {"1 services sign-out", "services needs sign-in ok|fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptAction> actions;
        std::string error;
        // A valid line goes first, so the line under test is the second and an error has to count
        // lines to name it correctly.
        const bool ok = parseScript(std::string("0 key W down\n") + c.line, actions, error, sdk::scriptVerbs());
        if (c.says == nullptr) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok);
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the line number.
            EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

namespace {

/// A run of the game binary's entry point, with its own save and dump files.
struct BinaryRun {
    // The save, log, script and dumps of a run all live here. The name depends only on the process
    // id, so two BinaryRun objects must not exist at once in one process.
    std::filesystem::path dir;
    app::Options options;

    BinaryRun() : dir(std::filesystem::temp_directory_path() / ("mazebags-online-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left, so the run starts without
        // a save.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        options.headless = true;
        options.prefsFile = (dir / "prefs.db").string();
        options.logFile = (dir / "log.txt").string();
        // Tests add their own values with push_back; assigning a new list would drop these two
        // answers.
        options.setInts = {{"ConsentGiven", 1}, {"PolicyAccepted", 1}};
    }
    ~BinaryRun() { std::filesystem::remove_all(dir); }

    /// Runs `script`; the dumps it names are files in `dir`.
    int run(const std::string& script) {
        // The stream is a temporary that closes at the end of this statement, so the script is
        // fully on disk before the run reads it.
        std::ofstream((dir / "run.script").string()) << script;
        options.scriptFile = (dir / "run.script").string();
        // Each capture must be ended by GetCapturedStderr before another can begin. The captured
        // text is dropped; what a test needs to read is in the log file.
        testing::internal::CaptureStderr();
        const int code = app::run(options);
        testing::internal::GetCapturedStderr();
        return code;
    }
    [[nodiscard]] nlohmann::json dump(const std::string& name) const {
        std::ifstream in((dir / name).string());
        // With exceptions turned off, a missing or malformed dump gives a discarded value instead
        // of a parse error thrown here.
        return nlohmann::json::parse(in, nullptr, false);
    }
    // Scripts need this full path, while dump() takes the bare name and adds the directory itself.
    [[nodiscard]] std::string file(const std::string& name) const { return (dir / name).string(); }
};

}  // namespace

TEST(OnlineServicesRun, ThreeMatchStartsAfterAStoredSevenStoreEightNineTen) {
    BinaryRun r;
    r.options.setInts.push_back({"GlobalPlayPressed", 7});
    // Each call is followed by a dump one step later, so every increment is seen by itself: 7
    // becomes 8, then 9, then 10. A single dump at the end could not tell three steps of one from
    // one step of three.
    ASSERT_EQ(r.run("3 call UniversalManager/AdsManager AdsManager.ShowAds\n4 dump " + r.file("a.json") +
                    "\n5 call UniversalManager/AdsManager AdsManager.ShowAds\n6 dump " + r.file("b.json") +
                    "\n7 call UniversalManager/AdsManager AdsManager.ShowAds\n8 dump " + r.file("c.json") + "\n"),
              0);
    EXPECT_EQ(r.dump("a.json")["prefs"]["GlobalPlayPressed"], 8);
    EXPECT_EQ(r.dump("b.json")["prefs"]["GlobalPlayPressed"], 9);
    EXPECT_EQ(r.dump("c.json")["prefs"]["GlobalPlayPressed"], 10);
}

TEST(OnlineServicesRun, ASignedInMediumBotMatchWon3To2UnlocksItsWinAndReports3333) {
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        BinaryRun r;
        r.options.scene = 4;
        r.options.signedIn = signedIn;
        r.options.setInts.push_back({"BotDifficultyLevel", 1});
        // All three actions share step 10 and rely on their order: both bag counts must be in
        // place before the winner is announced, because the score is worked out from them.
        ASSERT_EQ(r.run("10 set GameManager GameManager.bagsCollected1 3\n"
                        "10 set GameManager GameManager.bagsCollected2 2\n"
                        "10 call Canvas gameplayUI.WinnerAnnouncement 1\n"
                        "11 dump " +
                        r.file("end.json") + "\n"),
                  0);
        const nlohmann::json end = r.dump("end.json");
        const nlohmann::json& services = end["services"];
        EXPECT_EQ(services["signedIn"], signedIn);
        if (signedIn) {
            EXPECT_EQ(end["prefs"]["MediumModePerf"], 3333);
            // The win's achievement, then the score.
            ASSERT_EQ(services["reports"].size(), 2u);
            EXPECT_EQ(services["reports"][0]["identifier"], "MZBG4d7q2x9k1p0TA5");
            EXPECT_EQ(services["reports"][1]["value"], 3333);
            EXPECT_EQ(services["bestScores"]["MZBG4d7q2x9k1p0TL2"], 3333);
        } else {
            // The key must be absent, not zero: a signed-out win stores no performance at all.
            EXPECT_FALSE(end["prefs"].contains("MediumModePerf"));
            EXPECT_TRUE(services["reports"].empty());
        }
        std::ifstream log(r.file("log.txt"));
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // Checked in both passes, since the score is worked out and logged even when signed out;
        // only storing and reporting it depend on the sign-in. A lead of 1 over 3 bags gives
        // 0.3333, and so 3333.
        EXPECT_NE(text.find("1 / 3 = 0.3333 * 10000 = 3333%"), std::string::npos);
    }
}

TEST(OnlineServicesRun, TheAdsVerbsDriveTheSimulatedSdk) {
    BinaryRun r;
    // The video is made ready before it is played, and played before its reward is sent. Both
    // credit reports carry a total of 140 but only the first has credits, so a gold count of 25
    // shows that the total is never paid out.
    ASSERT_EQ(r.run("2 ads video-ready true\n"
                    "3 call UniversalManager/AdsManager AdsManager.PlayRewardedAd 0\n"
                    "4 ads video-reward\n"
                    "5 ads credit {\"credits\": \"25\", \"totalCredits\": \"140\"}\n"
                    "6 ads credit {\"totalCredits\": \"140\"}\n"
                    "8 dump " +
                    r.file("end.json") + "\n"),
              0);
    const nlohmann::json end = r.dump("end.json");
    // Counts the matches because the checks sit inside the loop: without the count, a dump with no
    // such component would pass unchecked.
    int managers = 0;
    for (const auto& o : end["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "UniversalManager" && o["path"] == "UniversalManager") {
                ++managers;
                EXPECT_EQ(c["fields"]["silverCoinsCount"], 100);
                EXPECT_EQ(c["fields"]["goldCoinsCount"], 25) << "the report without credits pays nothing";
            }
    EXPECT_EQ(managers, 1);
}
