#pragma once

// The thread timer that the drivers step on. It runs inside whatever modal
// loop the code under test is in, on the thread that called that code. A
// driver that waits for one thing past the deadline, or whose step throws,
// is told what went wrong and gives up, so a step that never succeeds ends
// the run with what it waited for instead of hanging it.

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace pw::drivers {

// Where the drivers report what went wrong: the standard error unless a
// test program reports it as a test failure.
inline std::function<void(const std::string&)>& FailureReporter() {
  static std::function<void(const std::string&)> report = [](const std::string& text) {
    std::fprintf(stderr, "driver: %s\n", text.c_str());
  };
  return report;
}

#ifdef _WIN32

class TickLoop {
 public:
  static constexpr std::chrono::seconds kDeadline{60};

  // `tick` returns what it still waits for, or an empty text when it moved
  // on or waits for nothing. `giveUp` is called with what went wrong; the
  // same text goes to the failure reporter.
  TickLoop(UINT intervalMs, std::function<std::string()> tick, std::function<void(const std::string&)> giveUp,
           std::chrono::milliseconds deadline = kDeadline)
      : tick_(std::move(tick)), giveUp_(std::move(giveUp)), deadline_(deadline) {
    timer_ = SetTimer(nullptr, 0, intervalMs, &TickLoop::OnTimer);
    Loops().push_back(this);
  }
  ~TickLoop() {
    if (timer_ != 0) KillTimer(nullptr, timer_);
    std::erase(Loops(), this);
  }
  TickLoop(const TickLoop&) = delete;
  TickLoop& operator=(const TickLoop&) = delete;

 private:
  using Clock = std::chrono::steady_clock;

  static std::vector<TickLoop*>& Loops() {
    static std::vector<TickLoop*> loops;
    return loops;
  }

  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    for (TickLoop* loop : Loops()) {
      if (loop->timer_ == id) {
        loop->Tick();
        return;
      }
    }
  }

  void Tick() {
    // A step that runs a modal loop of its own sees the next ticks inside it.
    if (busy_) return;
    busy_ = true;
    std::string waiting;
    std::string failure;
    try {
      waiting = tick_();
    } catch (const std::exception& e) {
      failure = "a step failed: " + std::string(e.what());
    } catch (...) {
      failure = "a step failed";
    }
    if (failure.empty()) failure = Overdue(waiting);
    if (!failure.empty()) {
      FailureReporter()(failure);
      giveUp_(failure);
    }
    busy_ = false;
  }

  // The failure once `waiting` has been waited for too long.
  std::string Overdue(const std::string& waiting) {
    if (waiting.empty()) {
      waitingSince_.reset();
      return {};
    }
    const Clock::time_point now = Clock::now();
    if (!waitingSince_) waitingSince_ = now;
    if (now - *waitingSince_ < deadline_) return {};
    waitingSince_.reset();
    return "waited " + std::to_string(deadline_.count()) + " ms for " + waiting;
  }

  std::function<std::string()> tick_;
  std::function<void(const std::string&)> giveUp_;
  std::chrono::milliseconds deadline_;
  std::optional<Clock::time_point> waitingSince_;
  UINT_PTR timer_ = 0;
  bool busy_ = false;
};

#endif  // _WIN32

}  // namespace pw::drivers
