#include "platform/file_lookup.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/beside.h"
#include "base/prefetch.h"
#include "base/text.h"
#include "base/word_hash.h"

namespace fileroll {

namespace {

unsigned char Folded(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + 0x20) : b;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

// Eight bytes at once with their ASCII capitals made small: a byte's high
// bit is set past 'A' - 1 and past 'Z' by the additions, which carry into
// no other byte as they add to seven bits.
std::uint64_t FoldedWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t low = word & ~kHigh;
  const std::uint64_t capital = (low + (0x80 - 'A') * kOnes) & ~(low + (0x80 - 'Z' - 1) * kOnes) & ~word & kHigh;
  return word | capital >> 2;
}

// Names equal ignoring ASCII case hash alike.
std::uint64_t FoldedHash(std::string_view name) { return WordHash(name, FoldedWord); }

// The hash's top bits, which pick no slot in any table this side of 2^48
// slots: names that share a run of slots seldom share them.
std::uint16_t TagOf(std::uint64_t hash) { return static_cast<std::uint16_t>(hash >> 48); }

}  // namespace

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Every TIC's file name passes here: eight bytes are told at once, the
  // last eight whole, over the ones before them. A word holds a zero byte
  // exactly when the subtraction borrows into the top of one of its bytes
  // that was clear.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const auto anyZero = [](std::uint64_t word) { return (word - kOnes) & ~word & kHigh; };
  const auto separates = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, sizeof word);
    return (anyZero(word) | anyZero(word ^ (kOnes * '/')) | anyZero(word ^ (kOnes * '\\'))) != 0;
  };
  if (name.size() >= 8) {
    for (std::size_t at = 0; at + 8 < name.size(); at += 8) {
      if (separates(at)) return false;
    }
    return !separates(name.size() - 8);
  }
  const auto separating = [](char c) { return c == '/' || c == '\\' || c == '\0'; };
  return std::none_of(name.begin(), name.end(), separating);
}

// A hash table rather than a sorted listing: a folder of a hundred thousand
// files is looked up a few thousand times at most, and sorting it ignoring
// case cost more than all those look-ups.
Status FolderLookup::TakeListing() {
  Listing listing;
  FILEROLL_TRY(folder_.List(&listing));
  names_ = std::move(listing.names);
  std::size_t capacity = 16;
  while (4 * capacity < 5 * names_.size()) capacity *= 2;  // load at most 0.8
  slots_.assign(capacity, Slot());
  const std::size_t mask = capacity - 1;
  // Each name's slot is hashed and asked of the memory some names ahead of
  // its filling: a table of megabytes is filled at random.
  constexpr std::size_t kAhead = 16;
  std::array<std::uint64_t, kAhead> ahead{};
  const std::size_t count = names_.size();
  const auto hashAhead = [&](std::size_t i) {
    if (i >= count) return;
    ahead[i % kAhead] = FoldedHash(names_[i]);
    Prefetch(&slots_[ahead[i % kAhead] & mask]);
  };
  for (std::size_t i = 0; i < kAhead; ++i) hashAhead(i);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t hash = ahead[i % kAhead];
    hashAhead(i + kAhead);
    const std::string_view name = names_[i];
    // No file system has names this long; one could not be kept in a slot.
    if (name.size() > UINT16_MAX) continue;
    std::size_t at = hash & mask;
    while (slots_[at].length != 0) at = (at + 1) & mask;
    slots_[at] = {names_.start(i), static_cast<std::uint16_t>(name.size()), TagOf(hash)};
  }
  return Status::Ok();
}

Status FolderLookup::Listed() {
  std::call_once(listedOnce_, [this] {
    listingStatus_ = TakeListing();
    if (listingStatus_.ok()) listed_.store(true, std::memory_order_release);
  });
  return listingStatus_;
}

void FolderLookup::ListBeside() {
  beside_ = Beside(true, [this] { (void)Listed(); });
}

void FolderLookup::Expect(std::string_view name) const {
  if (!Indexed()) return;
  Prefetch(&slots_[FoldedHash(name) & (slots_.size() - 1)]);
}

void FolderLookup::ExpectListed(std::string_view name) const {
  if (!Indexed()) return;
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t hash = FoldedHash(name);
  const std::uint16_t tag = TagOf(hash);
  for (std::size_t at = hash & mask; slots_[at].length != 0; at = (at + 1) & mask) {
    if (slots_[at].tag == tag && slots_[at].length == name.size()) {
      Prefetch(names_.bytes().data() + slots_[at].start);
      return;
    }
  }
}

Status FolderLookup::Resolve(const std::string& name, std::optional<std::string>* listed,
                             bool* exactListed) {
  *exactListed = false;
  listed->reset();
  FILEROLL_TRY(Listed());
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t hash = FoldedHash(name);
  const std::uint16_t tag = TagOf(hash);
  const std::string_view bytes = names_.bytes();
  std::optional<std::string_view> smallest;
  for (std::size_t at = hash & mask; slots_[at].length != 0; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.tag != tag || slot.length != name.size()) continue;
    const std::string_view candidate = bytes.substr(slot.start, slot.length);
    // Most names are listed as they are asked for: told at once.
    if (candidate == name) {
      *exactListed = true;
      return Status::Ok();
    }
    if (!EqualFolded(candidate, name)) continue;
    if (!smallest || CompareBytes(candidate, *smallest) < 0) smallest = candidate;
  }
  if (smallest) *listed = std::string(*smallest);
  return Status::Ok();
}

Status FolderLookup::Length(const std::string& name, std::int64_t* length, std::string* found) {
  if (!IsPlainName(name)) return Status::NotFound(path_ + name, "not a plain file name");
  std::optional<std::string> listed;
  bool exactListed = false;
  // The name that was measured, once it was.
  const auto measured = [found](const std::string& onDisk) {
    if (found != nullptr) *found = onDisk;
    return Status::Ok();
  };
  if (listed_.load(std::memory_order_acquire)) {
    // A listing already taken answers at once, which spares a name on disk
    // in another case a look under its own; only a name it does not know
    // at all is tried as it is, in case that file arrived after it.
    FILEROLL_TRY(Resolve(name, &listed, &exactListed));
    const std::string& tried = listed ? *listed : name;
    FILEROLL_TRY(folder_.Length(tried, length));
    return measured(tried);
  }
  const Status exact = folder_.Length(name, length);
  if (exact.ok()) return measured(name);
  if (!exact.IsAbsent()) return exact;
  FILEROLL_TRY(Resolve(name, &listed, &exactListed));
  // An exact name that is listed but did not open is no regular file.
  if (!listed || exactListed) return exact;
  FILEROLL_TRY(folder_.Length(*listed, length));
  return measured(*listed);
}

}  // namespace fileroll
