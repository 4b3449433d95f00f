#pragma once

#include <optional>
#include <string>

#include "duel/enemy/enemy_lines_content.h"
#include "duel/indication/indication_content.h"
#include "duel/screen/duel_hud_content.h"
#include "engine/content.h"

namespace corvane {

// Every content file the duel scene reads, read and checked once per start and handed to every
// build of the scene (a revive or the next stage builds it again from the same records).
struct DuelContent {
  DuelHudContent hud;
  IndicationContent indication;
  EnemyLinesContent lines;
  // "info_panel.json", already checked; none when the file is absent.
  std::optional<engine::ContentNode> info_panel;
};

// Throws engine::ContentError naming the file and the field.
DuelContent LoadDuelContent(const std::string& assets_folder);

}  // namespace corvane
