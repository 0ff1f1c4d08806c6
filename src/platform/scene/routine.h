#pragma once

#include <exception>
#include <functional>
#include <memory>

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace flickwell::inline platform::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace flickwell::inline platform::coro
#else
#include <experimental/coroutine>
namespace flickwell::inline platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace flickwell::inline platform::coro
#endif

namespace flickwell::inline platform {

// What a suspended routine waits for. The scheduler of its device checks it once per frame (or
// physics step) and resumes the routine when it holds.
struct RoutineWait {
  enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, PhysicsStep, Condition };
  Kind kind = Kind::None;
  double until = 0;                 // Seconds: scaled time; RealSeconds: unscaled time
  std::function<bool()> condition;  // Condition: resume once it returns true
};

// Shared between a running routine and whoever waits for it to end.
struct RoutineState {
  bool finished = false;
  bool cancelled = false;
};

// A routine: a coroutine that reads as straight code and resumes on later frames.
//   Routine SplashLoader::SplashDelay() { co_await Seconds{4}; ... }
// It is started by Component::StartRoutine, runs at once up to its first wait, and ends when its
// component is destroyed or its object hidden. Take parameters by value; a member function is the
// safe form, since a capturing lambda's captures die with the lambda.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle(handle) {}
  Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle = other.handle;
      other.handle = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle taken = handle;
    handle = {};
    return taken;
  }
  bool Valid() const { return static_cast<bool>(handle); }

 private:
  void Reset() {
    if (handle) handle.destroy();
    handle = {};
  }
  Handle handle;
};

// Waits as a routine: `co_await Seconds{0.5f};` in scaled game time.
struct Seconds {
  double seconds;
};
// Waits in real time, unaffected by the time scale.
struct RealSeconds {
  double seconds;
};
struct NextFrame {};
// After layout and drawing, when destruction has not yet taken effect.
struct EndOfFrame {};
struct NextPhysicsStep {};
// Resumes on the first frame on which `condition` holds (checked at once first).
struct Until {
  std::function<bool()> condition;
};
// The routine started by StartRoutine, waited for until it ends (or is stopped).
struct RoutineRun {
  std::shared_ptr<RoutineState> state;
  bool Finished() const { return !state || state->finished; }
};

namespace routine_detail {
struct Awaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(coro::coroutine_handle<Promise> handle) noexcept {
    handle.promise().wait = std::move(wait);
  }
  void await_resume() const noexcept {}
};
double GameTimeNow();
double RealTimeNow();
}  // namespace routine_detail

inline routine_detail::Awaiter operator co_await(Seconds wait) {
  return {{RoutineWait::Kind::Seconds, routine_detail::GameTimeNow() + wait.seconds, {}}};
}
inline routine_detail::Awaiter operator co_await(RealSeconds wait) {
  return {{RoutineWait::Kind::RealSeconds, routine_detail::RealTimeNow() + wait.seconds, {}}};
}
inline routine_detail::Awaiter operator co_await(NextFrame) { return {{RoutineWait::Kind::NextFrame, 0, {}}}; }
inline routine_detail::Awaiter operator co_await(EndOfFrame) { return {{RoutineWait::Kind::EndOfFrame, 0, {}}}; }
inline routine_detail::Awaiter operator co_await(NextPhysicsStep) { return {{RoutineWait::Kind::PhysicsStep, 0, {}}}; }
inline routine_detail::Awaiter operator co_await(Until wait) {
  return {{RoutineWait::Kind::Condition, 0, std::move(wait.condition)}};
}
inline routine_detail::Awaiter operator co_await(RoutineRun run) {
  auto state = run.state;
  return {{RoutineWait::Kind::Condition, 0, [state] { return !state || state->finished; }}};
}

}  // namespace flickwell::inline platform
