/*
 * Ties a temporary folder to the lifetime of an object. path_ is set only once the folder exists,
 * so an empty path means failure both to ok() and to the destructor, which then removes nothing.
 * The stream is held by reference and must outlive the object, as the destructor may write to it.
 */
#include "app/runners/scratch_data_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/runners/app_version.h"

namespace app {

ScratchDataFolder::ScratchDataFolder(bool keep, std::ostream& err) : keep_(keep), err_(err) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / "swatch-dash-run-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot make a temporary data folder \"" + pattern + "\": " + std::strerror(errno);
    return;
  }
  // mkdtemp has replaced the X's in place, so pattern is now the real folder name.
  path_ = pattern;
  err_ << AppVersion::name() << ": no --data-dir: this run uses the fresh folder " << path_.string()
       << (keep_ ? " (kept afterwards)" : " (removed at the end; --keep-data-dir keeps it)") << "\n";
}

ScratchDataFolder::~ScratchDataFolder() {
  if (path_.empty() || keep_) return;
  std::error_code ec;
  // The error_code form reports a failed removal instead of throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
  if (ec) err_ << AppVersion::name() << ": could not remove the temporary data folder " << path_.string() << ": " << ec.message() << "\n";
}

}  // namespace app
