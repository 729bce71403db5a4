// The ordering compares texts by a key made of their first bytes and only
// looks at the texts whole when the keys cannot tell: every byte of the key
// must count, as an unsigned byte, at every position.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "lists/ordering.h"
#include "literal_ordering.h"

namespace fileroll {
namespace {

using Texts = std::vector<std::string>;

// On both sides of the eight bytes of a word and the sixteen of the key.
constexpr std::size_t kLengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33};

// `base` and, for every position, `base` with the byte there one lower,
// one higher and 0x80 above (a byte past 0x7F sorts after ASCII), every
// prefix of `base` and `base` with a zero byte after it: the shorter text
// comes first, even where the key pads it with zeros.
Texts OneByteAway(const std::string& base) {
  Texts texts = {base};
  for (std::size_t at = 0; at < base.size(); ++at) {
    for (const int step : {-1, +1, 0x80}) {
      std::string near = base;
      near[at] = static_cast<char>(static_cast<unsigned char>(near[at]) + step);
      texts.push_back(near);
    }
    texts.push_back(base.substr(0, at));
  }
  texts.push_back(base + std::string(1, '\0'));
  return texts;
}

// A name of `length` bytes like those of a file echo: digits after a stem.
std::string BaseName(std::size_t length) {
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name.push_back(i < 4 ? "FILE"[i] : static_cast<char>('0' + i % 10));
  return name;
}

std::vector<std::string> TicsOf(const EntryList& list) {
  std::vector<std::string> tics;
  for (std::int64_t k = 0; k < FileCount(list); ++k) tics.push_back(EntryAt(list, k).ticName);
  return tics;
}

struct Named {
  std::string area, file;
};

// The entries in the order given and in the reverse order, each ordered both
// ways: as the literal exchange passes order them, and byte-wise sorted.
void ExpectOrderedAsTheLiteralPasses(const std::vector<Named>& named, const char* what) {
  for (const bool reversed : {false, true}) {
    EntryList list;
    for (std::size_t i = 0; i < named.size(); ++i) {
      const Named& n = named[reversed ? named.size() - 1 - i : i];
      AddEntry(list, FileEntry{std::to_string(i), n.file, n.area, 0});
    }
    for (const bool byName : {true, false}) {
      EntryList fast = list, literal = list;
      OrderEntries(fast, byName);
      literal::OrderEntries(literal, byName);
      const char* how = byName ? " by name" : " by extension";
      ASSERT_EQ(TicsOf(fast), TicsOf(literal)) << what << how << (reversed ? ", reversed" : "");
      for (std::int64_t k = 1; byName && k < FileCount(fast); ++k) {
        const FileEntry& a = EntryAt(fast, k - 1);
        const FileEntry& b = EntryAt(fast, k);
        ASSERT_LE(CompareBytes(a.area, b.area), 0) << what;
        if (a.area == b.area) {
          ASSERT_LE(CompareBytes(a.fileName, b.fileName), 0) << what << ": " << a.fileName;
        }
      }
    }
  }
}

TEST(OrderingKey, NamesThatDifferAtAnyOneByteOrInLengthAreOrdered) {
  for (const std::size_t length : kLengths) {
    std::vector<Named> named;
    for (const std::string& name : OneByteAway(BaseName(length))) named.push_back({"AREA", name});
    ExpectOrderedAsTheLiteralPasses(named, ("names of " + std::to_string(length) + " bytes").c_str());
  }
}

TEST(OrderingKey, StemsAndExtensionsThatDifferAtAnyOneByteAreOrdered) {
  // Each stem with each extension, so that by extension the names within an
  // extension are ordered too, and the dot falls on both sides of the word
  // and key ends.
  for (const std::size_t stemLength : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{15},
                                       std::size_t{16}}) {
    Texts stems = OneByteAway(BaseName(stemLength));
    Texts extensions = OneByteAway("ZIP");
    for (const std::string& e : OneByteAway("TARGZ12345")) extensions.push_back(e);
    std::vector<Named> named;
    for (std::size_t s = 0; s < stems.size(); ++s) {
      // Every extension with the base stem and each stem with a few of them
      // keep the list short enough for the literal passes.
      for (std::size_t e = 0; e < extensions.size(); ++e) {
        if (s == 0 || e % 9 == s % 9) named.push_back({"AREA", stems[s] + "." + extensions[e]});
      }
    }
    ExpectOrderedAsTheLiteralPasses(named, ("stems of " + std::to_string(stemLength) + " bytes").c_str());
  }
}

TEST(OrderingKey, AreasThatDifferAtAnyOneByteAreOrdered) {
  for (const std::size_t length : {std::size_t{8}, std::size_t{17}}) {
    std::vector<Named> named;
    const Texts names = OneByteAway(BaseName(length));
    std::size_t i = 0;
    for (const std::string& area : OneByteAway("FILEECHO.AREA")) {
      named.push_back({area, names[i++ % names.size()]});
      named.push_back({area, names[i++ % names.size()]});
    }
    ExpectOrderedAsTheLiteralPasses(named, ("areas, names of " + std::to_string(length) + " bytes").c_str());
  }
}

// Compared ignoring case, the names order as the same names upper-cased do.
TEST(OrderingKey, NamesIgnoringCaseOrderAsTheirUpperCase) {
  std::mt19937 random(20261228);
  for (const std::size_t length : kLengths) {
    EntryList mixed, upper;
    const Texts names = OneByteAway(BaseName(length));
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string name = names[i];
      for (char& c : name) {
        if (c >= 'A' && c <= 'Z' && random() % 2) c = static_cast<char>(c - 'A' + 'a');
      }
      AddEntry(mixed, FileEntry{std::to_string(i), name, "AREA", 0});
      AddEntry(upper, FileEntry{std::to_string(i), UpperCase(name), "AREA", 0});
    }
    for (const bool byName : {true, false}) {
      EntryList folded = mixed, literal = upper;
      OrderEntriesIgnoringCase(folded, byName);
      literal::OrderEntries(literal, byName);
      ASSERT_EQ(TicsOf(folded), TicsOf(literal)) << length << (byName ? " by name" : " by extension");
    }
  }
}

}  // namespace
}  // namespace fileroll
