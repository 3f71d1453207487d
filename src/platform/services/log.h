#pragma once
// The engine's tiny logger: one line per message on stderr. Tests install a hook to capture the
// lines instead (see LogCapture).
#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Info, Warning, Error };

// Receives every message, already flattened to one line (no newline at the end).
using Hook = std::function<void(Level, std::string_view line)>;

void info(std::string_view message);
void warn(std::string_view message);
void error(std::string_view message);

// Replaces the sink; an empty hook restores stderr. Returns the hook that was installed before.
Hook setHook(Hook hook);

// "info", "warning" or "error": the prefix written before the message on stderr.
const char* levelName(Level level);

}  // namespace engine::log
