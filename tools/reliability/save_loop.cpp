// sd_save_loop: the child of the kill loop. Saves a changing progress record through the game's
// own PersistData, forever, and after each save that returned true writes its number on stdout
// (one line, unbuffered), so a parent that kills it at any moment knows the last save it may
// rely on. The number goes on from the record found in the data folder at start.
//   sd_save_loop --data-dir DIR [--saves N] [--unsafe-direct-write]
// --unsafe-direct-write replaces Save() by truncating the file and writing it in place, in two
// halves: the way not to save, so that a run of the kill loop can show its checks catch it.
// Exit codes: 0 after N saves, 1 when a save failed, 2 for a usage error.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/record/persist_data.h"
#include "platform/services/data_folder.h"
#include "tools/reliability/save_loop_record.h"

namespace {

bool writeLine(const std::string& line) {
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The naive save: no temporary, no sync; a kill between the two writes leaves half a file.
bool writeInPlace(const PersistData& record) {
  const std::string text = "\xEF\xBB\xBF" + PersistToJson(record);
  const int fd = ::open(PersistData::PersistFileLocation().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::size_t half = text.size() / 2;
  bool ok = ::write(fd, text.data(), half) == static_cast<ssize_t>(half);
  ::usleep(200);
  ok = ok && ::write(fd, text.data() + half, text.size() - half) == static_cast<ssize_t>(text.size() - half);
  return ::close(fd) == 0 && ok;
}

int usage(const char* problem) {
  std::fprintf(stderr, "sd_save_loop: %s\nusage: sd_save_loop --data-dir DIR [--saves N] [--unsafe-direct-write]\n", problem);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  long long saves = -1;  // -1: until killed
  bool unsafe = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--unsafe-direct-write") {
      unsafe = true;
      continue;
    }
    if (i + 1 >= argc) return usage("a flag lacks its value");
    if (arg == "--data-dir") {
      folder = argv[++i];
    } else if (arg == "--saves") {
      saves = std::atoll(argv[++i]);
    } else {
      return usage("unknown flag");
    }
  }
  if (folder.empty()) return usage("--data-dir is required");
  if (!engine::DataFolder::set(folder)) return 1;

  PersistData& record = PersistManager<PersistData>::Instance();
  for (int n = record.CurrentLevel + 1; saves != 0; ++n, --saves) {
    reliability::fillSaveLoopRecord(record, n);
    if (!(unsafe ? writeInPlace(record) : record.Save())) {
      std::fprintf(stderr, "sd_save_loop: save %d failed\n", n);
      return 1;
    }
    if (!writeLine(std::to_string(n) + "\n")) return 1;
  }
  return 0;
}
