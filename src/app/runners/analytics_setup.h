#pragma once
// Where a run's events go: --analytics-url for this run (the player's consent implied), else the
// endpoint assets/project/services.json ships (sent once the player allows it in the settings),
// else nowhere (they stay in the data folder). Where its remote values come from: --remote-url,
// else services.json's "remoteUrl", else (on the page) the "remote_config.json" beside the page,
// else nowhere (the data folder's values hold). Natively both travel through libcurl, on the page
// through fetch.
#include <ostream>

#include "app/runners/command_line.h"

namespace app {

// A services.json that cannot be used is reported on `err` and the run goes on local only.
void setUpAnalytics(const CommandLineOptions& options, std::ostream& err);

}  // namespace app
