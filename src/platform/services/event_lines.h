#pragma once
// The reader side of "events.jsonl": one JSON object per line. A line that is not a whole object
// (a torn write after a full disk or a crash) is skipped, and said so; a run of NUL bytes (the
// blocks a power cut left unwritten) ends a line as a line break does and is counted.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct EventLines {
  std::vector<nlohmann::json> events;
  std::vector<std::string_view> wholeLines;  // the text of each event, into the text read
  std::size_t nulBytes = 0;
  std::size_t nulRuns = 0;
  // One "<name>:<line>: a torn line, skipped: <text>" per line that was skipped.
  std::vector<std::string> skipped;
};

// `name` is the file as messages name it.
EventLines readEventLines(std::string_view text, const std::string& name);

}  // namespace engine
