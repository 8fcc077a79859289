/*
 * Checks the file, the document and the key's form in turn; the key is stored only after the last
 * check, and the log lines leave its value out.
 */
#include "services/service_settings.hpp"

#include "engine/objects/scene_loader.hpp"
#include "sdk/ads/ads_sdk.hpp"

namespace services {

void ServiceSettings::read(engine::Engine& engine, const std::string& file) {
    // Cleared first, so a failed reread cannot leave an earlier key in use.
    adsAppKey_.reset();
    std::string text;
    if (!engine::readTextFile(file, text)) {
        engine.log.line("ADS: no settings file " + file + ": the ads SDK is not started");
        return;
    }
    // With exceptions off, bad JSON gives a discarded value, which is not an object and fails
    // below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const auto key = doc.is_object() ? doc.find("adsAppKey") : doc.end();
    if (!doc.is_object() || key == doc.end() || !key->is_string()) {
        engine.log.line("ADS: " + file + " has no adsAppKey text: the ads SDK is not started");
        return;
    }
    if (!sdk::ads::wellFormedAppKey(key->get<std::string>())) {
        engine.log.line("ADS: the adsAppKey in " + file +
                        " is not 9 digits and lowercase letters: the ads SDK is not started");
        return;
    }
    adsAppKey_ = key->get<std::string>();
}

}  // namespace services
