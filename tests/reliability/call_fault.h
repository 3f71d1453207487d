#pragma once
// A fault planted in the file-call seam: the Nth call of one kind (open, write, fsync, close or
// rename) fails with an errno, or writes only part of what it was given, once or from then on.
// Every other call is the real one. Installed for as long as the object lives; one at a time.
#include <array>
#include <string>

namespace reliability_test {

enum class CallKind { Open, Write, Fsync, Close, Rename };
constexpr std::array<CallKind, 5> kAllCallKinds = {CallKind::Open, CallKind::Write, CallKind::Fsync,
                                                   CallKind::Close, CallKind::Rename};
const char* callName(CallKind kind);

struct Fault {
  CallKind kind = CallKind::Write;
  int nth = 1;              // 1-based, counted per kind from installation
  int error = 0;            // errno to fail with; 0 = a short write (half, at least one byte)
  bool fromThenOn = false;  // every later call of the kind fails too

  bool shortWrite() const { return error == 0; }
  std::string describe() const;
};

// Counts of each kind of call made while installed.
struct CallCounts {
  std::array<int, 5> calls{};
  int of(CallKind kind) const { return calls[static_cast<int>(kind)]; }
};

class CallFault {
 public:
  // Plants `fault`; with no fault, only counts.
  explicit CallFault(const Fault& fault);
  CallFault();
  ~CallFault();
  CallFault(const CallFault&) = delete;
  CallFault& operator=(const CallFault&) = delete;

  const CallCounts& counts() const { return counts_; }
  // Whether the fault struck, and whether a rename had already gone through when it first did.
  bool fired() const { return fired_; }
  bool firedAfterRename() const { return firedAfterRename_; }

 private:
  friend struct CallFaultHooks;
  // True when the call being made must be the faulty one (counts it either way).
  bool strikes(CallKind kind);

  Fault fault_;
  bool armed_ = false;
  CallCounts counts_;
  int renamesDone_ = 0;
  bool fired_ = false;
  bool firedAfterRename_ = false;
};

}  // namespace reliability_test
