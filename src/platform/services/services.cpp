/*
 * Holds the process's services in one State, filled on demand, and the endpoint and transport
 * factory in a separate Config that reset() does not touch. One local backend stands behind both
 * SDK interfaces unless another was installed. afterFrame drives the sending: endpoint, factory
 * and consent decide whether a sender exists, the backend's listener tells it of new events, and
 * update() moves it on. finishSending runs one such frame, then keeps updating the sender until it
 * is idle or its time is up.
 */
#include "platform/services/services.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/services/data_folder.h"
#include "platform/services/event_cursor.h"
#include "platform/services/event_sender.h"
#include "platform/services/local_sdk_backend.h"
#include "platform/services/log.h"

namespace engine {
namespace {

struct State {
  std::shared_ptr<LocalSdkBackend> local;
  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<Publisher> publisher;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<EventSender> sender;
};

State& state() {
  static State s;
  return s;
}

struct Config {
  Services::AnalyticsEndpoint endpoint;
  Services::TransportFactory transport;
};

Config& config() {
  static Config c;
  return c;
}

// The sender gets this same function as its clock, so finishSending can compare nextTryAt() with
// its own deadline. Changes to the wall clock do not affect it.
std::int64_t steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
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

SettingsStore& Services::settings() {
  State& s = state();
  if (!s.settings) s.settings = std::make_unique<SettingsStore>(DataFolder::get() / SettingsStore::kFileName);
  return *s.settings;
}

void Services::setAnalytics(std::shared_ptr<Analytics> analytics) { state().analytics = std::move(analytics); }

void Services::setPublisher(std::shared_ptr<Publisher> publisher) { state().publisher = std::move(publisher); }

void Services::reset() {
  State& s = state();
  s.sender.reset();  // first: its transport's worker stops before the rest goes
  // The assignment replaces the members in the order they are declared, so without the line above
  // the local backend would be released before the sender.
  s = State{};
}

void Services::setAnalyticsEndpoint(AnalyticsEndpoint endpoint) {
  config().endpoint = std::move(endpoint);
  // The next afterFrame builds a sender for the new endpoint, if it is still allowed to.
  state().sender.reset();
}

const Services::AnalyticsEndpoint& Services::analyticsEndpoint() { return config().endpoint; }

void Services::setTransportFactory(TransportFactory factory) {
  config().transport = std::move(factory);
  state().sender.reset();
}

void Services::setShareStatistics(bool on) {
  SettingsStore& store = settings();
  const bool was = store.getBool(kShareStatisticsKey, false);
  store.setBool(kShareStatisticsKey, on);
  // Only the step from off to on moves the cursor; storing "on" again must not skip events that
  // still wait to be sent.
  if (!on || was) return;
  LocalSdkBackend& local = localBackend();
  const EventId last = local.lastEventId();
  if (last.sequence == 0) return;
  if (const FileResult written = EventCursor(local.folder() / EventCursor::kFileName).acknowledge(last); !written)
    log::warn(written.message + "; the events written before sharing was allowed may be sent");
}

void Services::afterFrame() {
  const Config& c = config();
  // No sender can be left running at this return, since both setters of these values drop it.
  if (c.endpoint.url.empty() || !c.transport) return;
  State& s = state();
  const bool allowed = c.endpoint.consentGiven || settings().getBool(kShareStatisticsKey, false);
  if (!allowed) {
    if (s.sender) {
      s.sender.reset();
      localBackend().setEventListener(nullptr);
    }
    return;
  }
  if (!s.sender) {
    LocalSdkBackend& local = localBackend();
    s.sender = std::make_unique<EventSender>(local.folder(), local.installId(), c.endpoint.url, c.transport(),
                                             steadyMilliseconds, EventSender::Limits{});
    // The listener looks the sender up at each call and captures nothing, so it does nothing, and
    // touches no dead object, after a setter has dropped the sender.
    local.setEventListener([] {
      if (State& now = state(); now.sender) now.sender->eventAdded();
    });
  }
  s.sender->update();
}

void Services::finishSending(int waitMilliseconds) {
  // Applies the current consent and starts a sender if none runs yet, so events of a very short
  // run get their chance too.
  afterFrame();
  State& s = state();
  if (!s.sender) return;
  s.sender->hurry();
  const std::int64_t deadline = steadyMilliseconds() + waitMilliseconds;
  // After a failure the loop goes on only if the next try falls before the deadline: with 2000 ms
  // to wait, a retry due in 800 ms is waited for, while one due in 5000 ms ends the loop at once.
  while (s.sender && s.sender->busy() && steadyMilliseconds() < deadline &&
         (s.sender->failuresInARow() == 0 || s.sender->nextTryAt() < deadline)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s.sender->update();
    s.sender->hurry();
  }
  if (s.sender && s.sender->busy())
    log::info("analytics: not every event was sent by the end of the run" +
              (s.sender->lastProblem().empty() ? std::string() : " (" + s.sender->lastProblem() + ")") +
              "; the rest goes at the next start");
  s.sender.reset();
  localBackend().setEventListener(nullptr);
}

bool Services::sending() { return state().sender != nullptr; }

}  // namespace engine
