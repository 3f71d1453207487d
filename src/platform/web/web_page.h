#pragma once
// The thin seam between the window front-end and a browser page: the browser owns the frame loop
// (one callback per animation frame instead of a blocking loop), the page tells the game when it
// is hidden and asks for its state, and haptic taps go to navigator.vibrate. Only in the web build.
#include <functional>

namespace engine::web {

// Hands the frame loop to the browser: `frame` runs once per animation frame until it returns
// false, then `done` runs once. Never returns to the caller; the caller's locals stay alive.
[[noreturn]] void runFrames(std::function<bool()> frame, std::function<void()> done);

// Called (synchronously, from the page's pagehide / visibilitychange handlers) with true when the
// page is hidden and false when it shows again; the game pauses and saves before the call returns.
void setPageHiddenHandler(std::function<void(bool)> handler);

// Called (synchronously, from the page's script) when the page wants the game's state file
// brought up to date before it reads it.
void setStateRequestHandler(std::function<void()> handler);

// Tells the page when a run starts or stops going (it holds the screen's wake lock meanwhile).
void setRunGoing(bool going);

// Whether the browser can vibrate, and one pulse of `ms` milliseconds (none before the player
// has touched the page: the browser refuses it then, with a console warning each time).
bool canVibrate();
void vibrate(unsigned ms);

}  // namespace engine::web
