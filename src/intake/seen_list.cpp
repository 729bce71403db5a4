#include "intake/seen_list.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/beside.h"
#include "base/format.h"
#include "base/in_order.h"
#include "intake/name_filter.h"
#include "intake/name_set.h"
#include "platform/line_reader.h"
#include "platform/program_path.h"

namespace fileroll {

namespace {

// A list of up to two windows is read on one thread: a window is about a
// tenth of a millisecond's work, and starting a thread for one costs about
// as much.
constexpr std::int64_t kMostUnthreadedList = 2 * kSeenListWindow;

// The lines a run asks for: without `only` every line, kept in a set of
// their own, not indexed, for the run's set to take whole; with it, a mark
// in `held` at the slot of each name of `only` that a line equals, so that
// the names are not put into a set of their own and indexed anew. Windows
// on several threads may mark the same name at once. Most lines of a long
// list are stopped by the filter, tested as the line is found. The ones
// that pass are looked up in the set a batch at a time, their slots asked
// of the memory as they pass: a set of a hundred thousand names is larger
// than the cache, and a look-up then does not wait for its slot as long.
class Keeper {
 public:
  Keeper(const NameSet* only, const NameFilter* filter, NameSet& kept, std::uint8_t* held)
      : only_(only), filter_(filter), kept_(kept), held_(held) {}

  // A line at `at` in a buffer where eight bytes may be read from it; it
  // must stand there until the next Flush.
  void AddAt(const char* at, std::size_t length) {
    if (filter_ == nullptr || filter_->MayContainAt(at, length)) Keep(std::string_view(at, length));
  }
  // A line at `at`, as AddAt, that the filter may hold.
  void KeepAt(const char* at, std::size_t length) { Keep(std::string_view(at, length)); }
  const NameFilter* Filter() const { return filter_; }
  // A line that need not stand after the call.
  void Add(std::string_view line) {
    Flush();
    if (filter_ == nullptr || filter_->MayContain(line)) Keep(line);
    Flush();
  }
  void Flush() {
    for (std::size_t i = 0; i < size_; ++i) {
      const std::size_t slot = only_->SlotOf(batch_[i].line, batch_[i].hash);
      if (slot != NameSet::kNoSlot) std::atomic_ref<std::uint8_t>(held_[slot]).store(1, std::memory_order_relaxed);
    }
    size_ = 0;
  }

 private:
  struct Line {
    std::string_view line;
    std::uint64_t hash;
  };
  static constexpr std::size_t kBatch = 16;

  void Keep(std::string_view line) {
    if (only_ == nullptr) {
      kept_.Append(line);
      return;
    }
    const std::uint64_t hash = NameHash(line);
    only_->PrefetchSlot(hash);
    batch_[size_++] = Line{line, hash};
    if (size_ == kBatch) Flush();
  }

