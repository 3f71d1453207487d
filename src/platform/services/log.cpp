/*
 * Turns each message into one line and passes it to the installed hook or, without one, to stderr.
 * The level functions share emit(), which looks the hook up each time, so a new hook applies from
 * the next message.
 */
#include "platform/services/log.h"

#include <cstdio>
#include <utility>

namespace engine::log {
namespace {

Hook& currentHook() {
  static Hook hook;
  return hook;
}

// A message is one line: line breaks and other control characters become spaces.
std::string flatten(std::string_view message) {
  std::string line(message);
  for (char& c : line) {
    // Without the cast, bytes from 0x80 up, as in UTF-8 text, would be negative where char is
    // signed and become spaces.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return line;
}

void emit(Level level, std::string_view message) {
  const std::string line = flatten(message);
  if (const Hook& hook = currentHook()) {
    hook(level, line);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", levelName(level), line.c_str());
  std::fflush(stderr);
}

}  // namespace

void info(std::string_view message) { emit(Level::Info, message); }
void warn(std::string_view message) { emit(Level::Warning, message); }
void error(std::string_view message) { emit(Level::Error, message); }

Hook setHook(Hook hook) { return std::exchange(currentHook(), std::move(hook)); }

const char* levelName(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "log";
}

}  // namespace engine::log
