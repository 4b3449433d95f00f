/*
 * Picks a random line for the enemy to say, from lists keyed by both sides' actions and the
 * chapter. Load fixes the chapter suffix and gathers the children's lists; GetSentence and
 * GetWinLoseSentence run it themselves if Start has not yet done so. Both then build a key and a
 * fallback key and leave the choice to Draw.
 */
#include "duel/enemy/enemy_interaction_text.h"

#include <cctype>

#include "duel/enemy/text_list.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

bool IsPlain(EncounterAction action) {
  return action == EncounterAction::Shoot || action == EncounterAction::Load ||
         action == EncounterAction::Shield;
}

}  // namespace

std::string EnemyInteractionText::ChapterSuffix(const std::string& chapter) {
  // "Banjo" becomes "_banjo". The cast matters because tolower is undefined for negative char
  // values.
  std::string suffix = "_";
  for (const char letter : chapter) {
    suffix += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  }
  return suffix;
}

void EnemyInteractionText::Start() { Load(); }

void EnemyInteractionText::Load() {
  loaded_ = true;
  // Without a run, or with an empty chapter, current_chapter keeps its value.
  if (auto* run = Find<WantedControllerInterface>(engine())) {
    const std::string chapter = run->GetChapterType();
    if (!chapter.empty()) current_chapter = chapter;
  }
  chapter_name = ChapterSuffix(current_chapter);
  for (const engine::GameObject* child : game_object().children()) {
    if (const TextList* list = child->GetComponent<TextList>()) {
      if (!texts.emplace(child->name(), list->GetTextList()).second) {
        engine::Log::Error("Two line lists are named \"" + child->name() + "\"; the first is kept");
      }
    }
  }
}

std::string EnemyInteractionText::SentenceKey(EncounterAction enemy_action,
                                              EncounterAction player_action) const {
  const std::string enemy_name(EncounterActionName(enemy_action));
  std::string key;
  // Shoot against Shield gives "Shoot_Shield_banjo". Other enemy actions share "Special" here, but
  // keep their own name before "_Booster" when the player's action is not a plain one.
  if (IsPlain(player_action)) {
    key = (IsPlain(enemy_action) ? enemy_name : std::string("Special")) + "_" +
          std::string(EncounterActionName(player_action));
  } else {
    key = enemy_name + "_Booster";
  }
  return key + chapter_name;
}

std::string EnemyInteractionText::GetSentence(EncounterAction enemy_action,
                                              EncounterAction player_action) {
  if (!loaded_) Load();
  return Draw(SentenceKey(enemy_action, player_action), "Load_Load" + chapter_name);
}

std::string EnemyInteractionText::GetWinLoseSentence(bool win) {
  if (!loaded_) Load();
  return Draw((win ? "Player_Win" : "Player_Lose") + chapter_name, "Player_Win" + chapter_name);
}

std::string EnemyInteractionText::Draw(const std::string& key, const std::string& fallback) {
  auto found = texts.find(key);
  // An empty list counts as missing, since there would be nothing to draw from. If the fallback
  // fails too, the caller gets an empty string.
  if (found == texts.end() || found->second.empty()) found = texts.find(fallback);
  if (found == texts.end() || found->second.empty()) {
    engine::Log::Error("The enemy has no lines under \"" + key + "\" nor \"" + fallback + "\"");
    return "";
  }
  const int drawn =
      engine().platform().random().Range(0, static_cast<int>(found->second.size()));
  return found->second[static_cast<std::size_t>(drawn)];
}

}  // namespace corvane
