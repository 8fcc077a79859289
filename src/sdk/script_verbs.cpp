/*
 * Turns the script verbs "ads" and "services" into calls on the simulated SDKs. Each verb pairs a
 * check, which judges the argument text and supplies the error message, with an apply, which looks
 * up the simulated SDK in the engine and acts on it. Apply splits the same text again but reports
 * no bad arguments, so it counts on the check having passed.
 */
#include "sdk/script_verbs.hpp"

#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "sdk/ads/simulated_ads.hpp"
#include "sdk/games/simulated_game_services.hpp"

#include <nlohmann/json.hpp>

#include <optional>

namespace sdk {

namespace {

/// "NAME" or "NAME REST": the first word and what follows it.
std::pair<std::string_view, std::string_view> split(std::string_view args) {
    // "video-ready   true" gives "video-ready" and "true". Blanks at the end stay in the rest, so
    // "true " would not match "true". Both parts are views into args and last only as long as its
    // text.
    const auto blank = args.find_first_of(" \t");
    if (blank == std::string_view::npos) return {args, {}};
    std::string_view rest = args.substr(blank);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return {args.substr(0, blank), rest};
}

// The match is exact, so "True" or an empty word gives no value, which keeps a wrong word apart
// from a valid "no".
std::optional<bool> flag(std::string_view word, std::string_view yes, std::string_view no) {
    if (word == yes) return true;
    if (word == no) return false;
    return std::nullopt;
}

/// A JSON object of texts, as a credit report.
std::optional<ads::CreditReport> creditReport(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, which the object test
    // below rejects like any other non-object.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    ads::CreditReport report;
    for (const auto& [key, value] : doc.items()) {
        // One value that is not text refuses the whole report: {"a": "5"} passes, {"a": 5} does
        // not. An empty object passes as an empty report.
        if (!value.is_string()) return std::nullopt;
        report[key] = value.get<std::string>();
    }
    return report;
}

constexpr const char* kAdsUsage =
    "ads needs video-ready true|false, video-reward, video-fail, video-close, "
    "offerwall-available true|false or credit {JSON object of texts}";

bool checkAds(std::string_view args, std::string& error) {
    const auto [what, rest] = split(args);
    // Stays false for an unknown first word, which therefore ends in the usage message.
    bool ok = false;
    // has_value matters: "false" is a valid argument, though the flag it yields is false.
    if (what == "video-ready" || what == "offerwall-available") ok = flag(rest, "true", "false").has_value();
    else if (what == "video-reward" || what == "video-fail" || what == "video-close") ok = rest.empty();
    else if (what == "credit") ok = creditReport(rest).has_value();
    if (!ok) error = kAdsUsage;
    return ok;
}

void applyAds(engine::Engine& engine, std::string_view args, int line) {
    ads::SimulatedAds* sim = ads::SimulatedAds::find(engine);
    if (sim == nullptr) {
        engine.log().warning("SCRIPT: line " + std::to_string(line) + ": the ads SDK is not the simulated one");
        return;
    }
    const auto [what, rest] = split(args);
    // Anything but "true" would count as false here; the check has left only "false".
    if (what == "video-ready") sim->setVideoReady(rest == "true");
    else if (what == "video-reward") sim->reward();
    else if (what == "video-fail") sim->failShow();
    else if (what == "video-close") sim->closeVideoEarly();
    else if (what == "offerwall-available") sim->reportOfferwall(rest == "true");
    else if (what == "credit") sim->credit(creditReport(rest).value_or(ads::CreditReport{}));
}

bool checkServices(std::string_view args, std::string& error) {
    const auto [what, rest] = split(args);
    // The condition tests whether flag recognised the word, not what it means, so "fail" is
    // accepted just like "ok".
    if (what == "sign-in" && flag(rest, "ok", "fail")) return true;
    error = "services needs sign-in ok|fail";
    return false;
}

void applyServices(engine::Engine& engine, std::string_view args, int line) {
    games::SimulatedGameServices* sim = games::SimulatedGameServices::find(engine);
    if (sim == nullptr) {
        engine.log().warning("SCRIPT: line " + std::to_string(line) + ": the game service is not the simulated one");
        return;
    }
    // The result is stored for the next sign-in, so this script line has to run before the sign-in
    // it should decide.
    sim->decideNextSignIn(split(args).second == "ok");
}

}  // namespace

engine::script::ScriptVerbs scriptVerbs() {
    // Each entry is the verb, its check and its apply. A new argument word must go into both
    // functions: known to the check alone, it would pass and do nothing.
    return {{"ads", checkAds, applyAds}, {"services", checkServices, applyServices}};
}

}  // namespace sdk
