// The kill runs' retries: a child that ran to its end before its moment is followed by children at
// the same moment, as many as the schedule allows, before a new moment is drawn; a killed child's
// moment is never tried again.

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/kill_at_random_moments.h"

namespace corvane::testing {
namespace {

constexpr int kRounds = 12;
constexpr std::int64_t kWorkUs = 50000;

std::int64_t ProcessCpuUs() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void Spin(std::int64_t us) {
  const std::int64_t start = ProcessCpuUs();
  while (ProcessCpuUs() - start < us) {
  }
}

struct RetryCase {
  const char* name;
  int retries;
  // The children after the calibrating one end as soon as their window opens, so almost none is
  // killed; otherwise each works as long as the calibrating one, and most are.
  bool quick;
};

void PrintTo(const RetryCase& retry, std::ostream* out) { *out << retry.name; }

class KillRetries : public ::testing::TestWithParam<RetryCase> {};

TEST_P(KillRetries, AMomentWhoseChildEndedFirstIsTriedAgainUpToTheRetries) {
  const RetryCase& retry = GetParam();
  KillSchedule schedule;
  schedule.rounds = kRounds;
  schedule.seed = 7;
  schedule.clock = KillClock::ProcessCpu;
  schedule.retries = retry.retries;
  int prepared = 0;
  std::vector<KillRound> rounds;
  KillAtRandomMoments(
      schedule,
      [&](const std::string& folder) {
        std::ofstream(folder + "/works") << (prepared++ == 0 || !retry.quick ? 1 : 0);
      },
      [](KillChild& child) {
        int works = 0;
        std::ifstream(child.folder() + "/works") >> works;
        child.WindowOpens();
        if (works != 0) Spin(kWorkUs);
        return std::string();
      },
      [&](const KillRound& round) {
        if (round.index >= 0) rounds.push_back(round);
      });
  ASSERT_EQ(rounds.size(), static_cast<std::size_t>(kRounds));

  // One child at a time: the children of one moment come one after the other.
  int full_groups = 0;
  for (std::size_t start = 0; start < rounds.size();) {
    std::size_t end = start + 1;
    while (end < rounds.size() && rounds[end].moment_us == rounds[start].moment_us) ++end;
    const int size = static_cast<int>(end - start);
    SCOPED_TRACE("the moment " + std::to_string(rounds[start].moment_us) + " us, from round " +
                 std::to_string(start));
    EXPECT_LE(size, retry.retries + 1);
    for (std::size_t i = start; i + 1 < end; ++i) {
      EXPECT_FALSE(rounds[i].killed) << "round " << i << " was killed, and its moment tried again";
    }
    const bool last_ended_first = !rounds[end - 1].killed;
    if (end < rounds.size() && last_ended_first) {
      EXPECT_EQ(size, retry.retries + 1) << "a new moment before the retries were spent";
    }
    if (size == retry.retries + 1 && last_ended_first) ++full_groups;
    start = end;
  }
  if (retry.quick) {
    EXPECT_GT(full_groups, 0) << "no moment was tried as often as allowed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KillRetries,
                         ::testing::Values(RetryCase{"NoRetries", 0, true},
                                           RetryCase{"TwoRetries", 2, true},
                                           RetryCase{"TwoRetriesOfLongWork", 2, false}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane::testing
