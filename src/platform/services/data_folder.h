#pragma once
// The process-wide folder that holds the player's files (progress, settings, events). Set once at
// start-up (from --data-dir, or SDL's per-app folder); tests set a fresh temporary one. The game
// holds a lock on it for as long as it uses it, so two games never write over each other's saves.
#include <filesystem>
#include <string>

namespace engine {

class DataFolder {
 public:
  // The lock file in the folder: flock'ed for the whole process, it holds the holder's pid.
  static constexpr const char* kLockFileName = "swatch-dash.lock";

  // Uses `folder` from now on: creates it when missing (syncing the parent, so the new folder
  // survives a power cut), locks it and sweeps temporaries a killed process left there. Returns
  // false when the folder cannot be created or another process holds its lock; problem() then
  // says why (after "cannot use the data folder <name>: "), and nothing in the folder was
  // touched. A lock whose
  // process is gone is no lock (the kernel drops it with the process).
  static bool set(std::filesystem::path folder);
  // Why the last set() failed; empty after a success.
  static const std::string& problem();
  // The folder in use, without a trailing separator; the default folder if none was set.
  static const std::filesystem::path& get();
  // $XDG_DATA_HOME/TolveraStudio/SwatchDash, else ~/.local/share/TolveraStudio/SwatchDash: the
  // place SDL's per-application folder has on Linux.
  static std::filesystem::path defaultPath();
  // Forgets the folder set and releases its lock, so the next get() falls back to the default.
  static void reset();
};

}  // namespace engine
