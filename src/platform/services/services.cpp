#include "platform/services/services.h"

#include <utility>

#include "platform/services/data_folder.h"
#include "platform/services/local_sdk_backend.h"

namespace engine {
namespace {

struct State {
  std::shared_ptr<LocalSdkBackend> local;
  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<Publisher> publisher;
  std::unique_ptr<SettingsStore> settings;
};

State& state() {
  static State s;
  return s;
}

LocalSdkBackend& localBackend() {
  State& s = state();
  if (!s.local) s.local = std::make_shared<LocalSdkBackend>(DataFolder::get());
  return *s.local;
}

}  // namespace

Analytics& Services::analytics() {
  State& s = state();
  return s.analytics ? *s.analytics : localBackend();
}

Publisher& Services::publisher() {
  State& s = state();
  return s.publisher ? *s.publisher : localBackend();
}

RemoteValues* Services::remoteValues() {
  return state().publisher ? nullptr : &localBackend().remoteValues();
}

SettingsStore& Services::settings() {
  State& s = state();
  if (!s.settings) s.settings = std::make_unique<SettingsStore>(DataFolder::get() / SettingsStore::kFileName);
  return *s.settings;
}

void Services::setAnalytics(std::shared_ptr<Analytics> analytics) { state().analytics = std::move(analytics); }

void Services::setPublisher(std::shared_ptr<Publisher> publisher) { state().publisher = std::move(publisher); }

void Services::reset() { state() = State{}; }

}  // namespace engine
