#pragma once
// The process-wide access point to the platform services. Each is built on first use over the
// data folder in use at that moment; reset() drops them all so the next use (a new test, or a new
// data folder) starts from fresh state.
#include <functional>
#include <memory>
#include <string>

#include "platform/services/analytics.h"
#include "platform/services/http_transport.h"
#include "platform/services/publisher.h"
#include "platform/services/settings_store.h"

namespace engine {

class Services {
 public:
  // By default one LocalSdkBackend serves as both SDKs.
  static Analytics& analytics();
  static Publisher& publisher();
  // The store in "settings.json" of the data folder.
  static SettingsStore& settings();

  // Install another implementation (a real SDK, a test double); null goes back to the default.
  static void setAnalytics(std::shared_ptr<Analytics> analytics);
  static void setPublisher(std::shared_ptr<Publisher> publisher);

  static void reset();

  // Where the events go. With an empty url (the default) nothing is sent and no thread starts:
  // the events stay in the data folder as they always did. Otherwise they are sent while the
  // player allows it (kShareStatisticsKey in the settings) or `consentGiven` says so for this
  // run. Kept across reset(), as the command line's choice is.
  struct AnalyticsEndpoint {
    std::string url;
    bool consentGiven = false;
  };
  static constexpr const char* kShareStatisticsKey = "SharePlayStatistics";
  static void setAnalyticsEndpoint(AnalyticsEndpoint endpoint);
  // The player's switch: stores kShareStatisticsKey. Turning it on moves the events cursor past
  // every event written so far: what was played while sharing was off is never sent.
  static void setShareStatistics(bool on);
  static const AnalyticsEndpoint& analyticsEndpoint();
  // Makes the transport events go through (CurlTransport natively; a web build gives its own).
  using TransportFactory = std::function<std::unique_ptr<HttpTransport>()>;
  static void setTransportFactory(TransportFactory factory);

  // Once a frame, after the world's step: starts or stops the event sender as the endpoint and
  // the player's consent say, and lets it take answers and post the next batch. Never waits.
  static void afterFrame();
  // At the end of a run: gives the sender up to `waitMilliseconds` to send what is left (never
  // longer than its own retry wait), then stops it.
  static void finishSending(int waitMilliseconds = 2000);
  // Whether the sender runs now (for tests).
  static bool sending();
};

}  // namespace engine
