#pragma once
// The process-wide access point to the platform services. Each is built on first use over the
// data folder in use at that moment; reset() drops them all so the next use (a new test, or a new
// data folder) starts from fresh state.
#include <memory>

#include "platform/services/analytics.h"
#include "platform/services/publisher.h"
#include "platform/services/remote_values.h"
#include "platform/services/settings_store.h"

namespace engine {

class Services {
 public:
  // By default one LocalSdkBackend serves as both SDKs.
  static Analytics& analytics();
  static Publisher& publisher();
  // The remote values behind the default publisher; null while another publisher is installed.
  static RemoteValues* remoteValues();
  // The store in "settings.json" of the data folder.
  static SettingsStore& settings();

  // Install another implementation (a real SDK, a test double); null goes back to the default.
  static void setAnalytics(std::shared_ptr<Analytics> analytics);
  static void setPublisher(std::shared_ptr<Publisher> publisher);

  static void reset();
};

}  // namespace engine
