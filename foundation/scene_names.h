#pragma once

namespace corvane {

// The names of the game's scenes, written once: builders register under them, and loads, checks
// and the music's scene themes use them.
inline constexpr const char* kIntroScene = "intro";               // the first scene, the managers
inline constexpr const char* kGameScene = "game_scene";           // a duel
inline constexpr const char* kGameShopScene = "game_shop_scene";  // a merchant stop
inline constexpr const char* kMapScene = "map";
inline constexpr const char* kLootHorseScene = "LootHorse";                 // sack opening
inline constexpr const char* kUnlockReceiveScene = "unlock_receive_scene";  // reward presentation

}  // namespace corvane