  const NameSet* only_;
  const NameFilter* filter_;
  NameSet& kept_;
  std::uint8_t* held_;
  Line batch_[kBatch];
  std::size_t size_ = 0;
};

// Whether the ten bytes at `at` are a line of eight bytes and its CR LF, as
// nearly every line of a list is: one word tested for the bytes below 0x20
// (the three line ends are such bytes), then the line's end.
bool IsShortLine(const char* at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  std::uint16_t end;
  std::memcpy(&end, at + 8, sizeof end);
  constexpr std::uint16_t kCrLf =
      std::endian::native == std::endian::little ? '\r' | '\n' << 8 : '\r' << 8 | '\n';
  return ((word - kOnes * 0x20) & ~word & kOnes * 0x80) == 0 && end == kCrLf;
}

// Hands `keeper` the lines of eight bytes and CR LF from `p` on, up to the
// first other line or the end; gives where they stop. A loop of its own,
// so that it holds all it needs in registers.
const char* KeepShortLines(const char* p, const char* const end, const NameFilter::Short8 filter,
                           Keeper& keeper) {
  while (end - p >= 10 && IsShortLine(p)) {
    if (filter.MayContainAt(p)) keeper.KeepAt(p, 8);
    p += 10;
  }
  return p;
}

// Hands `keeper` the lines of the bytes [from, to) of the list, `from` a
// line's start, as a LineReader with EndMark::kEndsLine gives them and with
// the same reads.
Status ScanLines(LockedFile& file, std::int64_t from, std::int64_t to, Keeper& keeper) {
  constexpr std::int64_t kBufferSize = 64 * 1024;
  const auto size = static_cast<std::size_t>(std::min(kBufferSize, to - from + 1));
  // Eight bytes past the read ones, zeros, so that the filter may read a
  // word at any line's start.
  const auto buffer = std::make_unique_for_overwrite<char[]>(size + 8);
  std::string spill;  // the kept bytes of a line that runs past the buffer
  bool spilling = false;
  bool skipLf = false;  // a CR ended the buffer
  const NameFilter::Short8 filter(keeper.Filter());
  for (std::int64_t at = from; at < to;) {
    const auto n = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(size), to - at));
    FILEROLL_TRY(file.ReadAt(at, buffer.get(), n));
    std::memset(buffer.get() + n, 0, 8);
    at += static_cast<std::int64_t>(n);
    const char* p = buffer.get();
    const char* const end = p + n;
    if (skipLf && *p == '\n') ++p;
    skipLf = false;
    while (p < end) {
      if (!spilling) {
        p = KeepShortLines(p, end, filter, keeper);
        if (p == end) break;
      }
      const char* const hit = FirstLineStop(p, end);
      const auto length = static_cast<std::size_t>(hit - p);
      if (spilling) spill.append(p, std::min(length, kMaxText - std::min(spill.size(), kMaxText)));
      if (hit == end) {
        if (!spilling) spill.assign(p, std::min(length, kMaxText));
        spilling = true;
        break;
      }
      if (spilling) {
        keeper.Add(spill);
        spilling = false;
      } else {
        keeper.AddAt(p, std::min(length, kMaxText));
      }
      p = hit + 1;
      if (*hit == '\r') {
        if (p == end) skipLf = true;
        else if (*p == '\n') ++p;
      }
    }
    keeper.Flush();  // the lines stand in the buffer
  }
  if (spilling) keeper.Add(spill);  // the last line, without its end
  return Status::Ok();
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == kEndOfFileMark; }

// Where the first line that starts in [at, limit) starts, or `limit`. A
// line starts at 0 and after each line end: CR, LF or 0x1A, and CR LF as
// one. A line reader starting there afresh sees what one reading from the
// start would. The bytes are read in blocks that grow, as the lines of a
// list are short and a line without an end may be as long as the list.
Status LineStartIn(LockedFile& file, std::int64_t at, std::int64_t limit, std::int64_t* start) {
  *start = std::min(at, limit);
  if (at <= 0 || at >= limit) return Status::Ok();
  char block[16 * 1024];
  std::size_t size = 256;
  bool afterCr = false;
  for (std::int64_t from = at - 1; from < limit; size = std::min(2 * size, sizeof block)) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), limit - from));
    FILEROLL_TRY(file.ReadAt(from, block, n));
    for (std::size_t i = 0; i < n; ++i) {
      const std::int64_t here = from + static_cast<std::int64_t>(i);
      if (afterCr) {
        *start = block[i] == '\n' ? here + 1 : here;
        return Status::Ok();
      }
      afterCr = block[i] == '\r';
      if (IsLineEnd(block[i]) && !afterCr) {
        *start = here + 1;
        return Status::Ok();
      }
    }
    from += static_cast<std::int64_t>(n);
  }
  *start = limit;
  return Status::Ok();
}

// What one window of the list gives.
struct Window {
  Status status;
  NameSet kept;  // appended, not indexed
};

