/*
 * Logs the first problem reported to an instance and drops those after it, so a caller that fails
 * repeatedly does not flood the log.
 */
#include "foundation/presentation/presentation_placeholders.h"

#include "engine/log.h"

namespace corvane {

void PlaceholderReport::Report(const std::string_view owner, const std::string_view list,
                               const std::string_view problem) {
  if (reported_) return;
  reported_ = true;
  engine::Log::Error(std::string(owner) + ": the list " + std::string(list) + " " +
                     std::string(problem) + "; showing a placeholder");
}

}  // namespace corvane
