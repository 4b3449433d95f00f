/*
 * Forks one child per round to run the caller's work on a fresh folder, lets a kernel timer in
 * that child kill it at a chosen moment, and then runs the caller's check on what is left. A first
 * child without a timer measures how long the work's window lasts, and later moments are drawn
 * from that length. Each child talks to the parent through a pipe of its own: a work child sends
 * its elapsed time as raw bytes, a checking child sends its failures as lines of text. The parent
 * is a single loop that starts children, polls them for their end and turns bad ends into test
 * failures.
 */
#include "tests/support/kill_at_random_moments.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <list>
#include <memory>
#include <random>
#include <thread>

#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// Both the time readings and the kill timer take their clock from here, so a measured window and a
// moment drawn from it are in the same unit of progress.
clockid_t ClockId(KillClock clock) {
  return clock == KillClock::Wall ? CLOCK_MONOTONIC : CLOCK_PROCESS_CPUTIME_ID;
}

// Whole microseconds, rounded down: 2 s and 5000999 ns give 2005000.
std::int64_t NowUs(KillClock clock) {
  timespec now{};
  ::clock_gettime(ClockId(clock), &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A pipe may take only part of the bytes, so the rest is offered again. An error ends the attempt
// without a word; a work child's report that arrives short is then not accepted by the parent as a
// proper end.
void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// The work's own end: its status, and on success how long its window lasted, through `report`.
[[noreturn]] void RunWork(KillChild& child, const std::function<std::string(KillChild&)>& work, int report) {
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
      // The timer is still armed here, so a late moment can strike even after the work has
      // returned; the round then counts as killed.
      const std::int64_t elapsed = child.ElapsedUs();
      WriteAll(report, std::string(reinterpret_cast<const char*>(&elapsed), sizeof elapsed));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "child in %s threw: %s\n", child.folder().c_str(), error.what());
    status = 1;
  }
  // _exit skips destructors and exit handlers, which keeps the child from removing the temporary
  // folder it shares with the parent. It also skips flushing, hence the explicit flush.
  std::fflush(nullptr);
  ::_exit(status);
}

// Hands each failed assertion of a check made in a child to the parent, one per line.
class FailuresToParent : public ::testing::EmptyTestEventListener {
 public:
  explicit FailuresToParent(int fd) : fd_(fd) {}
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    std::string text = std::string(result.file_name() != nullptr ? result.file_name() : "?") + ":" +
                       std::to_string(result.line_number()) + ": " + result.message();
    // The parent splits the report at newlines, so a message of several lines must become one or
    // it would be counted as several failures.
    std::replace(text.begin(), text.end(), '\n', ' ');
    WriteAll(fd_, text + "\n");
  }

 private:
  int fd_;
};

// Failed assertions do not show in the exit status, which is 0 even then; they travel as text
// through the pipe. Any other end means that the check itself died.
[[noreturn]] void RunCheck(const KillRound& round, const std::function<void(const KillRound&)>& check,
                           int report) {
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  delete listeners.Release(listeners.default_result_printer());  // the parent prints them
  listeners.Append(new FailuresToParent(report));
  try {
    check(round);
  } catch (const std::exception& error) {
    WriteAll(report, "the check of round " + std::to_string(round.index) + " threw: " + error.what() + "\n");
  }
  std::fflush(nullptr);
  ::_exit(0);
}

// The parent's record of one running child. The folder is held by shared_ptr because a round's
// work child and its checking child use it in turn, and it goes with the last record that holds
// it.
struct Child {
  enum class Kind { Work, Check } kind = Kind::Work;
  pid_t pid = -1;
  int report = -1;
  std::string reported;
  std::chrono::steady_clock::time_point started;
  std::shared_ptr<TempDir> dir;
  KillRound round;
  int tries = 0;  // the children before this one at its moment
};

// A moment whose child ran to its end first, to be tried again.
struct Retry {
  std::int64_t moment_us = -1;
  int tries = 0;
};

