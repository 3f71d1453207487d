#pragma once
// The process-wide folder that holds the player's files (progress, settings, events). Set once at
// start-up (from --data-dir, or SDL's per-app folder); tests set a fresh temporary one.
#include <filesystem>

namespace engine {

class DataFolder {
 public:
  // Uses `folder` from now on: creates it when missing and sweeps temporaries a killed process
  // left there. Returns false (after logging why) when the folder cannot be created.
  static bool set(std::filesystem::path folder);
  // The folder in use, without a trailing separator; the default folder if none was set.
  static const std::filesystem::path& get();
  // $XDG_DATA_HOME/TolveraStudio/SwatchDash, else ~/.local/share/TolveraStudio/SwatchDash: the
  // place SDL's per-application folder has on Linux.
  static std::filesystem::path defaultPath();
  // Forgets the folder set, so the next get() falls back to the default (tests).
  static void reset();
};

}  // namespace engine
