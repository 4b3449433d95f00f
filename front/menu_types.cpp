/*
 * Hands a menu address to the platform unless it is empty.
 */
#include "front/menu_types.h"

namespace corvane {

void OpenMenuLink(engine::Engine& engine, const std::string& url) {
  if (!url.empty()) engine.platform().OpenLink(url);
}

}  // namespace corvane
