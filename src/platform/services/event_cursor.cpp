/*
 * Holds one install's position in memory, filled from the file on first use and written back as
 * batches are acknowledged. Both public calls load first, so a stored position is known before it
 * is compared or replaced.
 */
#include "platform/services/event_cursor.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/atomic_file.h"
#include "platform/services/unreadable_file.h"

namespace engine {

namespace {
constexpr std::size_t kFileLimit = 4096;  // bytes; a larger file is unreadable
}

EventCursor::EventCursor(std::filesystem::path file) : file_(std::move(file)) {}

void EventCursor::load() {
  // Set before reading, so a missing or bad file is tried once and not at every call.
  loaded_ = true;
  const FileContents contents = readFile(file_, kFileLimit, Links::Refuse);
  if (contents.missing()) return;
  std::string problem;
  if (!contents.result) {
    problem = contents.result.message;
  } else {
    // With exceptions turned off, bad JSON comes back as a discarded value. The checks below test
    // presence and type before get(), which throws on a wrong type.
    const nlohmann::json json = nlohmann::json::parse(contents.bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      problem = "not a JSON object";
    } else if (!json.contains("install") || !json["install"].is_string() ||
               !EventIds::validInstallId(json["install"].get<std::string>())) {
      problem = "\"install\" is not " + std::to_string(EventIds::kInstallIdLength) + " lowercase hex digits";
    } else if (!json.contains("acknowledged") || !json["acknowledged"].is_number_unsigned()) {
      // Negative and fractional numbers fail this too: -1 and 5.0 are both refused.
      problem = "\"acknowledged\" is not a whole number";
    } else {
      cursor_ = EventId{json["install"].get<std::string>(), json["acknowledged"].get<std::uint64_t>()};
      return;
    }
  }
  writable_ = setAsideUnreadableFile(file_, problem, "sends the events again from the first (the store drops repeats)");
}

std::uint64_t EventCursor::acknowledged(const std::string& install) {
  if (!loaded_) load();
  return cursor_.install == install ? cursor_.sequence : 0;
}

FileResult EventCursor::acknowledge(const EventId& last) {
  if (!loaded_) load();
  // With the cursor at 40, acknowledging 40 again succeeds without a write and 41 goes on. Another
  // install's id goes on whatever its number, and takes the cursor over.
  if (last.install == cursor_.install && last.sequence <= cursor_.sequence) return FileResult::success();
  if (!writable_)
    return FileResult::failure(0, "\"" + file_.string() + "\" is unreadable and could not be moved aside, so it is not replaced");
  const FileResult written = writeFileAtomically(
      file_, R"({"install":")" + last.install + R"(","acknowledged":)" + std::to_string(last.sequence) + "}\n");
  cursor_ = last;  // this process goes on past the batch either way
  return written;
}

}  // namespace engine
