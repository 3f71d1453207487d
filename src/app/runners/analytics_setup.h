#pragma once
// Where a run's events go: --analytics-url for this run (the player's consent implied), else the
// endpoint assets/project/services.json ships (sent once the player allows it in the settings),
// else nowhere (they stay in the data folder). Natively they travel through libcurl.
#include <ostream>

#include "app/runners/command_line.h"

namespace app {

// A services.json that cannot be used is reported on `err` and the run goes on local only.
void setUpAnalytics(const CommandLineOptions& options, std::ostream& err);

}  // namespace app
