#include "duel/duel_content.h"

#include <filesystem>

#include "duel/screen/info_provider.h"

namespace corvane {

DuelContent LoadDuelContent(const std::string& assets_folder) {
  const std::string folder = assets_folder + "/";
  DuelContent content;
  content.hud = LoadDuelHudContent(assets_folder);
  content.indication = LoadIndicationContent(folder + IndicationContent::kFileName);
  content.lines = LoadEnemyLinesContent(folder + EnemyLinesContent::kFileName);
  const std::string info_panel = folder + kInfoPanelContentFile;
  if (std::filesystem::exists(info_panel)) {
    content.info_panel = engine::LoadContent(info_panel);
    // Its members are checked as they are applied: apply them once now, so a bad one stops the
    // start rather than the first duel.
    InfoProvider().Load(*content.info_panel);
  }
  return content;
}

}  // namespace corvane
