#include "intake/name_set.h"

#include <bit>
#include <cstring>

namespace fileroll {

namespace {

// A name of up to eight bytes that does not end in a NUL is its own slot
// value, the bytes from the lowest up and zeros after them: a look-up that
// meets it reads nothing beyond the slot. TIC base names are eight bytes.
bool HeldInSlot(std::string_view name) { return name.size() <= 8 && (name.empty() || name.back() != '\0'); }

std::uint64_t SlotValueOf(std::string_view name) {
  std::uint64_t value = 0;
  // The bytes from the lowest up are the bytes in memory order here: one copy.
  if constexpr (std::endian::native == std::endian::little) {
    // A TIC's base name fills the word: then a load, not a call.
    if (name.size() == sizeof value) std::memcpy(&value, name.data(), sizeof value);
    else if (!name.empty()) std::memcpy(&value, name.data(), name.size());
    return value;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return value;
}

// Whether `names` would fill more of a table of `capacity` slots than a
// look-up runs well in: four fifths, with the tags a byte apiece, so that
// a probe's run of slots stays within a line of the cache or two.
bool Overloaded(std::size_t names, std::size_t capacity) { return names * 5 > capacity * 4; }

// Seven bits of the hash, and the high bit for a name held in its slot, so
// that a slot value is only ever compared with one of its kind.
std::uint8_t TagOf(std::uint64_t hash, bool heldInSlot) {
  const auto tag = static_cast<std::uint8_t>((heldInSlot ? 0x80 : 0) | hash >> 57);
  return tag == 0 ? 1 : tag;
}

}  // namespace

std::string_view NameSet::NameAt(std::uint64_t offset) const {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
  const std::size_t length = static_cast<std::size_t>(at[0]) | static_cast<std::size_t>(at[1]) << 8;
  return std::string_view(bytes_.data() + offset + 2, length);
}

void NameSet::Append(std::string_view name) {
  if (name.size() > kMaxName) name = name.substr(0, kMaxName);
  // A TIC's base name and its length in one append: one test of the room.
  char head[2 + 14];
  if (name.size() <= sizeof head - 2) {
    head[0] = static_cast<char>(name.size());
    head[1] = 0;
    std::memcpy(head + 2, name.data(), name.size());
    bytes_.append(head, 2 + name.size());
  } else {
    head[0] = static_cast<char>(name.size() & 0xFF);
    head[1] = static_cast<char>(name.size() >> 8);
    bytes_.append(head, 2).append(name);
  }
  ++names_;
}

std::size_t NameSet::Find(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = tags_.size() - 1;
  const bool held = HeldInSlot(name);
  const std::uint64_t value = held ? SlotValueOf(name) : 0;
  const std::uint8_t tag = TagOf(hash, held);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (tags_[i] == 0) return i;
    if (tags_[i] == tag && (held ? slots_[i] == value : NameAt(slots_[i]) == name)) return i;
  }
}

bool NameSet::Place(std::uint64_t offset) { return Place(offset, NameHash(NameAt(offset))); }

bool NameSet::Place(std::uint64_t offset, std::uint64_t hash) {
  const std::size_t before = count_;
  PlaceAt(offset, hash);
  return count_ != before;
}

std::size_t NameSet::PlaceAt(std::uint64_t offset, std::uint64_t hash) {
  const std::string_view name = NameAt(offset);
  const std::size_t i = Find(name, hash);
  if (tags_[i] == 0) Fill(i, name, hash, offset);
  return i;
}

void NameSet::Fill(std::size_t slot, std::string_view name, std::uint64_t hash, std::uint64_t offset) {
  const bool held = HeldInSlot(name);
  tags_[slot] = TagOf(hash, held);
  slots_[slot] = held ? SlotValueOf(name) : offset;
  ++count_;
  ++changes_;
}

void NameSet::Rebuild(std::size_t capacity) {
  tags_.assign(capacity, 0);
  slots_.assign(capacity, 0);
  count_ = 0;
  ++changes_;
  for (std::uint64_t offset = 0; offset < indexed_;) {
    Place(offset);
    offset += 2 + NameAt(offset).size();
  }
}

void NameSet::ReserveNames(std::size_t more) {
  std::size_t capacity = tags_.empty() ? 16 : tags_.size();
  while (Overloaded(count_ + more, capacity)) capacity *= 2;
  if (capacity != tags_.size()) Rebuild(capacity);
}

void NameSet::Index(std::vector<std::uint32_t>* slots) {
  const std::size_t incoming = names_ - namesIndexed_;
  ReserveNames(incoming);
  if (slots != nullptr) slots->reserve(slots->size() + incoming);
  ++changes_;

  // A duplicate is not placed; its bytes stay, unreferenced. The names are
  // hashed a batch ahead and their first slots asked of the memory, so that
  // placing one does not wait for its slot as long: a table of a hundred
  // thousand names is larger than the cache. What a slot gets is worked
  // out once, with the hash.
  struct Incoming {
    std::string_view name;
    std::uint64_t hash;
    std::uint64_t value;  // the slot value: the name itself, or its offset
    std::uint8_t tag;
  };
  constexpr std::size_t kAhead = 16;
  Incoming batch[kAhead];
  const std::size_t mask = tags_.size() - 1;
  for (std::uint64_t offset = indexed_; offset < bytes_.size();) {
    std::size_t n = 0;
    for (; n < kAhead && offset < bytes_.size(); ++n) {
      Incoming& in = batch[n];
      in.name = NameAt(offset);
      in.hash = NameHash(in.name);
      const bool held = HeldInSlot(in.name);
      in.value = held ? SlotValueOf(in.name) : offset;
      in.tag = TagOf(in.hash, held);
      Prefetch(&tags_[in.hash & mask]);
      Prefetch(&slots_[in.hash & mask]);
      offset += 2 + in.name.size();
    }
    for (std::size_t k = 0; k < n; ++k) {
      const Incoming& in = batch[k];
      const bool held = (in.tag & 0x80) != 0;
      std::size_t i = in.hash & mask;
      for (;; i = (i + 1) & mask) {
        const std::uint8_t tag = tags_[i];
        if (tag == 0) {
          tags_[i] = in.tag;
          slots_[i] = in.value;
          ++count_;
          break;
        }
        if (tag == in.tag && (held ? slots_[i] == in.value : NameAt(slots_[i]) == in.name)) break;
      }
      if (slots != nullptr) slots->push_back(static_cast<std::uint32_t>(i));
    }
  }
  indexed_ = bytes_.size();
  namesIndexed_ = names_;
}

bool NameSet::Insert(std::string_view name) {
  // After DropIndex, or Append without Index, the names there are indexed
  // first: the one placed below must be the one appended.
  if (tags_.empty() || indexed_ != bytes_.size()) Index();
  if (name.size() > kMaxName) name = name.substr(0, kMaxName);
  return Insert(name, Look(name, NameHash(name)));
}

NameSet::Spot NameSet::Look(std::string_view name, std::uint64_t hash) const {
  Spot spot{hash, kNoSlot, changes_, false};
  if (tags_.empty() || name.size() > kMaxName) return spot;
  spot.slot = Find(name, hash);
  spot.found = tags_[spot.slot] != 0;
  return spot;
}

bool NameSet::Insert(std::string_view name, const Spot& spot) {
  if (spot.slot == kNoSlot || spot.changes != changes_ || indexed_ != bytes_.size()) return Insert(name);
  if (spot.found) return false;
  // The empty slot the look-up ended at is the new name's, unless the
  // table must grow first.
  std::size_t i = spot.slot;
  if (Overloaded(count_ + 1, tags_.size())) {
    Rebuild(tags_.size() * 2);
    i = Find(name, spot.hash);
  }
  Fill(i, name, spot.hash, bytes_.size());
  Append(name);
  indexed_ = bytes_.size();
  namesIndexed_ = names_;
  return true;
}

void NameSet::DropIndex() {
  std::vector<std::uint8_t>().swap(tags_);
  std::vector<std::uint64_t>().swap(slots_);
  count_ = 0;
  indexed_ = 0;
  namesIndexed_ = 0;
  ++changes_;
}

bool NameSet::Contains(std::string_view name) const { return Contains(name, NameHash(name)); }

bool NameSet::Contains(std::string_view name, std::uint64_t hash) const { return SlotOf(name, hash) != kNoSlot; }

std::size_t NameSet::SlotOf(std::string_view name, std::uint64_t hash) const {
  const Spot spot = Look(name, hash);
  return spot.found ? spot.slot : kNoSlot;
}

}  // namespace fileroll
