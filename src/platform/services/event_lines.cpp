/*
 * Splits the text at line breaks and NUL runs in one pass, sorting the pieces into parsed events
 * and messages about torn lines.
 */
#include "platform/services/event_lines.h"

#include <algorithm>

namespace engine {

EventLines readEventLines(std::string_view text, const std::string& name) {
  EventLines out;
  // The explicit length keeps the NUL in the set; without it the view would end at the line break.
  constexpr std::string_view breaks("\n\0", 2);
  std::size_t begin = 0;
  int number = 1;
  while (begin < text.size()) {
    if (text[begin] == '\0') {
      const std::size_t after = std::min(text.find_first_not_of('\0', begin), text.size());
      out.nulBytes += after - begin;
      ++out.nulRuns;
      begin = after;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(breaks, begin), text.size());
    const std::string_view line = text.substr(begin, end - begin);
    const int lineNumber = number;
    if (end < text.size() && text[end] == '\n') {
      ++number;
      begin = end + 1;
    } else {
      // Stopping on the NUL itself lets the next turn count the run. The line number stays, since
      // only line breaks raise it.
      begin = end;
    }
    if (line.empty()) continue;
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    // One test covers both failures: a discarded parse is not an object, and neither is a bare 42.
    if (event.is_object()) {
      out.events.push_back(std::move(event));
      out.wholeLines.push_back(line);
      continue;
    }
    const std::size_t shown = std::min<std::size_t>(line.size(), 80);
    out.skipped.push_back(name + ":" + std::to_string(lineNumber) + ": a torn line, skipped: " + std::string(line.substr(0, shown)));
  }
  return out;
}

}  // namespace engine
