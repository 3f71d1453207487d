#include "platform/services/local_sdk_backend.h"

#include <chrono>
#include <utility>

#include "platform/services/log.h"

namespace engine {

LocalSdkBackend::LocalSdkBackend(std::filesystem::path folder)
    : folder_(std::move(folder)),
      events_(folder_ / kEventsFileName),
      ids_(folder_ / EventIds::kFileName),
      clock_([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
      }),
      remote_(folder_) {}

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

void LocalSdkBackend::levelEvent(const char* name, int level) {
  appendEvent(std::string(R"({"event":")") + name + R"(","level":)" + std::to_string(level) + "}");
}

// An event that cannot be written is reported and dropped: the game goes on without it.
void LocalSdkBackend::appendEvent(std::string line) {
  const std::string stamped = stampEvent(line, ids_.next(), clock_());
  const FileResult appended = events_.append(stamped);
  if (!appended) log::warn(appended.message + "; the event " + stamped + " is lost");
  if (appended && eventListener_) eventListener_();
  eventLines_.push(std::move(line));
}

float LocalSdkBackend::remoteConfigFloat(std::string_view key, float defaultValue) {
  return remote_.get(key, defaultValue);
}

void LocalSdkBackend::showSettingsView() {
  if (settingsViewHook_) settingsViewHook_();
}

void LocalSdkBackend::setSettingsViewHook(std::function<void()> hook) { settingsViewHook_ = std::move(hook); }

}  // namespace engine
