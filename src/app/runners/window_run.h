#pragma once
// The window run mode of swatch-dash: the game in a window, played with the mouse as a finger or
// with touches. Also the place that decides when there is no window to be had.
#include <optional>
#include <ostream>

#include "app/runners/command_line.h"

namespace app {

// Plays in a window until it is closed (or for --frames N), writing --screenshot and --state-file
// as asked; returns the exit status. Returns nothing, after a one-line notice on `err`, when no
// window can be opened here (no display, no window backend in this build): the caller then runs
// headless. A run that asked for a screenshot or a state file cannot do without the window and
// fails instead (status 1).
std::optional<int> runWindow(const CommandLineOptions& options, std::ostream& err);

}  // namespace app
