/*
 * Swaps the open, write, fsync, close and rename entries of the shared file-call table for hooks
 * that count each call and make the planted one go wrong. Each hook asks strikes(), which counts
 * the call and decides, and then reports a failure or passes on the real result. The hooks find
 * the live object through one pointer, so the destructor restores the table before it clears that
 * pointer.
 */
#include "reliability/call_fault.h"

#include <cerrno>
#include <system_error>

#include "platform/services/file_system_calls.h"

namespace reliability_test {
namespace {

CallFault* active = nullptr;

}  // namespace

// The seam's entries: plain functions, so they reach the planted fault through `active`.
struct CallFaultHooks {
  static int open(const char* path, int flags, mode_t mode) {
    if (active->strikes(CallKind::Open)) return failWith();
    return engine::realFileSystemCalls().open(path, flags, mode);
  }
  static ssize_t write(int fd, const void* buffer, size_t count) {
    if (!active->strikes(CallKind::Write)) return engine::realFileSystemCalls().write(fd, buffer, count);
    if (!active->fault_.shortWrite()) return failWith();
    // Half rounds down, so 5 bytes become 2, while a single byte is still written whole; a
    // non-empty write is thus not cut to 0 bytes.
    return engine::realFileSystemCalls().write(fd, buffer, count > 1 ? count / 2 : count);
  }
  static int fsync(int fd) {
    if (active->strikes(CallKind::Fsync)) return failWith();
    return engine::realFileSystemCalls().fsync(fd);
  }
  static int close(int fd) {
    const bool strikes = active->strikes(CallKind::Close);
    const int result = engine::realFileSystemCalls().close(fd);  // Linux frees the descriptor anyway
    return strikes ? failWith() : result;
  }
  static int rename(const char* from, const char* to) {
    if (active->strikes(CallKind::Rename)) return failWith();
    const int result = engine::realFileSystemCalls().rename(from, to);
    if (result == 0) ++active->renamesDone_;
    return result;
  }
  static int failWith() {
    errno = active->fault_.error;
    return -1;
  }
};

const char* callName(CallKind kind) {
  switch (kind) {
    case CallKind::Open: return "open";
    case CallKind::Write: return "write";
    case CallKind::Fsync: return "fsync";
    case CallKind::Close: return "close";
    case CallKind::Rename: return "rename";
  }
  return "call";
}

std::string Fault::describe() const {
  const std::string what = shortWrite() ? "short" : std::generic_category().message(error);
  return std::string(callName(kind)) + " #" + std::to_string(nth) + " " + what +
         (fromThenOn ? " from then on" : " once");
}

// The delegated constructor installs the hooks with nothing armed; the fault is set before arming.
CallFault::CallFault(const Fault& fault) : CallFault() {
  fault_ = fault;
  armed_ = true;
}

CallFault::CallFault() {
  active = this;
  engine::FileSystemCalls& calls = engine::fileSystemCalls();
  calls.open = &CallFaultHooks::open;
  calls.write = &CallFaultHooks::write;
  calls.fsync = &CallFaultHooks::fsync;
  calls.close = &CallFaultHooks::close;
  calls.rename = &CallFaultHooks::rename;
}

CallFault::~CallFault() {
  engine::resetFileSystemCalls();
  active = nullptr;
}

bool CallFault::strikes(CallKind kind) {
  const int count = ++counts_.calls[static_cast<int>(kind)];
  if (!armed_ || kind != fault_.kind) return false;
  // With nth 2, call 1 passes and call 2 strikes; call 3 strikes only if fromThenOn is set.
  if (count != fault_.nth && !(fault_.fromThenOn && count > fault_.nth)) return false;
  // Settled at the first strike, so a rename that succeeds later cannot change the answer.
  if (!fired_) firedAfterRename_ = renamesDone_ > 0;
  fired_ = true;
  return true;
}

}  // namespace reliability_test
