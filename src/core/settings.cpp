/*
 * Reads and writes the save through the engine's preference store, taking key and default from the
 * setting passed in. A Settings object holds only a pointer to that store, so copies share the
 * same data and none may outlive it. Range rules are not applied here; callers wanting them go
 * through valid().
 */
#include "core/settings.hpp"

#include "engine/objects/engine.hpp"
#include "engine/prefs/prefs.hpp"

namespace core {

namespace {
// Shared by ownedFlag and setOwned so both reach the same key: "map1" gives "map1buy".
std::string ownedKey(std::string_view itemTitle) { return std::string(itemTitle) + "buy"; }
}  // namespace

Settings Settings::of(engine::Engine& engine) { return Settings(engine.prefs()); }

// A stored map index of 9 comes back as 9 here, while valid() turns it into 0.
std::int32_t Settings::get(const IntSetting& setting) const {
    return store_->getInt(setting.key, setting.defaultValue);
}

std::int32_t Settings::getOr(const IntSetting& setting, std::int32_t absent) const {
    return store_->getInt(setting.key, absent);
}

void Settings::set(const IntSetting& setting, std::int32_t value) { store_->setInt(setting.key, value); }

std::string Settings::get(const TextSetting& setting) const {
    return store_->getString(setting.key, setting.defaultValue);
}

std::string Settings::getOr(const TextSetting& setting, std::string_view absent) const {
    return store_->getString(setting.key, absent);
}

void Settings::set(const TextSetting& setting, const std::string& value) { store_->setString(setting.key, value); }

bool Settings::has(const IntSetting& setting) const { return store_->has(setting.key); }
bool Settings::has(const TextSetting& setting) const { return store_->has(setting.key); }

std::int32_t Settings::ownedFlag(std::string_view itemTitle) const { return store_->getInt(ownedKey(itemTitle), 0); }

void Settings::setOwned(std::string_view itemTitle) { store_->setInt(ownedKey(itemTitle), 1); }

const TextSetting* Settings::appearanceOf(int playerId) {
    if (playerId == 1) return &keys::kPlayer1Skin;
    if (playerId == 2) return &keys::kPlayer2Skin;
    return nullptr;
}

// No default is passed, so a missing Player1Skin gives an empty name here, whereas
// get(kPlayer1Skin) gives "blueDisk".
std::string Settings::appearance(std::string_view player) const {
    return store_->getString(std::string(player) + "Skin");
}

void Settings::setAppearance(std::string_view player, const std::string& name) {
    store_->setString(std::string(player) + "Skin", name);
}

}  // namespace core
