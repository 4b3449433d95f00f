/*
 * Keeps a single backdrop alive across scene loads: a newcomer that finds another live copy
 * destroys itself, while the survivor listens for loaded scenes to know when to go.
 */
#include "duel/screen/encounter_background.h"

#include "engine/engine.h"
#include "foundation/scene_names.h"

namespace corvane {

void EncounterBackground::Awake() {
  for (const EncounterBackground* other : engine().FindObjectsOfType<EncounterBackground>(true)) {
    if (other != this && !other->destroyed()) {
      // Returning before `initialized` is set matters: OnDestroy then leaves the listener alone,
      // since this copy never added one.
      engine().Destroy(game_object());
      return;
    }
  }
  engine::GameObject* root = &game_object();
  while (root->parent() != nullptr) root = root->parent();
  engine().DontDestroyOnLoad(*root);
  const engine::Ref<EncounterBackground> self(this);
  scene_listener_ = engine().scene_loaded_event.Add([self](const std::string& scene) {
    if (EncounterBackground* live = self.get()) live->OnSceneLoaded(scene);
  });
  initialized = true;
}

void EncounterBackground::OnSceneLoaded(const std::string& scene) {
  if (scene != kGameScene && scene != kGameShopScene) engine().Destroy(game_object());
}

void EncounterBackground::OnDestroy() {
  if (initialized) engine().scene_loaded_event.Remove(scene_listener_);
}

}  // namespace corvane
