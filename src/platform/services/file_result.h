#pragma once
// The outcome of a file operation: success, or the errno and a sentence naming the file.
#include <string>

namespace engine {

struct FileResult {
  bool ok = true;
  int errorNumber = 0;  // errno of the call that failed; 0 on success
  std::string message;  // e.g. could not save "/x/settings.json": ... : No space left on device

  explicit operator bool() const { return ok; }

  static FileResult success() { return {}; }
  static FileResult failure(int errorNumber, std::string message) {
    return FileResult{false, errorNumber, std::move(message)};
  }
};

}  // namespace engine