// Reads what the child has written so far, so a talkative one never blocks on a full pipe.
void Drain(Child& child) {
  char buffer[4096];
  // The parent's end is non-blocking, so the loop stops both at the end of the pipe and when
  // nothing is waiting.
  ssize_t got = 0;
  while ((got = ::read(child.report, buffer, sizeof buffer)) > 0) child.reported.append(buffer, got);
}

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
  // The timer has to be made in the child: a fork does not inherit timers, and the processor clock
  // means that of the calling process.
  if (::timer_create(ClockId(clock_), &event, &timer) != 0) {
    std::perror("timer_create");
    ::_exit(2);
  }
  const std::int64_t due = std::max<std::int64_t>(kill_at_us_, 1);  // zero would disarm it
  itimerspec when{};
  // The interval stays zero, so the timer fires once. 1500000 us becomes 1 s and 500000000 ns.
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
  // One seed gives the same sequence of draws, but each is reduced by a measured span, so the
  // moments themselves can differ between runs.
  std::mt19937 moments(schedule.seed);
  std::deque<Retry> retries;
  std::list<Child> live;

  const auto fork_child = [&](Child child, const std::function<void(int report)>& run) -> bool {
    int report[2];
    if (::pipe(report) != 0) {
      ADD_FAILURE() << "no pipe for round " << child.round.index;
      return false;
    }
    std::fflush(nullptr);  // what is buffered is printed once, not again by the child
    child.pid = ::fork();
    if (child.pid < 0) {
      ADD_FAILURE() << "no fork for round " << child.round.index;
      ::close(report[0]);
      ::close(report[1]);
      return false;
    }
    if (child.pid == 0) {
      ::close(report[0]);
      run(report[1]);
      ::_exit(0);
    }
    ::close(report[1]);
    ::fcntl(report[0], F_SETFL, ::fcntl(report[0], F_GETFL) | O_NONBLOCK);
    child.report = report[0];
    child.started = std::chrono::steady_clock::now();
    live.push_back(std::move(child));
    return true;
  };

  const auto start_work = [&](int index) -> bool {
    Child child;
    child.dir = std::make_shared<TempDir>();
    child.round.index = index;
    child.round.folder = child.dir->str();
    // A waiting retry goes before a new draw and uses up a round like any other. The calibrating
    // child, index -1, takes neither and keeps the moment -1, which leaves its timer unarmed.
    if (index >= 0 && !retries.empty()) {
      child.round.moment_us = retries.front().moment_us;
      child.tries = retries.front().tries;
      retries.pop_front();
    } else if (index >= 0) {
      // With a window of 1000 us and beyond_end 0.2 the span is 1200, so moments run from 0 to
      // 1199.
      const std::int64_t span =
          summary.window_us + static_cast<std::int64_t>(summary.window_us * schedule.beyond_end);
      child.round.moment_us = static_cast<std::int64_t>(moments() % std::max<std::int64_t>(span, 1));
    }
    if (prepare) prepare(child.round.folder);
    // Copied first, because the record is moved away in the call that also receives the lambda
    // reading it.
    const KillRound round = child.round;
    return fork_child(std::move(child), [&](int report) {
      KillChild self(round.folder, schedule.clock, round.moment_us);
      RunWork(self, work, report);
    });
  };

  // A work child's end: its check, here or in a child of its own. False when it did not end as
  // a child of this run may.
  const auto work_ended = [&](Child& child, int status) -> bool {
    const int index = child.round.index;
    child.round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::int64_t elapsed = -1;
    // Only a report of exactly the right size is read as a time; a partial one counts as none.
    const bool reported = child.reported.size() == sizeof elapsed;
    if (reported) std::copy_n(child.reported.data(), sizeof elapsed, reinterpret_cast<char*>(&elapsed));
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
    // With retries at 2, a moment is tried by at most three children: tries is 0, then 1, then 2,
    // and the last adds no further one.
    if (index >= 0 && !child.round.killed && child.tries < schedule.retries) {
      retries.push_back({child.round.moment_us, child.tries + 1});
    }
    if (index < 0 || !schedule.checks_in_children) {
      check(child.round);
      return true;
    }
    Child checker;
    checker.kind = Child::Kind::Check;
    checker.dir = child.dir;  // the folder stays until its check has ended
    checker.round = child.round;
    const KillRound round = checker.round;
    return fork_child(std::move(checker), [&](int report) { RunCheck(round, check, report); });
  };

  const auto check_ended = [&](Child& child, int status) -> bool {
    std::size_t line_start = 0;
    while (line_start < child.reported.size()) {
      const std::size_t line_end = child.reported.find('\n', line_start);
      ADD_FAILURE() << "round " << child.round.index << ": "
                    << child.reported.substr(line_start, line_end - line_start);
      // Without a closing newline the count passed to substr is huge and is cut to the text's end,
      // so the last piece has been reported whole by now.
      if (line_end == std::string::npos) break;
      line_start = line_end + 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << "the check of round " << child.round.index << " ended with status " << status
                    << (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : "")
                    << " in " << child.round.folder;
      return false;
    }
    return child.reported.empty();
  };

  // Waits until at least one child has ended; false when one did not end well.
  const auto reap = [&]() -> bool {
    while (!live.empty()) {
      bool ended_one = false;
      bool all_well = true;
      for (auto it = live.begin(); it != live.end();) {
        Drain(*it);
        int status = 0;
        const pid_t done = ::waitpid(it->pid, &status, WNOHANG);
        if (done == it->pid) {
          // Takes what the child wrote between the first drain and its end.
          Drain(*it);
          ::close(it->report);
          // The record leaves the list before its end is handled, since that may append a checking
          // child to the same list. List iterators survive the append, and this pass may reach the
          // new child too.
          Child ended = std::move(*it);
          it = live.erase(it);
          ended_one = true;
          // The handler stands left of the && so that it runs even after an earlier child went
          // wrong; otherwise that round would go unchecked.
          all_well = (ended.kind == Child::Kind::Work ? work_ended(ended, status) : check_ended(ended, status)) &&
                     all_well;
          continue;
        }
        // Measured in real time whichever clock the kills use: a child that is blocked spends no
        // processor time, so a timer on that clock might never fire. A child ended here is not
        // counted as killed and gets no check.
        if (std::chrono::steady_clock::now() - it->started > schedule.child_timeout) {
          ADD_FAILURE() << (it->kind == Child::Kind::Work ? "round " : "the check of round ") << it->round.index
                        << " outlived its " << schedule.child_timeout.count() << " s in " << it->round.folder;
          ::kill(it->pid, SIGKILL);
          ::waitpid(it->pid, &status, 0);
          ::close(it->report);
          it = live.erase(it);
          ended_one = true;
          all_well = false;
          continue;
        }
        ++it;
      }
      if (ended_one) return all_well;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };

  if (!start_work(-1) || !reap()) return summary;
  const int at_once = std::max(1, schedule.children_at_once);
  // Children still at work may yet be killed: no more start while those could make up the count.
  const auto more_wanted = [&] {
    if (schedule.kills <= 0) return true;
    const auto working = std::count_if(live.begin(), live.end(), [](const Child& child) {
      return child.kind == Child::Kind::Work;
    });
    // With 10 kills wanted, 7 made and 3 children at work, nothing new starts until one of them
    // ends. Checking children take a place among those running but cannot add a kill, so they are
    // left out.
    return summary.killed + static_cast<int>(working) < schedule.kills;
  };
  const auto enough_kills = [&] { return schedule.kills > 0 && summary.killed >= schedule.kills; };
  for (int round = 0; round < schedule.rounds && !enough_kills();) {
    while (round < schedule.rounds && static_cast<int>(live.size()) < at_once && more_wanted()) {
      // The index moves on even when the start fails, so repeated failures still use up the rounds
      // and the loop ends.
      if (!start_work(round++)) break;
    }
    // The result is not needed: a bad end has already been recorded as a test failure, and the
    // remaining rounds still run.
    reap();
  }
  while (!live.empty()) reap();
  return summary;
}

}  // namespace corvane::testing
