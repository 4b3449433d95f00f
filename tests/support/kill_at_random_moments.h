#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace corvane::testing {

// Which clock the moments of the kills are counted on. Wall time suits short work in a quiet
// process; the process's processor time (all its threads) keeps long work's moments spread over
// the whole of it when children run side by side and the machine is busy, at the kernel's tick.
enum class KillClock { Wall, ProcessCpu };

struct KillSchedule {
  int rounds = 40;
  // Above 0: rounds go on until this many children were killed (a child whose work ran to its end
  // first does not count), `rounds` at most.
  int kills = 0;
  // A child whose work ran to its end before its moment is followed by one at the same moment,
  // this many times at most, before a new moment is drawn: work that gave up early on a busy
  // machine leaves its later moments to another child, not to chance.
  int retries = 0;
  std::uint32_t seed = 1;
  int children_at_once = 1;
  KillClock clock = KillClock::Wall;
  // The moments run this share of the calibrated window past its end, so an end that takes a
  // little longer is reached too.
  double beyond_end = 0.2;
  std::chrono::seconds child_timeout{60};
  // Each killed round's check runs in a child of its own beside the other children (within
  // children_at_once), its failed assertions reported here; a check that dies fails its round. The
  // calibrating round's check always runs in this process, so what it reads stays for the others.
  bool checks_in_children = false;
};

// What a child is given: its data folder, and the call that opens the window the kills are
// spread over (the work before it, such as making the managers, is never killed).
class KillChild {
 public:
  KillChild(std::string folder, KillClock clock, std::int64_t kill_at_us);

  const std::string& folder() const { return folder_; }
  void WindowOpens();
  bool window_open() const { return opened_at_us_ >= 0; }
  std::int64_t ElapsedUs() const;

 private:
  std::string folder_;
  KillClock clock_;
  std::int64_t kill_at_us_;
  std::int64_t opened_at_us_ = -1;
};

// One round as its check sees it, after its child has ended.
struct KillRound {
  int index = 0;  // -1 for the calibrating round, which is never killed
  std::string folder;
  std::int64_t moment_us = -1;  // when the kill was due after the window opened; -1: none
  bool killed = false;          // false when the work ran to its end first
};

struct KillSummary {
  std::int64_t window_us = 0;
  int killed = 0;
  int ran_to_the_end = 0;
};

// Runs `work` in a forked child on a fresh data folder that `prepare` has filled, once without a
// kill to measure how long its window lasts, then `schedule.rounds` times (or until
// `schedule.kills` children were killed) with a SIGKILL at a moment drawn from the seeded
// generator over that window (or a moment retried), and calls `check` after each child
// has ended (the calibrating one first, before any other child starts). `work` returns "" when it
// ran to its end, else what went wrong. The kill comes from a timer the child arms when its window
// opens, so the checks made meanwhile never move the moments. A child that fails, dies of anything
// else or outlives its time-out is a test failure.
KillSummary KillAtRandomMoments(const KillSchedule& schedule,
                                const std::function<void(const std::string& folder)>& prepare,
                                const std::function<std::string(KillChild&)>& work,
                                const std::function<void(const KillRound&)>& check);

}  // namespace corvane::testing
