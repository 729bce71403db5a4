// A set of short byte strings held compactly: the names lie one after the
// other in a single buffer, each behind a two-byte length, and an
// open-addressing table holds their offsets, or a short name itself. A byte
// of each name's hash sits in an array of its own, at most a quarter of a
// megabyte for a hundred thousand names: a look-up that misses, as most of
// a seen-list's lines do against the names of a TIC folder, is then mostly
// answered from the cache.
// A seen-list of a million names costs about 30 bytes per name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/prefetch.h"
#include "base/word_hash.h"

namespace fileroll {

// The hash a NameSet places a name by: its bytes as they are, so that both
// the slot and the tag depend on every bit of them.
inline std::uint64_t NameHash(std::string_view name) {
  return WordHash(name, [](std::uint64_t word) { return word; });
}

class NameSet {
 public:
  // Names longer than this are cut to it (every text of the program is
  // shorter).
  static constexpr std::size_t kMaxName = 0xFFFF;

  // Adds without indexing; call Index() once after a run of Append calls.
  // Duplicates are allowed and kept out of the index. `slots`, when given,
  // gets the slot (see SlotOf) of each name appended since the last Index,
  // in their order, a duplicate's the one its first has.
  void Append(std::string_view name);
  // Appends `count` names, the i-th `name(i)`, as Append would each, their
  // bytes `bytes` at most in all: room for them made once, not asked of the
  // buffer name by name.
  template <typename Name>
  void AppendEach(std::size_t count, std::size_t bytes, Name name) {
    std::size_t at = bytes_.size();
    bytes_.resize(at + bytes + 2 * count);
    char* const out = bytes_.data();
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view each = std::string_view(name(i)).substr(0, kMaxName);
      out[at] = static_cast<char>(each.size() & 0xFF);
      out[at + 1] = static_cast<char>(each.size() >> 8);
      // A TIC's base name is eight bytes: then a copy of a word, not a call.
      if (each.size() == 8) std::memcpy(out + at + 2, each.data(), 8);
      else if (!each.empty()) std::memcpy(out + at + 2, each.data(), each.size());
      at += 2 + each.size();
    }
    bytes_.resize(at);
    names_ += count;
  }
  void Index(std::vector<std::uint32_t>* slots = nullptr);
  // Adds every name `other` was given, duplicates and all, in its order, as
  // Append would: one copy of its buffer.
  void AppendAll(const NameSet& other) {
    bytes_.append(other.bytes_);
    names_ += other.names_;
  }
  // Room for names taking about `bytes` in a file of lines.
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }

  // Room in the index for `more` names beyond those indexed.
  void ReserveNames(std::size_t more);

  // Adds and indexes at once; false when the name was already in.
  bool Insert(std::string_view name);
  bool Contains(std::string_view name) const;
  // The same for a name whose NameHash is `hash`.
  bool Contains(std::string_view name, std::uint64_t hash) const;
  // The slot that holds `name` (hashed `hash`), or kNoSlot: a place for a
  // mark of one's own beside the set, in an array of Slots() entries.
  static constexpr std::size_t kNoSlot = SIZE_MAX;
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
  std::size_t Slots() const { return tags_.size(); }
  // Where a look-up of a name ended: the slot that holds it, or the empty
  // one it would be put in. Good until the set changes.
  struct Spot {
    std::uint64_t hash = 0;
    std::size_t slot = kNoSlot;  // not looked up: no index, or too long a name
    std::uint64_t changes = 0;   // the set's changes at the look-up
    bool found = false;
  };
  // Looks up `name`, hashed `hash`, as Contains does.
  Spot Look(std::string_view name, std::uint64_t hash) const;
  // Insert, for the name looked up as `spot`: put where the look-up ended,
  // or looked up anew when the set has changed since.
  bool Insert(std::string_view name, const Spot& spot);
  // Asks the memory for the slot a look-up of the name hashed `hash` starts
  // at, so that its look-up a little later does not wait as long.
  void PrefetchSlot(std::uint64_t hash) const {
    if (tags_.empty()) return;
    const std::size_t i = hash & (tags_.size() - 1);
    Prefetch(&tags_[i]);
    Prefetch(&slots_[i]);
  }

  // Frees the table that answers Contains; the names stay, and Insert
  // builds it anew.
  void DropIndex();

  // Where the names end in the buffer: a mark for ForEachFrom.
  std::size_t End() const { return bytes_.size(); }
  // Calls `f` with each name added from the mark `from` on, in the order
  // they were added (duplicates that Append kept included).
  template <typename F>
  void ForEachFrom(std::size_t from, F f) const {
    for (std::size_t offset = from; offset < bytes_.size();) {
      const std::string_view name = NameAt(offset);
      f(name);
      offset += 2 + name.size();
    }
  }

  std::size_t size() const { return count_; }
  // Names added, indexed or not, duplicates included; it changes with
  // Append and Insert alone.
  std::size_t Appended() const { return names_; }

 private:
  std::string_view NameAt(std::uint64_t offset) const;
  // The slot holding `name`, or the empty slot where it would go.
  std::size_t Find(std::string_view name, std::uint64_t hash) const;
  void Rebuild(std::size_t capacity);
  // Puts the name at `offset` into the table; false when already present.
  bool Place(std::uint64_t offset);
  bool Place(std::uint64_t offset, std::uint64_t hash);  // `hash` of the name there
  // The same, giving the slot that holds the name, whether put there now or before.
  std::size_t PlaceAt(std::uint64_t offset, std::uint64_t hash);
  // Puts the name at `offset` into the empty slot `slot`, where Find left it.
  void Fill(std::size_t slot, std::string_view name, std::uint64_t hash, std::uint64_t offset);

  std::string bytes_;
  std::vector<std::uint8_t> tags_;       // 0: the slot is empty
  std::vector<std::uint64_t> slots_;  // a short name, or where the name starts in bytes_
  std::size_t count_ = 0;     // names indexed
  std::uint64_t changes_ = 0;  // to the table: a Spot is good while they stay
  std::size_t indexed_ = 0;   // bytes_ up to here are indexed
  std::size_t names_ = 0;     // names in bytes_, duplicates included
  std::size_t namesIndexed_ = 0;  // of them, up to indexed_
};

}  // namespace fileroll