// A hub's list of ten million lines, read a window at a time, the windows
// on `threads` threads: window k holds the lines that start in its
// kSeenListWindow bytes, so a run holds a few windows, not the list. With
// one thread the list is one window. With `only`, `held` has a mark for
// each of its slots, and `filter`, made of its names, stops most lines.
Status KeepNamed(LockedFile& file, std::int64_t length, const NameSet* only, const NameFilter* filtering,
                 unsigned threads, NameSet& seen, std::uint8_t* held) {
  if (length <= kMostUnthreadedList) threads = 1;
  const std::size_t windows =
      threads > 1 ? static_cast<std::size_t>((length + kSeenListWindow - 1) / kSeenListWindow) : 1;
  return InOrder<Window>(
      windows, threads,
      [&](std::size_t k, Window& window) {
        std::int64_t from = 0;
        std::int64_t to = length;
        if (windows > 1) {
          const auto at = [&](std::size_t w) {
            return std::min(length, static_cast<std::int64_t>(w) * kSeenListWindow);
          };
          // A window in which no line starts holds none; the window a line
          // starts in reads it to its end.
          window.status = LineStartIn(file, at(k), at(k + 1), &from);
          if (!window.status.ok() || from == at(k + 1)) return;
          window.status = LineStartIn(file, at(k + 1), length, &to);
          if (!window.status.ok()) return;
        }
        Keeper keeper(only, filtering, window.kept, held);
        window.status = ScanLines(file, from, to, keeper);
      },
      [&](std::size_t, Window& window) {
        FILEROLL_TRY(window.status);
        seen.AppendAll(window.kept);
        return Status::Ok();
      });
}

// How many 0x1A marks end the file of `length` bytes.
Status TrailingMarks(LockedFile& file, std::int64_t length, std::int64_t* marks) {
  *marks = 0;
  char block[512];
  for (std::int64_t end = length; end > 0;) {
    const std::int64_t start = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(sizeof block));
    const auto n = static_cast<std::size_t>(end - start);
    FILEROLL_TRY(file.ReadAt(start, block, n));
    for (std::size_t i = n; i > 0; --i) {
      if (block[i - 1] != kEndOfFileMark) return Status::Ok();
      ++*marks;
    }
    end = start;
  }
  return Status::Ok();
}

}  // namespace

struct SeenList::State {
  Env* env = nullptr;
  std::string path;
  // An empty list may have been made by this run: its name is made durable
  // with the first names it gets.
  bool emptyAtOpen = false;
  std::unique_ptr<LockedFile> file;
  // Without names asked for: the lines kept from the file, then the names
  // recorded in this run; with them, only the names recorded.
  NameSet seen;
  // The names asked for, and a mark at the slot of each that the file
  // holds; the slot of each name in the order they were given.
  NameSet asked;
  std::vector<std::uint8_t> held;
  std::vector<std::uint32_t> askedSlots;

  bool Held(std::string_view name, std::uint64_t hash) const {
    if (held.empty()) return false;
    const std::size_t slot = asked.SlotOf(name, hash);
    return slot != NameSet::kNoSlot && held[slot] != 0;
  }
  std::size_t pendingFrom = 0;  // where the names not yet committed start
  bool appendInDoubt = false;
};

SeenList::SeenList() = default;
SeenList::~SeenList() = default;

Status SeenList::Open(Env& env, const std::string& path, const NameSet* only, unsigned threads,
                      const std::function<Status(LockedFile&)>& beforeRead) {
  const auto copy = [only](NameSet& names) {
    only->ForEachFrom(0, [&names](std::string_view name) { names.Append(name); });
  };
  return Open(env, path, only != nullptr ? copy : std::function<void(NameSet&)>(), threads, beforeRead);
}

