#include "intake/name_set.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "intake/name_filter.h"

namespace fileroll {
namespace {

using Names = std::vector<std::string>;

// Lengths on both sides of every boundary the set knows: a name of up to
// eight bytes is held in its slot, the hash folds eight bytes at a time, and
// no name is longer than kMaxName.
constexpr std::size_t kEdgeLengths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 63, 64, 65, 255, 256, 1000};

std::string RandomName(std::mt19937& random, std::size_t length) {
  std::string name(length, '\0');
  for (char& c : name) c = static_cast<char>(random() & 0xFF);  // NUL and high bytes too
  return name;
}

// 20,000 names, mostly longer than a slot holds (as a seen-list's file names
// with their extension are), many short, some sharing a long prefix; some
// repeat.
Names ManyNames() {
  std::mt19937 random(20261225);
  Names names;
  const std::string prefix(200, 'P');
  for (int i = 0; i < 20000; ++i) {
    switch (i % 4) {
      case 0: names.push_back(RandomName(random, 9 + random() % 24)); break;
      case 1: names.push_back(RandomName(random, random() % 9)); break;
      case 2: names.push_back(prefix + RandomName(random, random() % 3)); break;
      default: names.push_back(RandomName(random, kEdgeLengths[random() % std::size(kEdgeLengths)])); break;
    }
  }
  return names;
}

// The ways a set is filled: as the seen-list is read (appended, then
// indexed, in one run or in two), or name by name as a run records them.
enum class Fill { kAppendThenIndex, kIndexTwice, kInsert, kReserveThenInsert };

NameSet Filled(const Names& names, Fill fill) {
  NameSet set;
  switch (fill) {
    case Fill::kAppendThenIndex:
      for (const std::string& name : names) set.Append(name);
      set.Index();
      break;
    case Fill::kIndexTwice:
      for (std::size_t i = 0; i < names.size(); ++i) {
        set.Append(names[i]);
        if (i == names.size() / 3) set.Index();
      }
      set.Index();
      break;
    case Fill::kReserveThenInsert:
      set.ReserveNames(names.size());
      [[fallthrough]];
    case Fill::kInsert:
      for (const std::string& name : names) set.Insert(name);
      break;
  }
  return set;
}

TEST(NameSet, FindsEveryNamePutInWhicheverWayItCameIn) {
  const Names names = ManyNames();
  const std::set<std::string> distinct(names.begin(), names.end());
  for (const Fill fill : {Fill::kAppendThenIndex, Fill::kIndexTwice, Fill::kInsert, Fill::kReserveThenInsert}) {
    const int way = static_cast<int>(fill);
    NameSet set = Filled(names, fill);
    EXPECT_EQ(set.size(), distinct.size()) << "fill " << way;
    std::size_t missed = 0;
    for (const std::string& name : distinct) missed += set.Contains(name) ? 0 : 1;
    EXPECT_EQ(missed, 0u) << "fill " << way << ": of " << distinct.size() << " names";
    std::size_t addedAgain = 0;
    for (const std::string& name : distinct) addedAgain += set.Insert(name) ? 1 : 0;
    EXPECT_EQ(addedAgain, 0u) << "fill " << way;
    EXPECT_EQ(set.size(), distinct.size()) << "fill " << way;
  }
}

TEST(NameSet, NamesOneByteAwayFromAMemberAreNotFound) {
  std::mt19937 random(20261226);
  // Members of every edge length, and members that share all but their
  // last byte with another.
  Names members;
  for (const std::size_t length : kEdgeLengths) {
    for (int k = 0; k < 3; ++k) members.push_back(RandomName(random, length));
  }
  const std::string shared = RandomName(random, 40);
  for (const char last : {'A', 'B', '\0', '\xFF'}) members.push_back(shared + last);
  members.push_back(std::string(NameSet::kMaxName, 'M'));

  const std::set<std::string> in(members.begin(), members.end());
  for (const Fill fill : {Fill::kAppendThenIndex, Fill::kInsert}) {
    const NameSet set = Filled(members, fill);
    const auto expectOut = [&](const std::string& name, const char* how, std::size_t at) {
      if (in.count(name) == 0) {
        EXPECT_FALSE(set.Contains(name)) << how << " at " << at << " of " << name.size();
      }
    };
    for (const std::string& member : in) {
      ASSERT_TRUE(set.Contains(member)) << member.size();
      if (member.size() > 1000) continue;  // the long one is looked at below
      for (std::size_t at = 0; at < member.size(); ++at) {
        for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
          std::string near = member;
          near[at] = static_cast<char>(static_cast<unsigned char>(near[at]) ^ flip);
          expectOut(near, "a changed byte", at);
        }
      }
      expectOut(member + '\0', "a NUL added", member.size());
      expectOut(member + 'x', "a byte added", member.size());
      if (!member.empty()) expectOut(member.substr(0, member.size() - 1), "the last byte dropped", member.size());
      if (!member.empty()) expectOut(member.substr(1), "the first byte dropped", 0);
    }
  }
  const NameSet set = Filled(members, Fill::kInsert);
  EXPECT_TRUE(set.Contains(""));
  EXPECT_FALSE(set.Contains(shared));
  EXPECT_FALSE(set.Contains(shared + 'C'));
  const std::string longest(NameSet::kMaxName, 'M');
  for (const std::size_t at : {std::size_t{0}, std::size_t{8}, NameSet::kMaxName / 2, NameSet::kMaxName - 1}) {
    std::string near = longest;
    near[at] = 'N';
    EXPECT_FALSE(set.Contains(near)) << at;
  }
  EXPECT_FALSE(set.Contains(longest.substr(1)));
}

