// Timed sequences: a routine waits seconds of game time and resumes.
//
//   tf::Routine Blink() { co_await tf::WaitSeconds(1.5f); Hide(); }
//   tf::RoutineId blink = GetWorld().StartRoutine(*this, Blink());
//   GetWorld().StopRoutine(blink);  // or GetWorld().StopRoutines(*this) for all of them
//
// A routine belongs to the component that started it and ends with it: when the component or
// its object is removed, or when it is stopped.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/base/Coroutine.h"

namespace tf {

// Names a started routine; empty (0) when nothing was started. Stopping an ended one does nothing.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

struct WaitSeconds {
  float seconds;
};

class Routine {
 public:
  struct promise_type {
    float wait = 0;  // seconds of game time left before resuming
    std::exception_ptr error;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    coro::suspend_always await_transform(WaitSeconds w) {
      wait = w.seconds;
      return {};
    }
  };

  Routine() = default;
  explicit Routine(coro::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !h_ || h_.done(); }
  promise_type& Promise() { return h_.promise(); }
  void Resume() { h_.resume(); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  coro::coroutine_handle<promise_type> h_;
};

}  // namespace tf
