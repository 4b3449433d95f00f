/*
 * Logs the given text in quotes, which makes stray spaces visible.
 */
#include "foundation/input/test_user_input.h"

#include "engine/log.h"

namespace corvane {

void TestUserInput::PrintNewValue(const std::string& s) {
  engine::Log::Info("new content = '" + s + "'");
}

}  // namespace corvane
