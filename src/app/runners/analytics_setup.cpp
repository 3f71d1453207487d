#include "app/runners/analytics_setup.h"

#include <memory>
#include <string>

#include "app/runners/app_version.h"
#include "platform/data/asset_root.h"
#include "platform/services/services.h"
#include "platform/services/services_config.h"
#ifndef __EMSCRIPTEN__
#include "platform/curl/curl_transport.h"
#elif SD_HAVE_SDL
#include "platform/web/fetch_transport.h"
#endif

namespace app {

void setUpAnalytics(const CommandLineOptions& options, std::ostream& err) {
#ifndef __EMSCRIPTEN__
  engine::Services::setTransportFactory([] { return std::make_unique<engine::CurlTransport>(); });
#elif SD_HAVE_SDL
  engine::Services::setTransportFactory([] { return std::make_unique<engine::web::FetchTransport>(); });
#endif
  std::string error;
  const engine::ServicesConfig config = engine::ServicesConfig::load(engine::assetRoot(), error);
  if (!error.empty())
    err << AppVersion::name() << ": " << error << "; the events stay in the data folder and the remote values come from there\n";
  if (options.analyticsUrl) engine::Services::setAnalyticsEndpoint({*options.analyticsUrl, true});
  else engine::Services::setAnalyticsEndpoint({config.analyticsUrl, false});
  // A replay plays by the values its trace holds, so it fetches none; a recorded run plays by those
  // it started with, so an answer waits for the next start.
  std::string remote = options.remoteUrl.value_or(config.remoteUrl);
#if defined(__EMSCRIPTEN__) && SD_HAVE_SDL
  if (remote.empty()) remote = "remote_config.json";  // beside the page: its host is the studio's
#endif
  if (options.replay) remote.clear();
  engine::Services::setRemoteEndpoint({remote, options.record.has_value()});
}

}  // namespace app
