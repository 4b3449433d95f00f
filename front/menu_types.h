#pragma once

#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

// The menu screens of "map".
enum class ScreenType : int {
  None = 0,  // no request
  Chapters = 1,
  WantedList = 2,
  Skins = 3,
  Shop = 4,
  MultiPlayer = 5,
};

// The kind of a navigation tab; Barn is the multiplayer tab.
enum class ScreenNavigation : int { Chapters = 0, Skins = 1, Map = 2, Shop = 3, Barn = 4 };

inline constexpr const char* kMapTheme = "map";
inline constexpr const char* kShopTheme = "shop_music";
inline constexpr const char* kPvpTheme = "pvp_music";
inline constexpr const char* kLevelPopupTheme = "pvp_loop";

// The screen the next start of the shell opens on, None for the scene's own. Kept in the engine's
// session (engine.Session<MenuStartScreen>()); whether an online match just ended is the
// foundation's MapStartScreen.
struct MenuStartScreen {
  ScreenType start_screen = ScreenType::None;
};

// The addresses the menus open. Each is a setting of the build with no default; a button whose
// address is empty is hidden.
struct LinkSettings {
  std::string own_store_page;    // this game's store page
  std::string other_store_page;  // the store page of the maker's other game
  std::string chat_invite;       // the maker's chat-server invite
  std::string follow_page;       // the maker's social follow page
  std::string maker_site;        // the maker's web site
};

// Opens the address through the platform's http/https-only opener; an empty one opens nothing.
void OpenMenuLink(engine::Engine& engine, const std::string& url);

}  // namespace corvane
