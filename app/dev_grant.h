#pragma once

// The developer build's "--grant gold=N,booster=NAME:N": puts the wallet in a known state by
// hand. A release build has none of it.
#if defined(CORVANE_DEVELOPER_BUILD)

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

struct DevGrant {
  std::optional<int> gold;
  std::map<BoosterType, int> boosters;
};

// Items are comma-separated: "gold=N" and any number of "booster=NAME:N" (NAME a booster's name
// as spelt, such as QuickDraw); each N a whole number from 0 to 2147483647. nullopt, with the
// reason in `error`, for anything else.
std::optional<DevGrant> ParseDevGrant(std::string_view text, std::string& error);

// Sets the balance and the named boosters' counts to the given values (absolute, not added), once
// the first scene's managers are awake.
void ApplyDevGrant(engine::Engine& engine, const DevGrant& grant);

}  // namespace corvane

#endif
