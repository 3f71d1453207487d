#pragma once
// Routines: C++20 coroutines that run across frames and wait one frame or some seconds of game
// time. Each belongs to a component and is resumed by the world after the per-frame steps.
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace engine {

// co_await WaitFrame{}: resume in the next frame's routine step.
struct WaitFrame {};
// co_await WaitSeconds{s}: resume in the first routine step, in a later frame, whose game time
// has reached the time of the wait plus `seconds`.
struct WaitSeconds {
  float seconds = 0;
};

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Seconds };
    Wait wait = Wait::None;
    double wakeTime = 0;        // game time at which a Seconds wait is over
    std::uint64_t waitFrame = 0;  // frame in which the wait began; resumption comes later
    double* clock = nullptr;      // the owning world's game time, bound at start
    std::uint64_t* frame = nullptr;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    coro::suspend_always await_transform(WaitFrame) {
      wait = Wait::Frame;
      waitFrame = frame ? *frame : 0;
      return {};
    }
    coro::suspend_always await_transform(WaitSeconds w) {
      wait = Wait::Seconds;
      waitFrame = frame ? *frame : 0;
      wakeTime = (clock ? *clock : 0) + w.seconds;
      return {};
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

// Identifies a started routine so its owner can stop it; 0 is "none".
using RoutineHandle = std::uint64_t;

}  // namespace engine
