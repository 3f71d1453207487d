/*
 * Serves analytics and remote configuration from files in one folder. The event methods build a
 * JSON line and hand it to appendEvent(), which stamps it, writes it through events_, tells the
 * listener and keeps the unstamped line in memory. Both remote configuration getters load the file
 * on first use into remoteConfig_ and answer from that map afterwards. File problems end as log
 * warnings, and callers get their default values.
 */
#include "platform/services/local_sdk_backend.h"

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/atomic_file.h"
#include "platform/services/flat_json_object.h"
#include "platform/services/log.h"
#include "platform/text/float_text.h"

namespace engine {

// folder_ is declared before events_ and ids_, so it is already set when their paths are built
// from it; reordering the members would break that.
LocalSdkBackend::LocalSdkBackend(std::filesystem::path folder)
    : folder_(std::move(folder)),
      events_(folder_ / kEventsFileName),
      ids_(folder_ / EventIds::kFileName),
      clock_([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
      }) {}

void LocalSdkBackend::initialize() { appendEvent(R"({"event":"analytics_initialized"})"); }

void LocalSdkBackend::requestTrackingAuthorization(TrackingAuthorizationListener& listener) {
  switch (trackingAnswer_) {
    case TrackingAuthorization::NotDetermined: listener.onNotDetermined(); return;
    case TrackingAuthorization::Restricted: listener.onRestricted(); return;
    case TrackingAuthorization::Denied: listener.onDenied(); return;
    case TrackingAuthorization::Authorized: listener.onAuthorized(); return;
  }
}

void LocalSdkBackend::levelStarted(int level) { levelEvent("level_started", level); }
void LocalSdkBackend::levelCompleted(int level) { levelEvent("level_completed", level); }
void LocalSdkBackend::levelFailed(int level) { levelEvent("level_failed", level); }

// `name` goes into the JSON unescaped, so it must hold no quotes, backslashes or control
// characters. "level_failed" with 3 gives {"event":"level_failed","level":3}.
void LocalSdkBackend::levelEvent(const char* name, int level) {
  appendEvent(std::string(R"({"event":")") + name + R"(","level":)" + std::to_string(level) + "}");
}

// An event that cannot be written is reported and dropped: the game goes on without it.
void LocalSdkBackend::appendEvent(std::string line) {
  const std::string stamped = stampEvent(line, ids_.next(), clock_());
  const FileResult appended = events_.append(stamped);
  if (!appended) log::warn(appended.message + "; the event " + stamped + " is lost");
  // Runs once the line is in the file but before eventLines_ has it, so a listener that calls
  // eventLines() does not find this event yet.
  if (appended && eventListener_) eventListener_();
  eventLines_.push(std::move(line));
}

float LocalSdkBackend::remoteConfigFloat(std::string_view key, float defaultValue) {
  if (!remoteConfigLoaded_) loadRemoteConfig();
  // The map's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  const auto it = remoteConfig_.find(key);
  return it == remoteConfig_.end() ? defaultValue : it->second;
}

std::string LocalSdkBackend::remoteConfigText() {
  if (!remoteConfigLoaded_) loadRemoteConfig();
  // A length of 1 means only the brace is there, so the first member gets no comma. Members come
  // out in the map's key order, not the file's.
  std::string out = "{";
  for (const auto& [key, value] : remoteConfig_) {
    if (out.size() > 1) out += ',';
    // With the replace handler, invalid UTF-8 in a key becomes a replacement character; the
    // default handler would throw.
    out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ':';
    out += shortestText(value);
  }
  return out + "}";
}

void LocalSdkBackend::loadRemoteConfig() {
  // Set before reading, so a missing or broken file is neither read nor warned about again; later
  // changes to the file go unseen.
  remoteConfigLoaded_ = true;
  const std::filesystem::path path = folder_ / kRemoteConfigFileName;
  const FileContents contents = readFile(path, kRemoteConfigLimit, Links::Refuse);
  // The file is optional, so its absence gives no warning.
  if (contents.missing()) return;
  const std::string head = "\"" + path.string() + "\" could not be read: ";
  if (!contents.result) {
    log::warn(contents.result.message + "; using the default values");
    return;
  }
  FlatJsonObject object;
  std::string problem;
  if (!FlatJsonObject::parse(contents.bytes, object, problem)) {
    log::warn(head + problem + "; using the default values");
    return;
  }
  for (const auto& [key, value] : object.entries()) {
    float number = 0.0f;
    // readFloat() also returns true for a number it had to clamp, and only a filled `why` tells:
    // 1e39 is refused here, 1.5 is kept.
    std::string why;
    // A number past a float is not taken as the nearest one: the default holds, as for a value
    // outside the remote value's range.
    if (value.readFloat(number, why) && why.empty()) {
      remoteConfig_[key] = number;
      continue;
    }
    // A successful parse leaves `problem` empty, so it can gather the bad keys into one warning,
    // while the good keys of the same file stay in use.
    problem += (problem.empty() ? "" : "; ") + ("key \"" + key + "\": " + why);
  }
  if (!problem.empty()) log::warn(head + problem + "; using the defaults for those keys");
}

void LocalSdkBackend::showSettingsView() {
  // Without a hook the call does nothing; calling an empty std::function would throw.
  if (settingsViewHook_) settingsViewHook_();
}

void LocalSdkBackend::setSettingsViewHook(std::function<void()> hook) { settingsViewHook_ = std::move(hook); }

}  // namespace engine
