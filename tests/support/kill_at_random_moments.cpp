#include "tests/support/kill_at_random_moments.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

clockid_t ClockId(KillClock clock) {
  return clock == KillClock::Wall ? CLOCK_MONOTONIC : CLOCK_PROCESS_CPUTIME_ID;
}

std::int64_t NowUs(KillClock clock) {
  timespec now{};
  ::clock_gettime(ClockId(clock), &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The child's own end: its status, and on success how long its window lasted, through `report`.
[[noreturn]] void RunChild(KillChild& child, const std::function<std::string(KillChild&)>& work,
                           int report) {
  int status = 0;
  try {
    const std::string failure = work(child);
    if (!failure.empty()) {
      std::fprintf(stderr, "child in %s: %s\n", child.folder().c_str(), failure.c_str());
      status = 1;
    } else if (!child.window_open()) {
      std::fprintf(stderr, "child in %s: the work never opened its window\n", child.folder().c_str());
      status = 1;
    } else {
      const std::int64_t elapsed = child.ElapsedUs();
      if (::write(report, &elapsed, sizeof elapsed) != static_cast<ssize_t>(sizeof elapsed)) status = 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "child in %s threw: %s\n", child.folder().c_str(), error.what());
    status = 1;
  }
  std::fflush(nullptr);
  ::_exit(status);
}

struct LiveChild {
  pid_t pid = -1;
  int report = -1;
  std::chrono::steady_clock::time_point started;
  std::unique_ptr<TempDir> dir;
  KillRound round;
};

}  // namespace

KillChild::KillChild(std::string folder, KillClock clock, std::int64_t kill_at_us)
    : folder_(std::move(folder)), clock_(clock), kill_at_us_(kill_at_us) {}

void KillChild::WindowOpens() {
  opened_at_us_ = NowUs(clock_);
  if (kill_at_us_ < 0) return;
  // The kernel sends the SIGKILL itself when the timer runs out: no handler of ours runs first.
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGKILL;
  timer_t timer{};
  if (::timer_create(ClockId(clock_), &event, &timer) != 0) {
    std::perror("timer_create");
    ::_exit(2);
  }
  const std::int64_t due = std::max<std::int64_t>(kill_at_us_, 1);  // zero would disarm it
  itimerspec when{};
  when.it_value.tv_sec = due / 1000000;
  when.it_value.tv_nsec = (due % 1000000) * 1000;
  if (::timer_settime(timer, 0, &when, nullptr) != 0) {
    std::perror("timer_settime");
    ::_exit(2);
  }
}

std::int64_t KillChild::ElapsedUs() const { return NowUs(clock_) - opened_at_us_; }

KillSummary KillAtRandomMoments(const KillSchedule& schedule,
                                const std::function<void(const std::string& folder)>& prepare,
                                const std::function<std::string(KillChild&)>& work,
                                const std::function<void(const KillRound&)>& check) {
  KillSummary summary;
  std::mt19937 moments(schedule.seed);
  std::vector<LiveChild> live;

  const auto start = [&](int index) -> bool {
    LiveChild child;
    child.dir = std::make_unique<TempDir>();
    child.round.index = index;
    child.round.folder = child.dir->str();
    if (index >= 0) {
      const std::int64_t span =
          summary.window_us + static_cast<std::int64_t>(summary.window_us * schedule.beyond_end);
      child.round.moment_us = static_cast<std::int64_t>(moments() % std::max<std::int64_t>(span, 1));
    }
    if (prepare) prepare(child.round.folder);
    int report[2];
    if (::pipe(report) != 0) {
      ADD_FAILURE() << "no pipe for round " << index;
      return false;
    }
    std::fflush(nullptr);  // what is buffered is printed once, not again by the child
    child.pid = ::fork();
    if (child.pid < 0) {
      ADD_FAILURE() << "no fork for round " << index;
      ::close(report[0]);
      ::close(report[1]);
      return false;
    }
    if (child.pid == 0) {
      ::close(report[0]);
      KillChild self(child.round.folder, schedule.clock, child.round.moment_us);
      RunChild(self, work, report[1]);
    }
    ::close(report[1]);
    child.report = report[0];
    child.started = std::chrono::steady_clock::now();
    live.push_back(std::move(child));
    return true;
  };

  // The child's end: false when it did not end as a child of this run may.
  const auto finish = [&](LiveChild& child, int status) -> bool {
    std::int64_t elapsed = -1;
    const bool reported = ::read(child.report, &elapsed, sizeof elapsed) == static_cast<ssize_t>(sizeof elapsed);
    ::close(child.report);
    const int index = child.round.index;
    child.round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0 && reported;
    if (!child.round.killed && !ended) {
      ADD_FAILURE() << "round " << index << " ended with status " << status
                    << (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : "")
                    << " in " << child.round.folder;
      return false;
    }
    if (index < 0) {
      summary.window_us = std::max<std::int64_t>(elapsed, 1);
    } else {
      ++(child.round.killed ? summary.killed : summary.ran_to_the_end);
    }
    check(child.round);
    return true;
  };

  // Waits until at least one child has ended; false when one did not end well.
  const auto reap = [&]() -> bool {
    bool all_well = true;
    while (!live.empty()) {
      bool ended_one = false;
      for (auto it = live.begin(); it != live.end();) {
        int status = 0;
        pid_t done = ::waitpid(it->pid, &status, WNOHANG);
        if (done == 0 && std::chrono::steady_clock::now() - it->started > schedule.child_timeout) {
          ADD_FAILURE() << "round " << it->round.index << " outlived its " << schedule.child_timeout.count()
                        << " s in " << it->round.folder;
          ::kill(it->pid, SIGKILL);
          ::waitpid(it->pid, &status, 0);
          ::close(it->report);
          all_well = false;
          it = live.erase(it);
          ended_one = true;
          continue;
        }
        if (done == it->pid) {
          all_well = finish(*it, status) && all_well;
          it = live.erase(it);
          ended_one = true;
          continue;
        }
        ++it;
      }
      if (ended_one) return all_well;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return all_well;
  };

  if (!start(-1) || !reap()) return summary;
  const int at_once = std::max(1, schedule.children_at_once);
  for (int round = 0; round < schedule.rounds;) {
    while (round < schedule.rounds && static_cast<int>(live.size()) < at_once) {
      if (!start(round++)) break;
    }
    reap();
  }
  while (!live.empty()) reap();
  return summary;
}

}  // namespace corvane::testing
