/*
 * Loads the ads application key from a JSON file, checking readability, syntax, presence and form
 * in turn. The first failed check logs one warning and leaves no key.
 */
#include "services/service_settings.hpp"

#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/scene_loader.hpp"
#include "sdk/ads/ads_sdk.hpp"

#include <filesystem>

namespace services {

void ServiceSettings::read(engine::Engine& engine, const std::string& file) {
    // Cleared first, so a failed second read cannot leave the earlier key in place.
    adsAppKey_.reset();
    std::string text;
    std::string problem;
    if (!engine::readTextFile(file, text, &problem)) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as present and is
        // reported as unreadable, not missing.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
            engine.log().warning("ADS: no settings file " + file + ": the ads SDK is not started");
        else engine.log().warning("ADS: the settings file " + file + " " + problem + ": the ads SDK is not started");
        return;
    }
    nlohmann::json doc;
    if (!engine::parseJson(text, doc, problem)) {
        engine.log().warning("ADS: the settings file " + file + " holds " + problem + ": the ads SDK is not started");
        return;
    }
    const auto key = doc.is_object() ? doc.find("adsAppKey") : doc.end();
    if (!doc.is_object() || key == doc.end() || !key->is_string()) {
        engine.log().warning("ADS: " + file + " has no adsAppKey text: the ads SDK is not started");
        return;
    }
    // The warning names the file but not the rejected value, which keeps the key out of the log.
    if (!sdk::ads::wellFormedAppKey(key->get<std::string>())) {
        engine.log().warning("ADS: the adsAppKey in " + file +
                             " is not 9 digits and lowercase letters: the ads SDK is not started");
        return;
    }
    adsAppKey_ = key->get<std::string>();
}

}  // namespace services
