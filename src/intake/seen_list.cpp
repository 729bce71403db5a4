#include "intake/seen_list.h"

#include <algorithm>

#include "intake/name_set.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/line_reader.h"

namespace fileroll {

namespace {
constexpr char kEndOfFileMark = 0x1A;
}  // namespace

struct SeenList::State {
  std::string path;
  LockedFile file;
  // The lines kept from the file, then the names recorded in this run.
  NameSet seen;
  std::size_t pendingFrom = 0;  // where the names not yet committed start
};

SeenList::SeenList() = default;
SeenList::~SeenList() = default;

SeenList::Status SeenList::Open(const std::string& path, const NameSet* only) {
  state_.reset();
  error_.clear();
  auto state = std::make_unique<State>();
  state->path = path;
  std::string reason;
  const LockedFile::Status status = state->file.Open(path, reason);
  if (status != LockedFile::Status::Ok) {
    error_ = path + ": " + reason;
    return status == LockedFile::Status::Locked ? Status::Locked : Status::Failed;
  }
  // Read under the lock, through the program's one line reader.
  auto reader = LineReader::Open(path);
  if (!reader) {
    error_ = path + ": " + LastErrorText();
    return Status::Failed;
  }
  // A line of the file takes as many bytes in the set as with CR LF.
  if (auto length = state->file.Length()) state->seen.Reserve(static_cast<std::size_t>(*length) + 64);
  std::string_view line;
  while (reader->NextView(line)) {
    if (only == nullptr || only->Contains(line)) state->seen.Append(line);
  }
  state->seen.Index();
  state->pendingFrom = state->seen.End();
  state_ = std::move(state);
  return Status::Ok;
}

bool SeenList::IsOpen() const { return state_ != nullptr; }

bool SeenList::Contains(std::string_view name) const {
  return state_ != nullptr && state_->seen.Contains(name);
}

// A recorded name is held once, in the set: the text to append is made from
// it only when needed.
void SeenList::Record(std::string_view name) {
  if (state_ == nullptr) return;
  state_->seen.Insert(name);
}

void SeenList::EndLookups() {
  if (state_ != nullptr) state_->seen.DropIndex();
}

std::string SeenList::Pending() const {
  std::string pending;
  if (state_ == nullptr) return pending;
  state_->seen.ForEachFrom(state_->pendingFrom, [&pending](std::string_view name) {
    pending += name;
    pending += "\r\n";
  });
  return pending;
}

bool SeenList::Commit() {
  if (state_ == nullptr || state_->seen.End() == state_->pendingFrom) return true;
  LockedFile& file = state_->file;
  const std::optional<std::int64_t> length = file.Length();
  if (!length) {
    error_ = state_->path + ": " + LastErrorText();
    return false;
  }
  bool ok = true;
  std::int64_t at = *length;
  // A list saved by a DOS-era editor may end in 0x1A. Reading stops there,
  // so names written after it would never be seen again: write over it.
  std::int64_t marks = 0;
  char last = 0;
  while (ok && at > 0) {
    ok = file.ReadAt(at - 1, &last, 1);
    if (!ok || last != kEndOfFileMark) break;
    --at;
    ++marks;
  }
  // Never glue a name onto a last line that has no line end.
  std::string tail;
  if (ok && at > 0 && last != '\r' && last != '\n') tail = "\r\n";
  tail += Pending();
  // The bytes past the old end go first: when they fail (a full disk), the
  // old content, end-of-file marks included, is still whole and only needs
  // cutting back. Only then are the marks written over, in place.
  const std::size_t over = std::min(static_cast<std::size_t>(marks), tail.size());
  ok = ok && file.WriteAt(*length, tail.data() + over, tail.size() - over) &&
       file.WriteAt(at, tail.data(), over) &&
       file.Truncate(at + static_cast<std::int64_t>(tail.size())) && file.Sync();
  if (!ok) {
    error_ = state_->path + ": " + LastErrorText();
    // Leave the file as it was before the run.
    const std::string marksBefore(static_cast<std::size_t>(marks), kEndOfFileMark);
    file.WriteAt(at, marksBefore.data(), marksBefore.size());
    file.Truncate(*length);
    file.Sync();
    return false;
  }
  state_->pendingFrom = state_->seen.End();
  return true;
}

}  // namespace fileroll
