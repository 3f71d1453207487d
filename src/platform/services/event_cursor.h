#pragma once
// "events_cursor.json": how far the events of this install are done with, by event id
// ({"install":"<id>","acknowledged":<seq>}): acknowledged by the analytics endpoint, or written
// before the player allowed sharing (Services::setShareStatistics), never to be sent. Replaced atomically after each batch
// the endpoint took, so after a crash it names a batch that was taken, or the one before: the
// worst a lost or unreadable cursor does is send events again, which the store drops as repeats.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/services/event_ids.h"
#include "platform/services/file_result.h"

namespace engine {

class EventCursor {
 public:
  static constexpr const char* kFileName = "events_cursor.json";

  explicit EventCursor(std::filesystem::path file);

  // The last sequence number of `install` the endpoint acknowledged; 0 when none (or the cursor
  // is of another install). The file is read at the first call; an unreadable one is moved aside
  // with a warning and counts as none.
  std::uint64_t acknowledged(const std::string& install);
  // Records that the endpoint holds every event of `last.install` up to `last.sequence`. A cursor
  // never moves back: an older id changes nothing. A failed write is returned: this process goes
  // on past the batch, and the file keeps the older cursor, so the next start sends it again.
  FileResult acknowledge(const EventId& last);

  const std::filesystem::path& path() const { return file_; }

 private:
  void load();

  std::filesystem::path file_;
  bool loaded_ = false;
  bool writable_ = true;  // false when an unreadable file could not be moved aside
  EventId cursor_;        // sequence 0: nothing acknowledged
};

}  // namespace engine
