#include "platform/services/services.h"

#include <utility>

#include "platform/services/data_folder.h"
#include "platform/services/local_sdk_backend.h"
#include "platform/services/remote_fetch.h"

namespace engine {
namespace {

struct State {
  std::shared_ptr<LocalSdkBackend> local;
  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<Publisher> publisher;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<RemoteFetch> remoteFetch;
  bool remoteFetched = false;  // this run's fetch has been made
};

State& state() {
  static State s;
  return s;
}

struct Config {
  Services::TransportFactory transport;
  Services::RemoteEndpoint remote;
};

Config& config() {
  static Config c;
  return c;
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

void Services::setTransportFactory(TransportFactory factory) { config().transport = std::move(factory); }

void Services::setRemoteEndpoint(RemoteEndpoint endpoint) {
  config().remote = std::move(endpoint);
  state().remoteFetch.reset();
  state().remoteFetched = false;
}

const Services::RemoteEndpoint& Services::remoteEndpoint() { return config().remote; }

void Services::updateRemoteValues(bool levelStarts) {
  const Config& c = config();
  State& s = state();
  RemoteValues* values = remoteValues();
  if (c.remote.url.empty() || !c.transport || !values) return;
  if (!s.remoteFetched) {
    s.remoteFetched = true;
    if (std::unique_ptr<HttpTransport> transport = c.transport())
      s.remoteFetch = std::make_unique<RemoteFetch>(c.remote.url, std::move(transport));
  }
  if (s.remoteFetch && s.remoteFetch->poll(*values)) s.remoteFetch.reset();
  if (levelStarts && !c.remote.holdForRun) values->takeEffect();
}

}  // namespace engine
