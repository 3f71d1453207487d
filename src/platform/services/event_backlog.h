#pragma once
// The events still to send: the lines of "events.jsonl" and of its rotated "events.jsonl.<N>"
// files that carry an id of this install past the acknowledged one, in sequence order. Lines
// without an id (written before ids were), of another install id, or damaged (not a whole JSON
// object) stay local. A rotated file never changes, so one whose events were all acknowledged is
// not read again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "platform/services/event_ids.h"

namespace engine {

struct EventBatch {
  std::string body;  // the lines, each with its line break
  std::size_t lines = 0;
  EventId last;      // the id of the last line
  bool empty() const { return lines == 0; }
};

class EventBacklog {
 public:
  // `eventsFile`: the path of "events.jsonl"; its rotated files sit beside it.
  explicit EventBacklog(std::filesystem::path eventsFile);

  // The first lines past `after`: at most `maxLines`, and no more than `maxBytes` unless one
  // line alone is longer (it goes alone).
  EventBatch read(const std::string& install, std::uint64_t after, std::size_t maxLines, std::size_t maxBytes);

 private:
  std::filesystem::path eventsFile_;
  std::set<std::string> sent_;  // rotated files (name and size) whose events were all acknowledged
};

}  // namespace engine
