/*
 * Installs how events are sent, then where they go, with the command line's address taking
 * precedence over the project's configuration.
 */
#include "app/runners/analytics_setup.h"

#include <memory>
#include <string>

#include "app/runners/app_version.h"
#include "platform/data/asset_root.h"
#include "platform/services/services.h"
#include "platform/services/services_config.h"
#ifndef __EMSCRIPTEN__
#include "platform/curl/curl_transport.h"
#endif

namespace app {

void setUpAnalytics(const CommandLineOptions& options, std::ostream& err) {
#ifndef __EMSCRIPTEN__
  engine::Services::setTransportFactory([] { return std::make_unique<engine::CurlTransport>(); });
#endif
  if (options.analyticsUrl) {
    engine::Services::setAnalyticsEndpoint({*options.analyticsUrl, true});
    return;
  }
  std::string error;
  // An error does not end the setup: it is printed, and the loaded address is still handed on,
  // marked false where the command line's is marked true.
  const engine::ServicesConfig config = engine::ServicesConfig::load(engine::assetRoot(), error);
  if (!error.empty()) err << AppVersion::name() << ": " << error << "; the events stay in the data folder\n";
  engine::Services::setAnalyticsEndpoint({config.analyticsUrl, false});
}

}  // namespace app
