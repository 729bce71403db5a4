// The seen-list fileroll.dup keeps a TIC out of every later report. It is
// read once per run, keeping the lines a run asks for; the names a run records are appended only
// when the run's report is safely in place, so a failed run records nothing.
// While a run holds it open, the file is locked against a second run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"
#include "intake/name_set.h"
#include "platform/env.h"

namespace fileroll {

// With several threads the list is read in windows of this many bytes, each
// on whichever thread is free.
inline constexpr std::int64_t kSeenListWindow = 256 * 1024;

// What an append writes: `tail` at `at` (the first of the 0x1A marks that
// end the file, or its end) over a file of `length` bytes.
struct AppendPlan {
  std::int64_t length = 0;
  std::int64_t at = 0;
  std::string tail;
};

// Puts a list back as it was before the append `plan` was begun, a
// part-written one included: the marks written back, the length restored.
Status UndoAppend(LockedFile& file, const AppendPlan& plan);

// Where a list stands against the append `plan` (its bytes before `at` are
// taken as they are).
enum class AppendState : std::uint8_t {
  kWhole,    // the plan's whole tail is there: the append was made
  kPart,     // the old list, or one with part of the append made or undone:
             // UndoAppend puts it back as it was
  kForeign,  // neither: not the list the plan was made for
};
// From `at` on, each byte must be the tail's at that place or, within the
// old length, a mark; the length must be one that the append or its undo
// passes through.
Status CompareWithAppend(LockedFile& file, const AppendPlan& plan, AppendState* state);

class SeenList {
 public:
  SeenList();
  SeenList(const SeenList&) = delete;
  SeenList& operator=(const SeenList&) = delete;
  ~SeenList();  // releases the lock

  // Opens `path` (creating it empty when missing), takes an exclusive lock
  // without waiting and reads every line; a 0x1A byte ends a line, not the
  // list. With `only`, just the lines equal to one of its names are kept,
  // and Contains answers for those names (and the recorded ones) alone: a
  // hub's list of a million old names then costs no memory. Locked when
  // another run holds it; on any failure the list stays closed. With more
  // than one of `threads`, its windows are read and looked at on that many
  // threads; memory holds a few windows, not the list. `beforeRead`, when
  // given, sees the locked file first (to finish what a killed run left).
  Status Open(Env& env, const std::string& path, const NameSet* only = nullptr, unsigned threads = 1,
              const std::function<Status(LockedFile&)>& beforeRead = nullptr);
  // The same with the names to keep put into a set by `gather`, and only
  // when the list has any bytes: a first run's new list costs no set of all
  // its TICs.
  Status Open(Env& env, const std::string& path, const std::function<void(NameSet&)>& gather, unsigned threads,
              const std::function<Status(LockedFile&)>& beforeRead = nullptr);
  bool IsOpen() const;
  // Lets the file and its lock go at once, for a run that only looks: the
  // lines read still answer Contains, and nothing may be committed.
  void Release();

  // Whether a line of the list, or a name recorded in this run, equals `name`
  // byte for byte.
  bool Contains(std::string_view name) const;

  // Whether a line of the list equals the k-th name (0-based) that
  // `gather` gave: what Contains says of it, before anything is recorded,
  // without looking it up again.
  bool HeldAt(std::size_t k) const;

  // Records a name to be appended by Commit; it counts as seen at once. A
  // name already seen is not recorded again.
  // Does nothing while the list is not open.
  void Record(std::string_view name);

  // Contains and Record with one look-up, for a name whose NameHash is
  // `hash`: `seen` is what Contains says, and Record puts the name where the
  // look-up ended, or looks it up again when a name was recorded since.
  struct Lookup {
    bool seen = false;
    NameSet::Spot spot;
  };
  Lookup Look(std::string_view name, std::uint64_t hash) const;
  void Record(std::string_view name, const Lookup& lookup);
  // Asks the memory for what a look-up of a name hashed `hash` reads first,
  // so that the look-up a little later waits less.
  void Expect(std::uint64_t hash) const;

  // Room for `names` more names to be recorded, so that the set answering
  // Contains is made that large once rather than grown step by step.
  void ReserveRecords(std::size_t names);

  // Ends the lookups: the set that answered Contains is freed (a large
  // first run needs the room for ordering and the report). The recorded
  // names stay for Commit; nothing more is to be recorded or looked up.
  void EndLookups();

  // The names recorded and not yet committed, each followed by CR LF.
  std::string Pending() const;

  // Appends the recorded names, each with CR LF, in one write, and makes
  // them durable. Ok at once when nothing is pending. On failure the file
  // is as it was before the call.
  Status Commit();
  // The same in two steps, for a caller that keeps the plan elsewhere
  // first: what Commit would write, and the writing of it.
  Status PlanCommit(AppendPlan* plan);
  Status Commit(const AppendPlan& plan);
  // After a Commit that failed: its undo failed too, so the list may hold
  // the names (or part of them) and what goes with them must be kept.
  bool AppendInDoubt() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace fileroll
