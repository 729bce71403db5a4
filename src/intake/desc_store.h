// The description lines of the admitted TICs, taken while the scan reads
// each TIC anyway, so the report need not open every TIC a second time. The
// first megabytes stay in memory and the rest goes to a nameless scratch file
// beside the report; lines that could not be kept are read from the TIC again
// when the report needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lists/entry_list.h"
#include "platform/env.h"

namespace fileroll {

class DescStore {
 public:
  static constexpr std::size_t kMemoryBytes = std::size_t{4} << 20;

  // `spillFolder`: where the scratch file may go (a path ending in the
  // separator, or empty for the current folder). Without `memoryBytes`, Plan
  // decides how much stays in memory.
  DescStore(Env& env, std::string spillFolder);
  DescStore(Env& env, std::string spillFolder, std::size_t memoryBytes);

  // Before the first Keep: the descriptions of `tics` TICs are to come.
  // Small runs keep them all in memory (no report of a few thousand files
  // should wait for a scratch file); a large one keeps kMemoryBytes, as the
  // entries themselves then take the memory the run may have.
  void Plan(std::size_t tics);

  // Before the first Keep: each record starts with the TIC's addresses
  // (PackAddresses), which Load gives as the list's last line.
  void KeepAddresses() { withAddresses_ = true; }

  // Keeps one TIC's packed lines (see DescriptionLines); the reference to
  // look them up by, or kNotKept.
  std::uint64_t Keep(std::string_view packed);

  // Refills `list` with the lines kept under `ref` (see UnpackDescriptions);
  // false when they are not to be had (never kept, or their part of the
  // scratch file was lost).
  bool Load(std::uint64_t ref, DescList& list) const;

  // The record kept under `ref` as it stands in memory, the most of a
  // large run's, for a reader that walks its lines (ForEachPackedLine with
  // addresses()) without copying them; empty when it is elsewhere, and Load
  // then gives its lines.
  std::string_view InMemory(std::uint64_t ref) const;
  bool addresses() const { return withAddresses_; }

  // A hint that Load is to be asked for `ref` soon: the start of its lines
  // in memory is asked of the memory ahead (the report takes the records in
  // an order of its own, far from the one they were kept in).
  void Expect(std::uint64_t ref) const;

 private:
  // Writes the pending bytes to the scratch file; on failure they are lost,
  // and so is the file, which gives its space back at once.
  void Spill();
  // Makes room for `needed` bytes in memory_.
  void Grow(std::size_t needed);

  Env& env_;
  std::string folder_;
  std::size_t memoryBytes_;
  bool planned_;  // memoryBytes_ is settled
  bool withAddresses_ = false;
  std::size_t expectedTics_ = 0;  // as Plan was told
  std::string memory_;     // kept bytes from offset 0
  bool spilling_ = false;  // memory_ is full: the rest goes to the file
  std::unique_ptr<ScratchFile> file_;  // holds the bytes from memory_.size() on
  std::string pending_;    // not yet written, from offset pendingAt_
  std::uint64_t pendingAt_ = 0;
  std::uint64_t lostFrom_ = UINT64_MAX;  // bytes from here on are not to be had
};

}  // namespace fileroll
