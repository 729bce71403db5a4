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

std::optional<std::string> FolderLookup::Resolve(const std::string& name, bool& exactListed) {
  exactListed = false;
  if (!indexed_) {
    names_ = ListDirectory(folder_);
    std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
      const int folded = CompareFolded(a, b);
      return folded != 0 ? folded < 0 : CompareBytes(a, b) < 0;
    });
    indexed_ = true;
  }
  const auto first = std::lower_bound(
      names_.begin(), names_.end(), name,
      [](const std::string& entry, const std::string& key) { return CompareFolded(entry, key) < 0; });
  if (first == names_.end() || CompareFolded(*first, name) != 0) return std::nullopt;
  for (auto it = first; it != names_.end() && CompareFolded(*it, name) == 0; ++it) {
    if (*it == name) {
      exactListed = true;
      return name;
    }
  }
  return *first;
}

std::optional<std::int64_t> FolderLookup::Length(const std::string& name) {
  if (!IsPlainName(name)) return std::nullopt;
  bool exactListed = false;
  if (indexed_) {
    // The listing answers at once; only a name it does not know at all is
    // tried as it is, in case that file arrived after the listing.
    const std::optional<std::string> listed = Resolve(name, exactListed);
    return FileLength(folder_ + (listed ? *listed : name));
  }
  if (auto length = FileLength(folder_ + name)) return length;
  const std::optional<std::string> other = Resolve(name, exactListed);
  // An exact name that is listed but did not open is no regular file.
  if (!other || exactListed) return std::nullopt;
  return FileLength(folder_ + *other);
}

}  // namespace fileroll
