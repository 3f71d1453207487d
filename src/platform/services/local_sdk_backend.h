#pragma once
// The analytics and publisher SDKs on desktop and in tests: every event becomes one compact JSON
// line in "events.jsonl" in the data folder (see events_file.h), its own fields first, then its id
// and the time in Unix milliseconds (see event_ids.h), and remote configuration comes from
// "remote_config.json" there (a JSON object of key -> number; optional, read once at first use).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/recent_log.h"
#include "platform/services/analytics.h"
#include "platform/services/event_ids.h"
#include "platform/services/events_file.h"
#include "platform/services/publisher.h"

namespace engine {

class LocalSdkBackend : public Analytics, public Publisher {
 public:
  static constexpr const char* kEventsFileName = "events.jsonl";
  static constexpr const char* kRemoteConfigFileName = "remote_config.json";
  static constexpr std::size_t kRemoteConfigLimit = 64 * 1024;  // bytes; a larger file is unreadable

  explicit LocalSdkBackend(std::filesystem::path folder);

  // Appends {"event":"analytics_initialized","id":"<install>-<seq>","time":<ms>}.
  void initialize() override;
  // Answers synchronously, inside this call, with trackingAnswer(); nothing is kept of `listener`.
  void requestTrackingAuthorization(TrackingAuthorizationListener& listener) override;

  // Append {"event":"level_started","level":N,"id":...,"time":...} and the like.
  void levelStarted(int level) override;
  void levelCompleted(int level) override;
  void levelFailed(int level) override;

  float remoteConfigFloat(std::string_view key, float defaultValue) override;
  // Every remote value read (the file is read now if it was not yet), as one compact JSON object
  // with each float in its shortest round-trip digits: the text "remote_config.json" would need
  // to give the same values.
  std::string remoteConfigText();
  void showSettingsView() override;
  void setSettingsViewHook(std::function<void()> hook) override;

  void setTrackingAnswer(TrackingAuthorization answer) { trackingAnswer_ = answer; }
  TrackingAuthorization trackingAnswer() const { return trackingAnswer_; }

  // The install id the events carry (event_ids.h).
  const std::string& installId() { return ids_.install(); }
  // The id of the last event written (see EventIds::last).
  EventId lastEventId() { return ids_.last(); }
  // Called after each event line is written (the sender looks for new lines then).
  void setEventListener(std::function<void()> listener) { eventListener_ = std::move(listener); }

  // The clock of the events' "time" (Unix milliseconds); the system's by default.
  void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

  // The latest kKeptEventLines event lines this backend was given (without the line break, id
  // or time), oldest first, including any the file could not take.
  static constexpr std::size_t kKeptEventLines = 256;
  std::vector<std::string> eventLines() const { return eventLines_.entries(); }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  void appendEvent(std::string line);
  void levelEvent(const char* name, int level);
  void loadRemoteConfig();

  std::filesystem::path folder_;
  EventsFile events_;
  EventIds ids_;
  std::function<std::int64_t()> clock_;
  std::function<void()> eventListener_;
  TrackingAuthorization trackingAnswer_ = TrackingAuthorization::Authorized;
  std::function<void()> settingsViewHook_;
  RecentLog<std::string> eventLines_{kKeptEventLines};
  bool remoteConfigLoaded_ = false;
  std::map<std::string, float, std::less<>> remoteConfig_;
};

}  // namespace engine
