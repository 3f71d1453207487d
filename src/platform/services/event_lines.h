#pragma once
// The reader side of "events.jsonl" (tests and tools): one JSON object per line. A line that is
// not a whole object (a torn write after a full disk or a crash) is skipped, and said so.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct EventLines {
  std::vector<nlohmann::json> events;
  // One "<name>:<line>: a torn line, skipped: <text>" per line that was skipped.
  std::vector<std::string> skipped;
};

// `name` is the file as messages name it.
EventLines readEventLines(std::string_view text, const std::string& name);

}  // namespace engine