Status SeenList::Open(Env& env, const std::string& path, const std::function<void(NameSet&)>& gather,
                      unsigned threads, const std::function<Status(LockedFile&)>& beforeRead) {
  state_.reset();
  auto state = std::make_unique<State>();
  state->env = &env;
  state->path = path;
  FILEROLL_TRY(env.Lock(path, &state->file));
  if (beforeRead) FILEROLL_TRY(beforeRead(*state->file));
  std::int64_t length = 0;
  FILEROLL_TRY(state->file->Length(&length));
  state->emptyAtOpen = length == 0;
  const NameSet* only = nullptr;
  std::optional<NameFilter> filter;
  if (length > 0 && gather) {
    gather(state->asked);
    // The filter needs the names alone: for a list long enough to be read
    // on several threads it is made on another beside their index.
    auto made = Beside(threads > 1 && length > kMostUnthreadedList,
                       [&asked = state->asked] { return NameFilter(asked); });
    state->asked.Index(&state->askedSlots);
    state->held.assign(state->asked.Slots(), 0);
    only = &state->asked;
    filter.emplace(made.get());
  } else {
    // A line of the file takes as many bytes in the set as with CR LF.
    state->seen.Reserve(static_cast<std::size_t>(length) + 64);
  }
  if (length > 0) {
    FILEROLL_TRY(KeepNamed(*state->file, length, only, filter ? &*filter : nullptr, threads, state->seen,
                           state->held.data()));
  }
  state->seen.Index();
  state->pendingFrom = state->seen.End();
  state_ = std::move(state);
  return Status::Ok();
}

bool SeenList::IsOpen() const { return state_ != nullptr; }

void SeenList::Release() {
  if (state_ != nullptr) state_->file.reset();
}

bool SeenList::Contains(std::string_view name) const { return Look(name, NameHash(name)).seen; }

// Both sets place a name by the same hash.
SeenList::Lookup SeenList::Look(std::string_view name, std::uint64_t hash) const {
  if (state_ == nullptr) return Lookup();
  const NameSet::Spot spot = state_->seen.Look(name, hash);
  return Lookup{spot.found || state_->Held(name, hash), spot};
}

void SeenList::Expect(std::uint64_t hash) const {
  if (state_ == nullptr) return;
  state_->seen.PrefetchSlot(hash);
  if (!state_->held.empty()) state_->asked.PrefetchSlot(hash);
}

bool SeenList::HeldAt(std::size_t k) const {
  return state_ != nullptr && k < state_->askedSlots.size() && state_->held[state_->askedSlots[k]] != 0;
}

// A recorded name is held once, in the set: the text to append is made from
// it only when needed.
void SeenList::Record(std::string_view name) { Record(name, Look(name, NameHash(name))); }

void SeenList::Record(std::string_view name, const Lookup& lookup) {
  if (state_ == nullptr || lookup.seen) return;
  state_->seen.Insert(name, lookup.spot);
}

void SeenList::ReserveRecords(std::size_t names) {
  if (state_ != nullptr) state_->seen.ReserveNames(names);
}

void SeenList::EndLookups() {
  if (state_ == nullptr) return;
  state_->seen.DropIndex();
  state_->asked = NameSet();
  std::vector<std::uint8_t>().swap(state_->held);
  std::vector<std::uint32_t>().swap(state_->askedSlots);
}

std::string SeenList::Pending() const {
  std::string pending;
  if (state_ == nullptr) return pending;
  state_->seen.ForEachFrom(state_->pendingFrom, [&pending](std::string_view name) {
    pending += name;
    pending += kLineEnd;
  });
  return pending;
}

// A list saved by a DOS-era editor may end in 0x1A marks: the new names are
// written over them in one write, so a run killed at any moment leaves
// either the old list or the old list and whole names. A write that fails
// part-way (a full disk) is undone by writing the marks back over the same
// bytes, which needs no new space, and cutting the file to its old length.
Status SeenList::Commit() {
  AppendPlan plan;
  FILEROLL_TRY(PlanCommit(&plan));
  return Commit(plan);
}

