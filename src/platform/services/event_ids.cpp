/*
 * Hands out event ids from a counter in memory, while the file stores only the install id and the
 * end of the reserved block. Public calls load the file on first use, and next() reserves a
 * further block when the counter reaches the end. The free functions at the end put an id into an
 * event line and read it back from the text.
 */
#include "platform/services/event_ids.h"

#include <array>
#include <charconv>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/atomic_file.h"
#include "platform/services/log.h"
#include "platform/services/unreadable_file.h"

namespace engine {

namespace {
constexpr std::size_t kFileLimit = 4096;  // bytes; a larger file is unreadable
// Past this a sequence would lose digits in a store's JSON reader that reads numbers as doubles.
constexpr std::uint64_t kLargestSequence = std::uint64_t{1} << 53;
}  // namespace

EventIds::EventIds(std::filesystem::path file, std::function<std::string()> makeInstallId)
    : file_(std::move(file)), makeInstallId_(std::move(makeInstallId)) {}

std::string EventIds::randomInstallId() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  // Four draws of 32 bits give eight digits each, lowest four bits first: 0x1f becomes "f1000000".
  for (std::size_t i = 0; i < kInstallIdLength / 8; ++i) {
    std::uint32_t bits = device();
    for (int digit = 0; digit < 8; ++digit, bits >>= 4) id += kHex[bits & 15u];
  }
  return id;
}

bool EventIds::validInstallId(std::string_view id) {
  if (id.size() != kInstallIdLength) return false;
  for (const char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void EventIds::load() {
  loaded_ = true;
  const FileContents contents = readFile(file_, kFileLimit, Links::Refuse);
  std::string problem;
  // A missing file leaves the problem empty, so a new id is made below with nothing to set aside.
  if (contents.missing()) {
  } else if (!contents.result) {
    problem = contents.result.message;
  } else {
    const nlohmann::json json = nlohmann::json::parse(contents.bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      problem = "not a JSON object";
    } else if (!json.contains("install") || !json["install"].is_string() ||
               !validInstallId(json["install"].get<std::string>())) {
      problem = "\"install\" is not " + std::to_string(kInstallIdLength) + " lowercase hex digits";
    } else if (!json.contains("reserved") || !json["reserved"].is_number_unsigned() ||
               json["reserved"].get<std::uint64_t>() < 1 || json["reserved"].get<std::uint64_t>() > kLargestSequence) {
      problem = "\"reserved\" is not a whole number from 1 to 2^53";
    } else {
      install_ = json["install"].get<std::string>();
      // Making both equal forces a reservation before the first id. If the file says 1001 and the
      // last run stopped at 412, this run starts at 1001 and writes 2001; 413 to 1000 stay unused.
      next_ = reserved_ = json["reserved"].get<std::uint64_t>();
      return;
    }
  }
  // A new install id: numbers of another one can never collide with the old ones.
  install_ = makeInstallId_();
  next_ = reserved_ = 1;
  // When the bad file cannot be moved, writable_ turns false and reserve() leaves it alone,
  // counting in memory only.
  if (!problem.empty()) writable_ = setAsideUnreadableFile(file_, problem, "went on with a new install id");
}

void EventIds::reserve() {
  // Raised even if the write fails, so the next attempt comes a block later and not at every
  // event.
  reserved_ = next_ + kBlock;
  if (!writable_) return;
  const std::string text = R"({"install":")" + install_ + R"(","reserved":)" + std::to_string(reserved_) + "}\n";
  const FileResult written = writeFileAtomically(file_, text);
  if (written || reportedWriteFailure_) return;
  reportedWriteFailure_ = true;
  log::warn(written.message + "; event ids go on from memory and may repeat after a restart");
}

EventId EventIds::next() {
  if (!loaded_) load();
  // The reservation must come before the number is handed out, or a crash in between could let the
  // next run use it again.
  if (next_ >= reserved_) reserve();
  return EventId{install_, next_++};
}

EventId EventIds::last() {
  if (!loaded_) load();
  return EventId{install_, next_ - 1};
}

const std::string& EventIds::install() {
  if (!loaded_) load();
  return install_;
}

// Searches the text without parsing it, so a damaged line can still yield an id; the backlog
// checks the JSON separately.
std::optional<EventId> eventIdOf(std::string_view line) {
  static constexpr std::string_view kKey = R"("id":")";
  const std::size_t at = line.find(kKey);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t begin = at + kKey.size();
  const std::size_t end = line.find('"', begin);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view text = line.substr(begin, end - begin);
  const std::size_t dash = text.rfind('-');
  // A valid install id has no dash, so text with a second dash fails here.
  if (dash == std::string_view::npos || !EventIds::validInstallId(text.substr(0, dash))) return std::nullopt;
  std::uint64_t sequence = 0;
  const std::string_view digits = text.substr(dash + 1);
  const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), sequence);
  // The whole rest must be a number that fits 64 bits: "12x" stops early, and an empty or
  // overflowing one is refused as well.
  if (error != std::errc() || last != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return EventId{std::string(text.substr(0, dash)), sequence};
}

std::string stampEvent(std::string_view line, const EventId& id, std::int64_t unixMilliseconds) {
  std::string out(line.substr(0, line.rfind('}')));
  // For "{}" only "{" is left, and a comma there would break the JSON. A line with fields, such as
  // {"a":1}, needs one before the id.
  if (out.size() > 1) out += ',';
  out += R"("id":")" + id.text() + R"(","time":)" + std::to_string(unixMilliseconds) + "}";
  return out;
}

}  // namespace engine
