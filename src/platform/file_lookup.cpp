#include "platform/file_lookup.h"

#include <algorithm>

#include "platform/files.h"
#include "run/text.h"

namespace fileroll {

namespace {

unsigned char Folded(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + 0x20) : b;
}

// Compares ignoring ASCII case, byte-wise otherwise, the shorter prefix first.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Folded(a[i]);
    const unsigned char y = Folded(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void FolderLookup::TakeListing() {
  std::vector<std::string> names = ListDirectory(folder_.path());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int folded = CompareFolded(a, b);
    return folded != 0 ? folded < 0 : CompareBytes(a, b) < 0;
  });
  names_ = Pack(names);
  indexed_ = true;
}

std::optional<std::string> FolderLookup::Resolve(const std::string& name, bool& exactListed) {
  exactListed = false;
  if (!indexed_) TakeListing();
  const std::size_t count = names_.size();
  // The first position whose name is not below `name`, ignoring case.
  std::size_t first = 0;
  for (std::size_t span = count; span > 0;) {
    const std::size_t half = span / 2;
    if (CompareFolded(names_[first + half], name) < 0) {
      first += half + 1;
      span -= half + 1;
    } else {
      span = half;
    }
  }
  if (first == count || CompareFolded(names_[first], name) != 0) return std::nullopt;
  for (std::size_t i = first; i < count && CompareFolded(names_[i], name) == 0; ++i) {
    if (names_[i] == name) {
      exactListed = true;
      return name;
    }
  }
  return std::string(names_[first]);
}

std::optional<std::int64_t> FolderLookup::Length(const std::string& name) {
  if (!IsPlainName(name)) return std::nullopt;
  bool exactListed = false;
  if (indexed_) {
    // The listing answers at once; only a name it does not know at all is
    // tried as it is, in case that file arrived after the listing.
    const std::optional<std::string> listed = Resolve(name, exactListed);
    return folder_.Length(listed ? *listed : name);
  }
  if (auto length = folder_.Length(name)) return length;
  const std::optional<std::string> other = Resolve(name, exactListed);
  // An exact name that is listed but did not open is no regular file.
  if (!other || exactListed) return std::nullopt;
  return folder_.Length(*other);
}

}  // namespace fileroll
