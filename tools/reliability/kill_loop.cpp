// sd_kill_loop: kills sd_save_loop with SIGKILL at random (seeded) moments and checks, after each
// kill, that the game's own loader reads the progress file as the last save the child reported or
// a newer one: never older, never unreadable, never a kept-aside or left-over temporary file.
//   sd_kill_loop --kills N [--seed S] [--max-delay-ms M] [--data-dir DIR] [--child PATH] [--unsafe]
// --unsafe makes the child save the naive way (see sd_save_loop): the checks must then fail.
// Prints one summary line per 1000 kills and a final report; exit 0 only when every check held.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "game/record/persist_data.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"
#include "tools/reliability/report_reader.h"
#include "tools/reliability/save_loop_record.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  long kills = 300;
  unsigned long seed = 1;
  double maxDelayMs = 60.0;  // each child lives a uniform 0..max ms after it was started
  fs::path folder;           // a fresh temporary folder when empty
  std::string child;         // sd_save_loop beside this program when empty
  bool unsafe = false;
};

struct Figures {
  long kills = 0;
  long reportedSaves = 0;       // save numbers read from the children
  long killsWithTemporary = 0;  // the kill hit a save between creating and renaming its temporary
  long killsBeforeFirstSave = 0;
  long newerThanReported = 0;   // the file held a save that was done but not yet reported
  long unreadable = 0;
  long lost = 0;                // the file held an older save than the last reported one
  long mixed = 0;               // the file held a record no single save wrote
  long keptAside = 0;
  long leftOver = 0;            // temporaries that survived the next start's sweep
};

int usage(const char* problem) {
  std::fprintf(stderr,
               "sd_kill_loop: %s\nusage: sd_kill_loop --kills N [--seed S] [--max-delay-ms M] "
               "[--data-dir DIR] [--child PATH] [--unsafe]\n",
               problem);
  return 2;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--unsafe") {
      o.unsafe = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--kills") o.kills = std::atol(value);
    else if (arg == "--seed") o.seed = std::strtoul(value, nullptr, 10);
    else if (arg == "--max-delay-ms") o.maxDelayMs = std::atof(value);
    else if (arg == "--data-dir") o.folder = value;
    else if (arg == "--child") o.child = value;
    else return false;
  }
  return o.kills > 0 && o.maxDelayMs > 0;
}

fs::path programFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(".") : self.parent_path();
}

int countNames(const fs::path& folder, std::string_view part) {
  int count = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().find(part) != std::string::npos) ++count;
  }
  return count;
}

bool nameHas(const fs::path& folder, std::string_view part) { return countNames(folder, part) > 0; }

// Only the first few faults are printed in full; the figures count them all.
bool worthPrinting(const Figures& f) { return f.unreadable + f.lost + f.mixed < 5; }

// Starts the child with its stdout on a pipe; returns its pid and the pipe's read end.
pid_t startChild(const Options& o, int& readEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    const std::string folder = o.folder.string();
    const char* unsafe = o.unsafe ? "--unsafe-direct-write" : static_cast<char*>(nullptr);
    ::execl(o.child.c_str(), o.child.c_str(), "--data-dir", folder.c_str(), unsafe, static_cast<char*>(nullptr));
    std::perror("sd_kill_loop: exec of the child failed");
    ::_exit(127);
  }
  ::close(fds[1]);
  readEnd = fds[0];
  return pid;
}

