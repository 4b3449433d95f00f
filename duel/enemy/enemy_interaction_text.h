#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

// The enemy's lines, keyed by the turn's two actions and the chapter ("Shoot_Shield_banjo").
// Each direct child of this object carries one list (TextList) under the child's name.
class EnemyInteractionText : public engine::Component {
 public:
  // The chapter when no run says otherwise.
  static constexpr const char* kDefaultChapter = "Banjo";

  std::string current_chapter = kDefaultChapter;
  std::string chapter_name;  // "_" and the chapter in lower case
  std::map<std::string, std::vector<std::string>> texts;

  // Takes the chapter from the run and gathers the children's lists.
  void Start() override;

  // The key of a turn's line, without the fallback.
  std::string SentenceKey(EncounterAction enemy_action, EncounterAction player_action) const;
  // A line for the turn; a key without lines falls back to "Load_Load" of the chapter.
  std::string GetSentence(EncounterAction enemy_action, EncounterAction player_action);
  // A line for the end of a duel; "Player_Lose" falls back to "Player_Win" of the chapter.
  std::string GetWinLoseSentence(bool win);

  static std::string ChapterSuffix(const std::string& chapter);

 private:
  void Load();
  std::string Draw(const std::string& key, const std::string& fallback);

  bool loaded_ = false;
};

}  // namespace corvane
