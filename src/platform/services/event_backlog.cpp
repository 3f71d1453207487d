/*
 * Each read walks the events file and its rotated siblings afresh, collects the lines past `after`
 * in memory, sorts them by sequence and cuts one batch from the front. What lasts between calls is
 * the set of rotated files found to hold nothing more to send. That set is keyed without the
 * install id or `after`, so one object expects the same install and an `after` that does not fall.
 */
#include "platform/services/event_backlog.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/atomic_file.h"
#include "platform/services/events_file.h"

namespace engine {

namespace {

// "events.jsonl.<digits>" beside the events file.
bool isRotated(const std::string& name, const std::string& base) {
  // At least one character must follow the dot: "events.jsonl.3" passes, "events.jsonl." does not.
  if (name.size() <= base.size() + 1 || name.compare(0, base.size() + 1, base + ".") != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

EventBacklog::EventBacklog(std::filesystem::path eventsFile) : eventsFile_(std::move(eventsFile)) {}

EventBatch EventBacklog::read(const std::string& install, std::uint64_t after, std::size_t maxLines,
                              std::size_t maxBytes) {
  std::vector<std::filesystem::path> files;
  const std::string base = eventsFile_.filename().string();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(eventsFile_.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (isRotated(it->path().filename().string(), base)) files.push_back(it->path());
  files.push_back(eventsFile_);

  std::vector<std::pair<std::uint64_t, std::string>> pending;
  for (const std::filesystem::path& file : files) {
    const bool rotated = file != eventsFile_;
    const std::string key = file.filename().string() + ":" + std::to_string(std::filesystem::file_size(file, ec));
    if (rotated && sent_.count(key)) continue;
    const FileContents contents = readFile(file, 2 * EventsFile::kRotateAt, Links::Refuse);
    // A file that fails to read is not entered in sent_, so the next call tries it again.
    if (!contents.result) continue;
    const std::string_view text = contents.bytes;
    bool allSent = true;
    // Only whole lines: a line still being written has no line break yet.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
      const std::string_view line = text.substr(start, end - start);
      if (line.size() < 2 || line.front() != '{' || line.back() != '}') continue;
      const std::optional<EventId> id = eventIdOf(line);
      // The cheap id test runs before the JSON check, so acknowledged lines are not parsed again.
      if (!id || id->install != install || id->sequence <= after) continue;
      if (!nlohmann::json::accept(line)) continue;  // damaged: it stays in the file, unsent
      allSent = false;
      pending.emplace_back(id->sequence, std::string(line));
    }
    if (rotated && allSent) sent_.insert(key);
  }
  // Directory order is arbitrary, and the cursor is a single number: a batch that left out a lower
  // sequence would have it passed over once acknowledged.
  std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  EventBatch batch;
  for (const auto& [sequence, line] : pending) {
    // The 1 is the line break. With maxBytes 100, lines of 59 and 49 bytes make 60, then 110, so
    // the second waits.
    if (batch.lines == maxLines || (batch.lines > 0 && batch.body.size() + line.size() + 1 > maxBytes)) break;
    if (batch.lines > 0 && sequence == batch.last.sequence) continue;  // a line copied twice
    batch.body += line;
    batch.body += '\n';
    ++batch.lines;
    batch.last = EventId{install, sequence};
  }
  return batch;
}

}  // namespace engine
