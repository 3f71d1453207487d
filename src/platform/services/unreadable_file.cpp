/*
 * The log level follows from the move: a file that could not be set aside gives an error and
 * false, a moved one a warning and true. Both messages share one head that names path and problem.
 */
#include "platform/services/unreadable_file.h"

#include <string>

#include "platform/services/atomic_file.h"
#include "platform/services/log.h"

namespace engine {

bool setAsideUnreadableFile(const std::filesystem::path& path, std::string_view problem,
                            std::string_view outcome) {
  const std::string head = "\"" + path.string() + "\" could not be read: " + std::string(problem);
  const KeptAside kept = keepAside(path, "unreadable");
  if (!kept.result) {
    log::error(head + "; " + std::string(outcome) + "; " + kept.result.message +
               ", so the file is left as it is and will not be overwritten");
    return false;
  }
  log::warn(head + "; kept it as \"" + kept.keptAs.filename().string() + "\" and " + std::string(outcome));
  return true;
}

}  // namespace engine
