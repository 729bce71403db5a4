// Finds a file of one folder by a name that came from outside (a TIC's FILE
// line): under that exact name when it exists, otherwise under the name that
// equals it ignoring ASCII case (the byte-wise smallest of several). Only a
// plain entry name is ever looked up, so nothing outside the folder is opened.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/status.h"
#include "platform/env.h"
#include "platform/packed_names.h"

namespace fileroll {

// Whether `name` can only name an entry of a folder: not empty, not "." or
// "..", and without '/', '\' or NUL.
bool IsPlainName(std::string_view name);

class FolderLookup {
 public:
  // `folder` is open on `path`, which ends with the separator (or is empty
  // for the current folder); it must outlive the look-up.
  FolderLookup(Folder& folder, std::string path) : folder_(folder), path_(std::move(path)) {}

  // The length of the regular file the name stands for and, when `found` is
  // given, that file's name as the folder holds it. IsAbsent when there is
  // none (missing, not a regular file, or not a plain name); Failed when the
  // folder or the file could not be looked at.
  Status Length(const std::string& name, std::int64_t* length, std::string* found = nullptr);

  // Whether the folder's listing was taken (it is, at most once, and only
  // when an exact name is missing, unless ListBeside took it). Once it is,
  // names are looked up in it first.
  bool Indexed() const { return listed_.load(std::memory_order_acquire); }

  // Starts taking the listing on a thread of its own, so that the first
  // name that needs it does not wait for all of it. Length may be called
  // from several threads at once in any case: the first that needs the
  // listing takes it, or waits for it, and the rest wait with it. A listing
  // that fails is not tried again: every name that needs it fails with its
  // status.
  void ListBeside();

  // A hint that `name` is to be looked up soon: once the listing is taken,
  // its first slot is asked of the memory ahead, so that Length waits less
  // for it in a table of megabytes.
  void Expect(std::string_view name) const;
  // A second hint, once Expect's slot has had time to come: the listed name
  // that Length is to compare with `name` is asked of the memory too.
  void ExpectListed(std::string_view name) const;

 private:
  // The listed name that `name` stands for: itself when listed (then
  // `exactListed`, and `listed` is left empty), else the byte-wise smallest
  // listed name equal to it ignoring case. Takes the listing at the first
  // call.
  Status Resolve(const std::string& name, std::optional<std::string>* listed, bool* exactListed);
  // Takes the listing once, whichever thread comes first; its status.
  Status Listed();
  Status TakeListing();

  Folder& folder_;
  std::string path_;
  std::once_flag listedOnce_;
  Status listingStatus_;  // of the listing, once taken
  std::atomic<bool> listed_{false};  // the listing is taken and good
  PackedNames names_;  // as listed
  // Where a listed name lies in names_.bytes(), with its length and a part
  // of its hash beside it: a probe reads a name only when those match, so
  // that a look-up in a large folder touches one name, not every one of its
  // run. A length of 0 marks an empty slot.
  struct Slot {
    std::uint32_t start = 0;
    std::uint16_t length = 0;
    std::uint16_t tag = 0;
  };
  // Open addressing by the hash of a name ignoring case. Names equal
  // ignoring case all stand in one run of slots.
  std::vector<Slot> slots_;
  std::future<void> beside_;  // last: gone first, once the listing is done
};

}  // namespace fileroll
