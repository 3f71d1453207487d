#pragma once
// Every event line carries an id, the install id and a sequence number ("<install>-<seq>"), so a
// store can drop an event it was sent twice. The install id is made once per data folder and kept
// in "event_ids.json" with the end of the last block of sequence numbers reserved; a new process
// starts after that block, so a number is never handed out twice, across restarts and rotations,
// even when a crash loses the last lines of events.jsonl. The file is written once per kBlock
// events.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct EventId {
  std::string install;
  std::uint64_t sequence = 0;

  std::string text() const { return install + "-" + std::to_string(sequence); }
  bool operator==(const EventId&) const = default;
};

class EventIds {
 public:
  static constexpr const char* kFileName = "event_ids.json";
  static constexpr std::uint64_t kBlock = 1000;
  static constexpr std::size_t kInstallIdLength = 32;  // lowercase hex digits

  // `makeInstallId` makes the install id of a folder that has none (random by default).
  explicit EventIds(std::filesystem::path file, std::function<std::string()> makeInstallId = randomInstallId);

  // The next id; the file is read at the first call, and written when a new block begins. A file
  // that cannot be written is reported once and the ids go on from memory.
  EventId next();
  // The install id (reading the file if it was not read yet).
  const std::string& install();
  // The id of the last event handed out, or one past every number an earlier process could have
  // handed out (sequence 0 when none can have been).
  EventId last();

  // 32 hex digits from the system's random source.
  static std::string randomInstallId();
  static bool validInstallId(std::string_view id);

 private:
  void load();
  void reserve();

  std::filesystem::path file_;
  std::function<std::string()> makeInstallId_;
  bool loaded_ = false;
  bool writable_ = true;  // false when an unreadable file could not be moved aside
  bool reportedWriteFailure_ = false;
  std::string install_;
  std::uint64_t next_ = 1;
  std::uint64_t reserved_ = 1;  // the first number not yet reserved in the file
};

// The id an event line carries, if it has one ("id":"<install>-<seq>").
std::optional<EventId> eventIdOf(std::string_view line);

// `line` (one compact JSON object) with ,"id":"<id>","time":<ms> added after its own fields.
std::string stampEvent(std::string_view line, const EventId& id, std::int64_t unixMilliseconds);

}  // namespace engine
