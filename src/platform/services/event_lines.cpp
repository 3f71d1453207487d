/*
 * Parses each non-empty line of a text as JSON on its own, so a damaged line costs only itself.
 */
#include "platform/services/event_lines.h"

namespace engine {

EventLines readEventLines(std::string_view text, const std::string& name) {
  EventLines out;
  std::size_t begin = 0;
  int number = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    // Empty lines count too, which keeps the numbers in messages equal to the file's.
    ++number;
    if (line.empty()) continue;
    // With exceptions off, bad input gives a discarded value, which is not an object.
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_object()) {
      out.events.push_back(std::move(event));
      continue;
    }
    const std::size_t shown = std::min<std::size_t>(line.size(), 80);
    out.skipped.push_back(name + ":" + std::to_string(number) + ": a torn line, skipped: " + std::string(line.substr(0, shown)));
  }
  return out;
}

}  // namespace engine