// A look-up compares a name only with those of its own tag on its probe
// path: in small crowded tables those paths are long and pass many
// members, so each comparison is put to the test. Short names ending in a
// NUL are held by offset, not in the slot, and are told apart from the
// same name without it.
TEST(NameSet, NamesOneByteAwayAreNotFoundInCrowdedTables) {
  std::mt19937 random(20261227);
  std::size_t wrong = 0, lookups = 0;
  for (int round = 0; round < 3000; ++round) {
    Names members;
    for (int k = 0; k < 11; ++k) {  // 11 of 16 slots: the most a table takes before it grows
      std::string name = RandomName(random, random() % 10);
      if (k % 3 == 0) name.push_back('\0');
      members.push_back(name);
    }
    const std::set<std::string> in(members.begin(), members.end());
    const NameSet set = Filled(members, round % 2 ? Fill::kInsert : Fill::kAppendThenIndex);
    const auto check = [&](const std::string& name) {
      ++lookups;
      wrong += set.Contains(name) == (in.count(name) == 1) ? 0 : 1;
    };
    for (const std::string& member : in) {
      check(member);
      for (std::size_t at = 0; at < member.size(); ++at) {
        for (const unsigned char flip : {0x01, 0x80}) {
          std::string near = member;
          near[at] = static_cast<char>(static_cast<unsigned char>(near[at]) ^ flip);
          check(near);
        }
      }
      check(member + '\0');
      if (!member.empty()) check(member.substr(0, member.size() - 1));
    }
  }
  EXPECT_EQ(wrong, 0u) << "of " << lookups << " look-ups";
}

// The filter in front of a set lets every member through (a member it
// stopped would be a TIC reported again) and stops nearly every other name.
TEST(NameFilter, LetsEveryMemberThroughAndStopsMostOtherNames) {
  const Names names = ManyNames();
  for (const std::size_t count : {std::size_t{1}, std::size_t{100}, names.size()}) {
    const NameSet set = Filled(Names(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)),
                               Fill::kAppendThenIndex);
    const NameFilter filter(set);
    std::size_t stopped = 0;
    for (std::size_t i = 0; i < count; ++i) stopped += filter.MayContain(names[i]) ? 0 : 1;
    EXPECT_EQ(stopped, 0u) << "of " << count << " members";
    std::mt19937 random(20261228);
    std::size_t through = 0;
    constexpr std::size_t kOthers = 20000;
    // Names of eight bytes or fewer are filtered as one word, longer ones
    // by their hash: other names of both kinds.
    for (std::size_t i = 0; i < kOthers; ++i) {
      const std::string other = i % 2 == 0 ? RandomName(random, 8) + "#" : RandomName(random, 7) + "#";
      through += filter.MayContain(other) ? 1 : 0;
    }
    EXPECT_LT(through, kOthers / 50) << "of " << kOthers << " other names, " << count << " members";
  }
}

TEST(NameSet, AnEmptySetHoldsNothingAndTheEmptyNameIsAName) {
  NameSet empty;
  EXPECT_FALSE(empty.Contains(""));
  EXPECT_FALSE(empty.Contains("A"));
  EXPECT_EQ(empty.size(), 0u);
  NameSet set;
  EXPECT_TRUE(set.Insert(""));
  EXPECT_TRUE(set.Contains(""));
  EXPECT_FALSE(set.Contains(std::string(1, '\0')));
  EXPECT_FALSE(set.Insert(""));
  EXPECT_EQ(set.size(), 1u);
}

TEST(NameSet, ForEachFromGivesTheNamesAddedSinceTheMarkInOrder) {
  NameSet set;
  set.Append("OLD1");
  set.Append("OLD1");  // a duplicate line stays for ForEachFrom
  set.Index();
  const std::size_t mark = set.End();
  const Names added = {"NEW2", std::string(300, 'L'), "", "NEW1"};
  for (const std::string& name : added) EXPECT_TRUE(set.Insert(name)) << name.size();
  EXPECT_FALSE(set.Insert("OLD1"));
  Names since, all;
  set.ForEachFrom(mark, [&](std::string_view name) { since.emplace_back(name); });
  set.ForEachFrom(0, [&](std::string_view name) { all.emplace_back(name); });
  EXPECT_EQ(since, added);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0], "OLD1");
  EXPECT_EQ(all[1], "OLD1");
}

TEST(NameSet, DropIndexKeepsTheNamesAndInsertIndexesThemAnew) {
  const Names names = ManyNames();
  const std::set<std::string> distinct(names.begin(), names.end());
  NameSet set = Filled(names, Fill::kInsert);
  const std::size_t mark = set.End();
  set.DropIndex();
  EXPECT_FALSE(set.Contains(names[0]));
  std::size_t kept = 0;
  set.ForEachFrom(0, [&](std::string_view) { ++kept; });
  EXPECT_EQ(kept, distinct.size());

  EXPECT_TRUE(set.Insert("after the drop"));
  EXPECT_TRUE(set.Contains("after the drop"));
  EXPECT_FALSE(set.Insert(names[1]));
  std::size_t missed = 0;
  for (const std::string& name : distinct) missed += set.Contains(name) ? 0 : 1;
  EXPECT_EQ(missed, 0u);
  Names since;
  set.ForEachFrom(mark, [&](std::string_view name) { since.emplace_back(name); });
  EXPECT_EQ(since, Names{"after the drop"});
}

}  // namespace
}  // namespace fileroll
