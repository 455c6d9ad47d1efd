#include "host/server/AddressQuota.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zizuvu {
namespace {

TEST(AddressQuota, BoundsEachAddressAndTheTotal) {
  AddressQuota quota(10, 4);
  std::vector<AddressQuota::Hold> held;
  for (int i = 0; i < 4; ++i)
    held.push_back(quota.Take("a", 1));
  for (const auto& hold : held)
    EXPECT_TRUE(hold);
  // One address at its share leaves the others theirs.
  EXPECT_FALSE(quota.Take("a", 1));
  EXPECT_EQ(quota.HeldBy("a"), 4u);
  held.push_back(quota.Take("b", 4));
  EXPECT_TRUE(held.back());
  // Two left in all: more than that is refused to anyone.
  EXPECT_FALSE(quota.Take("c", 3));
  EXPECT_EQ(quota.HeldBy("c"), 0u);
  held.push_back(quota.Take("c", 2));
  EXPECT_TRUE(held.back());
  EXPECT_FALSE(quota.Take("d", 1));
  EXPECT_EQ(quota.Held(), 10u);
}

TEST(AddressQuota, GivesBackWhatAHoldTookWhenItGoes) {
  AddressQuota quota(4, 2);
  {
    AddressQuota::Hold first = quota.Take("a", 2);
    AddressQuota::Hold moved = std::move(first);
    EXPECT_FALSE(quota.Take("a", 1));
    moved = quota.Take("b", 1);  // gives back a's two
    EXPECT_EQ(quota.HeldBy("a"), 0u);
    EXPECT_EQ(quota.Held(), 1u);
  }
  EXPECT_EQ(quota.Held(), 0u);
  EXPECT_EQ(quota.HeldBy("b"), 0u);
  EXPECT_TRUE(quota.Take("a", 2));
}

TEST(AddressQuota, NamesTheAddressHoldingTheMost) {
  AddressQuota quota(10, 5);
  EXPECT_EQ(quota.Heaviest(), (std::pair<std::string, std::size_t>{"", 0}));
  AddressQuota::Hold a = quota.Take("a", 2);
  AddressQuota::Hold b = quota.Take("b", 3);
  AddressQuota::Hold proxy = quota.Take("", 4);
  EXPECT_EQ(quota.Heaviest(), (std::pair<std::string, std::size_t>{"b", 3}));
  b = {};
  EXPECT_EQ(quota.Heaviest(), (std::pair<std::string, std::size_t>{"a", 2}));
}

TEST(AddressQuota, TakesBackFromTheHeaviestForANewcomerHoldingLess) {
  AddressQuota quota(4, 4);
  std::vector<std::string> told;
  const auto tell = [&told](std::string who) { return [&told, who] { told.push_back(who); }; };
  std::vector<AddressQuota::Hold> held;
  for (int i = 0; i < 3; ++i)
    held.push_back(quota.Take("a", 1, tell("a")));
  held.push_back(quota.Take("b", 1, tell("b")));
  // Full: c's one comes from a, which keeps two.
  held.push_back(quota.Take("c", 1, tell("c")));
  EXPECT_TRUE(held.back());
  EXPECT_EQ(told, std::vector<std::string>{"a"});
  EXPECT_EQ(quota.HeldBy("a"), 2u);
  EXPECT_EQ(quota.Held(), 4u);
  held.push_back(quota.Take("d", 1, tell("d")));
  EXPECT_TRUE(held.back());
  EXPECT_EQ(told, (std::vector<std::string>{"a", "a"}));
  // Everyone holds one: taking one back would leave its key less than the
  // newcomer, so nothing is.
  EXPECT_FALSE(quota.Take("e", 1, tell("e")));
  EXPECT_EQ(told.size(), 2u);
  EXPECT_EQ(quota.Held(), 4u);
  // A hold taken back gives nothing back a second time when it goes.
  held.clear();
  EXPECT_EQ(quota.Held(), 0u);
  EXPECT_EQ(quota.HeldBy("a"), 0u);
}

TEST(AddressQuota, TakesNothingBackThatIsSettledOrWouldNotMakeRoom) {
  AddressQuota quota(4, 4);
  bool told = false;
  AddressQuota::Hold a = quota.Take("a", 3, [&told] { told = true; });
  AddressQuota::Hold b = quota.Take("b", 1, [&told] { told = true; });
  // Even all of a's would leave it less than the newcomer's two.
  EXPECT_FALSE(quota.Take("c", 2));
  EXPECT_FALSE(told);
  a.Settle();
  EXPECT_FALSE(quota.Take("c", 1));
  EXPECT_FALSE(told);
  // A hold taken without a way to tell its taker is never taken back.
  AddressQuota plain(2, 2);
  AddressQuota::Hold kept = plain.Take("a", 2);
  EXPECT_FALSE(plain.Take("b", 1));
  EXPECT_EQ(plain.HeldBy("a"), 2u);
}

TEST(AddressQuota, CountsAnEmptyKeyInTheTotalAlone) {
  AddressQuota quota(5, 1);
  std::vector<AddressQuota::Hold> held;
  for (int i = 0; i < 5; ++i) {
    held.push_back(quota.Take("", 1));
    EXPECT_TRUE(held.back()) << i;
  }
  EXPECT_FALSE(quota.Take("", 1));
  EXPECT_FALSE(quota.Take("a", 1));
  held.clear();
  EXPECT_EQ(quota.Held(), 0u);
}

}  // namespace
}  // namespace zizuvu