Status SeenList::PlanCommit(AppendPlan* plan) {
  *plan = AppendPlan();
  if (state_ == nullptr || state_->seen.End() == state_->pendingFrom) return Status::Ok();
  LockedFile& file = *state_->file;
  FILEROLL_TRY(file.Length(&plan->length));
  std::int64_t marks = 0;
  FILEROLL_TRY(TrailingMarks(file, plan->length, &marks));
  plan->at = plan->length - marks;
  char last = '\n';
  if (plan->at > 0) FILEROLL_TRY(file.ReadAt(plan->at - 1, &last, 1));
  // Never glue a name onto a last line that has no line end.
  if (last != '\r' && last != '\n') plan->tail = kLineEnd;
  plan->tail += Pending();
  return Status::Ok();
}

Status SeenList::Commit(const AppendPlan& plan) {
  if (plan.tail.empty()) return Status::Ok();
  LockedFile& file = *state_->file;
  const auto grown = plan.at + static_cast<std::int64_t>(plan.tail.size());
  Status status = file.WriteAt(plan.at, plan.tail);
  if (status.ok() && grown < plan.length) status = file.Truncate(grown);
  if (status.ok()) status = file.Sync();
  if (status.ok() && state_->emptyAtOpen) status = state_->env->SyncFolder(FolderOf(state_->path)).Of(state_->path);
  if (!status.ok()) {
    const Status undone = UndoAppend(file, plan);
    if (undone.ok()) return status;
    state_->appendInDoubt = true;
    return Status::Failed(status.message(), "undoing the append failed too (" + std::string(undone.reason()) + ")");
  }
  state_->pendingFrom = state_->seen.End();
  state_->emptyAtOpen = false;
  return Status::Ok();
}

Status UndoAppend(LockedFile& file, const AppendPlan& plan) {
  const std::string marks(static_cast<std::size_t>(plan.length - plan.at), kEndOfFileMark);
  std::int64_t length = 0;
  FILEROLL_TRY(file.Length(&length));
  std::string there(length == plan.length ? marks.size() : 0, '\0');
  if (!there.empty()) FILEROLL_TRY(file.ReadAt(plan.at, there.data(), there.size()));
  // A write that failed before its first byte (a full disk, a file-size
  // limit) changed nothing: writing the marks back could fail the same way.
  if (length != plan.length || there != marks) {
    if (!marks.empty()) FILEROLL_TRY(file.WriteAt(plan.at, marks));
    FILEROLL_TRY(file.Truncate(plan.length));
  }
  return file.Sync();
}

bool SeenList::AppendInDoubt() const { return state_ != nullptr && state_->appendInDoubt; }

Status CompareWithAppend(LockedFile& file, const AppendPlan& plan, AppendState* state) {
  *state = AppendState::kForeign;
  std::int64_t length = 0;
  FILEROLL_TRY(file.Length(&length));
  const auto grown = plan.at + static_cast<std::int64_t>(plan.tail.size());
  // The append writes the tail over the marks and cuts those left after
  // it; its undo writes the marks back and restores the length.
  if (length < std::min(plan.length, grown) || length > std::max(plan.length, grown)) return Status::Ok();
  std::string written(static_cast<std::size_t>(length - plan.at), '\0');
  FILEROLL_TRY(file.ReadAt(plan.at, written.data(), written.size()));
  for (std::size_t i = 0; i < written.size(); ++i) {
    const bool ofTail = i < plan.tail.size() && written[i] == plan.tail[i];
    const bool mark = plan.at + static_cast<std::int64_t>(i) < plan.length && written[i] == kEndOfFileMark;
    if (!ofTail && !mark) return Status::Ok();
  }
  // A tail shorter than the marks it wrote over may still have them after it.
  *state = written.starts_with(plan.tail) ? AppendState::kWhole : AppendState::kPart;
  return Status::Ok();
}

}  // namespace fileroll
