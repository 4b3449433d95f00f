/*
 * Keeps the platform's data folder for later readers, provided this instance wins the
 * single-instance claim.
 */
#include "foundation/store/kiln_application_data_provider.h"

#include "engine/engine.h"
#include "foundation/managers.h"

namespace corvane {

void KilnApplicationDataProvider::Awake() {
  if (!ClaimSingleInstance(*this)) return;
  persistent_data_path = engine().platform().data_folder();
}

}  // namespace corvane
