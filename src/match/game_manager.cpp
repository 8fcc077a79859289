#include "match/game_manager.hpp"

namespace match {

// Placeholder bodies until the controller lands; the pawns and the bot link against them.
void GameManager::reflect(engine::Reflector& r) { (void)r; }
void GameManager::onCreate() {}
void GameManager::onStart() {}
void GameManager::onLateFrame(float dt) { (void)dt; }
void GameManager::MapSettings(int levelNo) { (void)levelNo; }
void GameManager::InstantiateCollectible() {}
void GameManager::WinnerPanel() {}

}  // namespace match