// One kill; false when the loop cannot go on (the child could not be run).
bool killOnce(const Options& o, std::mt19937_64& random, long& lastReported, Figures& f) {
  std::uniform_real_distribution<double> delay(0.0, o.maxDelayMs);
  const auto deadline = Clock::now() + std::chrono::duration<double, std::milli>(delay(random));
  int readEnd = -1;
  const pid_t pid = startChild(o, readEnd);
  if (pid < 0) return false;
  reliability::ReportReader reader(readEnd);
  bool open = true;
  while (open && Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    open = reader.pump(static_cast<int>(left));
  }
  ::kill(pid, SIGKILL);
  while (open) open = reader.pump(-1);  // everything the child wrote before it died
  ::close(readEnd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
    std::fprintf(stderr, "sd_kill_loop: the child ended on its own (status %d) before kill %ld\n", status, f.kills + 1);
    return false;
  }
  ++f.kills;
  f.reportedSaves += reader.count();
  if (reader.count() == 0) ++f.killsBeforeFirstSave;
  if (reader.last() > lastReported) lastReported = reader.last();
  if (nameHas(o.folder, ".tmp-")) ++f.killsWithTemporary;

  // The next start, as the game does it: the data folder (which sweeps the dead child's
  // temporary), then the first access of the record loads the file.
  int complaints = 0;
  const int keptBefore = countNames(o.folder, ".unreadable-");
  engine::log::setHook([&](engine::log::Level level, std::string_view line) {
    if (level == engine::log::Level::Info) return;
    ++complaints;
    if (!worthPrinting(f)) return;
    std::fprintf(stderr, "sd_kill_loop: after kill %ld: %.*s\n", f.kills, static_cast<int>(line.size()), line.data());
  });
  engine::DataFolder::set(o.folder);
  PersistManager<PersistData>::DropInstance();
  const PersistData& record = PersistManager<PersistData>::Instance();
  engine::log::setHook({});
  if (complaints > 0) ++f.unreadable;
  if (countNames(o.folder, ".unreadable-") > keptBefore) ++f.keptAside;
  if (nameHas(o.folder, ".tmp-")) ++f.leftOver;
  const bool saved = fs::exists(o.folder / PersistData::persistFileName);
  if (lastReported >= 0 && (!saved || record.CurrentLevel < lastReported)) {
    if (worthPrinting(f)) {
      std::fprintf(stderr, "sd_kill_loop: kill %ld: file holds save %d, but save %ld was reported\n", f.kills,
                   saved ? record.CurrentLevel : -1, lastReported);
    }
    ++f.lost;
  }
  if (saved && record.CurrentLevel > lastReported) ++f.newerThanReported;
  if (saved && !reliability::isSaveLoopRecord(record)) {
    if (worthPrinting(f)) {
      std::fprintf(stderr, "sd_kill_loop: kill %ld: the record of save %d is not the one that save wrote\n",
                   f.kills, record.CurrentLevel);
    }
    ++f.mixed;
  }
  // The next child goes on from what the file holds; a fault is counted once, not at every kill after it.
  lastReported = saved ? record.CurrentLevel : -1;
  engine::DataFolder::reset();  // the folder's lock, so the next child can take it
  return true;
}

void print(const char* head, const Figures& f, double seconds) {
  std::printf(
      "%s kills=%ld reported_saves=%ld kills_mid_save=%ld kills_before_first_save=%ld newer_than_reported=%ld "
      "unreadable=%ld lost=%ld mixed=%ld kept_aside=%ld left_over_temporaries=%ld seconds=%.1f\n",
      head, f.kills, f.reportedSaves, f.killsWithTemporary, f.killsBeforeFirstSave, f.newerThanReported, f.unreadable,
      f.lost, f.mixed, f.keptAside, f.leftOver, seconds);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) return usage("bad arguments");
  if (o.child.empty()) o.child = (programFolder() / "sd_save_loop").string();
  bool ownFolder = false;
  if (o.folder.empty()) {
    std::string pattern = (fs::temp_directory_path() / "sd-kill-loop-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return usage("cannot make a temporary folder");
    o.folder = pattern;
    ownFolder = true;
  }
  std::printf("sd_kill_loop: %ld kills, seed %lu, child lives 0..%.1f ms, data folder %s\n", o.kills, o.seed,
              o.maxDelayMs, o.folder.c_str());
  std::mt19937_64 random(o.seed);
  Figures f;
  long lastReported = -1;
  const auto start = Clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  while (f.kills < o.kills) {
    if (!killOnce(o, random, lastReported, f)) return 1;
    if (f.kills % 1000 == 0) print("progress:", f, elapsed());
  }
  print("result:", f, elapsed());
  const bool clean = f.unreadable == 0 && f.lost == 0 && f.mixed == 0 && f.keptAside == 0 && f.leftOver == 0;
  if (clean && ownFolder) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  std::printf("%s\n", clean ? "kill loop: every check held" : "kill loop: FAILED (see the lines above)");
  return clean ? 0 : 1;
}
