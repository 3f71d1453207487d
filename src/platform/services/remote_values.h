#pragma once
// The remote configuration the game plays by: key -> number, kept in "remote_config.json" in the
// data folder (the last answer received, with its time under "received"; a file written by hand
// or by a replay has no time). An answer from the studio's server replaces the values only when
// it is whole and sound, and it takes effect at the next level start (takeEffect), so a level
// plays by one set of values from its start to its end.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class RemoteValues {
 public:
  static constexpr const char* kFileName = "remote_config.json";
  static constexpr std::size_t kFileLimit = 64 * 1024;  // bytes; a larger file or answer is refused
  static constexpr const char* kReceivedKey = "received";

  using Values = std::map<std::string, float, std::less<>>;

  explicit RemoteValues(std::filesystem::path folder);

  // The value in effect under `key` (the file is read at the first call), or `defaultValue`.
  float get(std::string_view key, float defaultValue);
  // Every value in effect as one compact JSON object, floats in their shortest round-trip digits.
  std::string text();

  // What came back for the fetch from `from` (the URL, for messages): an HTTP status and body, or
  // (status 0) why nothing came. A sound answer (a JSON object of key -> number within kFileLimit) is written to the file with
  // the time now and waits for the next level start; anything else keeps the values held and
  // says why in one line (a quiet one when the server has no values or cannot be reached).
  void receive(std::string_view from, int status, std::string_view body, std::string_view failure = {});
  // Whether an answer waits for the next level start.
  bool waiting() const { return waiting_.has_value(); }
  // The level start: a waiting answer's values become the ones in effect. A run that must play
  // by its first values to the end (a recorded one) never calls it; the file has them for the
  // next start.
  void takeEffect();

  // The time the values in the file were received ("2027-01-01T05:55:00Z"), empty when unknown.
  const std::string& receivedAt();

 private:
  void load();
  // The answer as values, or an empty optional with `why` set.
  static std::optional<Values> parseAnswer(std::string_view body, std::string& why);
  std::string fileText(const Values& values, const std::string& received) const;

  std::filesystem::path path_;
  bool loaded_ = false;
  bool fileUnreadable_ = false;  // the file was there but not read: kept aside before a rewrite
  Values values_;
  std::string received_;
  std::optional<Values> waiting_;
};

}  // namespace engine
