/*
 * Compiled only for developer builds, checks that ParseDevGrant reads a comma-separated list into
 * gold and booster counts and refuses malformed input.
 */
#include "app/dev_grant.h"

#include <gtest/gtest.h>

#if defined(CORVANE_DEVELOPER_BUILD)

namespace corvane {
namespace {

TEST(DevGrant, ReadsGoldAndBoostersAndRefusesAnythingElse) {
  std::string error;
  const auto grant = ParseDevGrant("gold=500,booster=QuickDraw:3,booster=FullClip:0", error);
  ASSERT_TRUE(grant) << error;
  EXPECT_EQ(grant->gold, 500);
  EXPECT_EQ(grant->boosters.at(BoosterType::QuickDraw), 3);
  EXPECT_EQ(grant->boosters.at(BoosterType::FullClip), 0);
  // 2147483648 is one more than a 32-bit int holds, so overflow must be refused, not wrapped.
  for (const char* bad : {"", "gold=-1", "gold=2147483648", "gold=12x", "booster=None:1",
                          "booster=QuickDraw", "booster=QuickDraw:-2", "silver=3", "gold=1,,"}) {
    EXPECT_FALSE(ParseDevGrant(bad, error)) << bad;
  }
}

}  // namespace
}  // namespace corvane

#endif
