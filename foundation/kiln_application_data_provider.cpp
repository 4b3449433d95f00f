/*
 * Keeps one persistent object that holds the platform's data folder; a later copy destroys its own
 * object and returns before reading the path.
 */
#include "foundation/kiln_application_data_provider.h"

#include "engine/engine.h"

namespace corvane {

void KilnApplicationDataProvider::Awake() {
  for (const KilnApplicationDataProvider* other :
       engine().FindObjectsOfType<KilnApplicationDataProvider>()) {
    if (other != this) {
      engine().Destroy(game_object());
      return;
    }
  }
  engine().DontDestroyOnLoad(game_object());
  persistentDataPath = engine().platform().data_folder();
}

}  // namespace corvane
