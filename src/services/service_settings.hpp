// The online services' settings, shipped with the game data in
// settings/services.json beside scenes/:
//
//     { "adsAppKey": "m4zb4g5k1" }
//
// adsAppKey is the application key the ads service issued for the game: 9 digits
// and lowercase letters. It identifies the game to that service, so it is read
// from here, never written in the code, and never written to the log.
#pragma once

#include "engine/objects/system.hpp"

#include <optional>
#include <string>

namespace services {

class ServiceSettings final : public engine::System {
public:
    /// The application key, or nullopt when the file lacks a well-formed one (the
    /// reading logged one line saying so).
    [[nodiscard]] const std::optional<std::string>& adsAppKey() const { return adsAppKey_; }
    /// Replaces the key (tests, which have no data folder).
    void setAdsAppKey(std::optional<std::string> key) { adsAppKey_ = std::move(key); }

    /// Reads `file`; a missing file, a bad document or a bad key leaves no key and logs one line.
    void read(engine::Engine& engine, const std::string& file);

private:
    std::optional<std::string> adsAppKey_;
};

}  // namespace services
