#include "run/packet_post.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/format.h"
#include "post/packet.h"
#include "post/report_split.h"
#include "post/message_text.h"
#include "platform/line_reader.h"
#include "platform/program_path.h"
#include "run/leftovers.h"

namespace fileroll {

namespace {

// Names tried for a packet whose first choice another program took.
constexpr std::uint32_t kNameTries = 64;

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

// The last serial there is: eight hex digits.
constexpr std::int64_t kLastSerial = 0xFFFFFFFF;

// Seconds since 1970 of a local time, as UTC: serials that grow with the
// clock, so that even lost serial files do not bring back old ones soon.
std::int64_t ClockSerial(const LocalTime& t) {
  // Days from civil date (proleptic Gregorian), after H. Hinnant.
  const int y = t.year - (t.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second - std::int64_t{t.utcOffsetMinutes} * 60;
}

Status ReadSerial(Env& env, const std::string& path, std::uint32_t* last) {
  *last = 0;
  std::optional<std::uint32_t> found;
  const Status read = ForEachLine(env, path, [&found](std::string_view line) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (!found && error == std::errc() && end == line.data() + line.size()) found = value;
  });
  if (read.IsNotFound()) return Status::Ok();
  FILEROLL_TRY(read);
  if (!found) return Status::Failed(path, "no message serial in it");
  *last = *found;
  return Status::Ok();
}

Status WriteWhole(Env& env, const std::string& path, const std::string& bytes) {
  std::unique_ptr<TempFile> file;
  FILEROLL_TRY(env.NewTempFile(path, &file));
  FILEROLL_TRY(file->Append(bytes));
  FILEROLL_TRY(file->Sync());
  FILEROLL_TRY(file->Publish());
  return env.SyncFolder(FolderOf(path)).Of(path);
}

}  // namespace

PacketPost::PacketPost(Env& env, Post post, std::size_t msgSize, std::string pktDir, std::string nodeDir)
    : env_(env), post_(std::move(post)), msgSize_(msgSize), pktDir_(std::move(pktDir)), nodeDir_(std::move(nodeDir)) {}

PacketPost::~PacketPost() {
  if (staged_ && !keep_) Discard();
}

Status PacketPost::LoadJournal() { return ReadJournal(env_, JournalPath(), &journal_); }

Status PacketPost::Recover(LockedFile& seen) {
  if (!journal_) return Status::Ok();
  AppendState state = AppendState::kForeign;
  FILEROLL_TRY(CompareWithAppend(seen, journal_->append, &state));
  // Marked only once the append was made: the packet may be out already.
  if (state == AppendState::kForeign || (state == AppendState::kPart && journal_->delivering)) {
    return Status::Failed(JournalPath(), "does not match " + std::string(kSeenListFileName));
  }
  if (state == AppendState::kWhole) {
    // The names durable before their packet goes out: the killed run may
    // have failed to sync them.
    FILEROLL_TRY(seen.Sync());
    FILEROLL_TRY(PutInPlace().About("cannot post "));
  } else {
    FILEROLL_TRY(UndoAppend(seen, journal_->append));
    const std::string& staged = journal_->staged;
    // Killed while it staged the packet, that run may have left its temporary file.
    RemoveTempFilesOf(env_, staged);
    const Status removed = env_.RemoveFile(staged);
    if (!removed.ok() && !removed.IsNotFound()) return removed;
    FILEROLL_TRY(env_.SyncFolder(FolderOf(staged)).Of(staged));
  }
  FILEROLL_TRY(RemoveJournal());
  journal_.reset();
  return Status::Ok();
}

Status PacketPost::AllocateSerials(std::size_t count, std::uint32_t* first) {
  // After the last one used, as the higher of the two files says (a
  // missing one says 0), and never below the clock.
  std::int64_t next = ClockSerial(post_.time);
  for (const char* name : {kSerialFileName, kSerialCopyFileName}) {
    std::uint32_t last = 0;
    FILEROLL_TRY(ReadSerial(env_, nodeDir_ + name, &last));
    next = std::max(next, std::int64_t{last} + 1);
  }
  const std::int64_t used = next + static_cast<std::int64_t>(count) - 1;
  // Past the last one serials would come round to ones used long ago.
  if (used > kLastSerial) return Status::Failed(nodeDir_ + kSerialFileName, "no message serial is left");
  *first = static_cast<std::uint32_t>(next);
  // Made durable in both before any of them is used: a serial is never given twice.
  const std::string line = std::to_string(used) + std::string(kLineEnd);
  for (const char* name : {kSerialFileName, kSerialCopyFileName}) {
    FILEROLL_TRY(WriteWhole(env_, nodeDir_ + name, line));
  }
  return Status::Ok();
}

Status PacketPost::Stage(const ReportCopy& report, const AppendPlan& append) {
  return Stage({Announcement{post_, &report}}, append);
}

Status PacketPost::Stage(const std::vector<Announcement>& announcements, const AppendPlan& append) {
  if (announcements.empty()) return Status::Ok();
  // Every part of every post is known before the serials are taken, so
  // that they run on across the posts of the one packet.
  std::vector<std::vector<Part>> parts;
  std::size_t count = 0;
  for (const Announcement& a : announcements) {
    const ReportCopy& r = *a.report;
    parts.push_back(SplitReport(r.bytes, r.headerEnd, r.endStart, r.breaks, r.texts, ReportRoom(a.post, msgSize_)));
    count += parts.back().size();
  }
  std::uint32_t first = 0;
  FILEROLL_TRY(AllocateSerials(count, &first));
  std::vector<std::uint32_t> serials;
  for (std::size_t i = 0; i < count; ++i) serials.push_back(first + static_cast<std::uint32_t>(i));
  std::vector<PostParts> posts;
  for (std::size_t i = 0; i < announcements.size(); ++i) {
    posts.push_back(PostParts{announcements[i].post, announcements[i].report->bytes, parts[i]});
  }

  Journal journal;
  journal.staged = pktDir_ + Hex8(first) + std::string(kStagedSuffix);
  journal.packet = Hex8(first) + std::string(kPacketSuffix);
  journal.append = append;
  journal_ = journal;
  staged_ = true;
  if (Journaled()) FILEROLL_TRY(WriteJournal(env_, JournalPath(), journal));
  return WriteWhole(env_, journal.staged, BuildPacket(posts, serials));
}

Status PacketPost::Deliver() {
  if (!journal_) return Status::Ok();
  FILEROLL_TRY(PutInPlace());
  if (Journaled()) FILEROLL_TRY(RemoveJournal());
  journal_.reset();
  staged_ = false;
  return Status::Ok();
}

// The staged packet gets its name, or the next free one, in the folder it
// was staged in (PKTDIR may have changed since).
Status PacketPost::PutInPlace() {
  Journal& journal = *journal_;
  const std::string folder = FolderOf(journal.staged);
  // A folder unmounted or moved away must not pass for a packet posted.
  FILEROLL_TRY(env_.CheckWritableFolder(folder));
  std::unique_ptr<SequentialFile> staged;
  const Status there = env_.OpenForReading(journal.staged, &staged);
  staged.reset();
  if (there.IsNotFound()) {
    if (journal.delivering) return Status::Ok();  // renamed, and maybe tossed already
    return Status::Failed(journal.staged, "missing, and " + std::string(kJournalFileName) + " says it is not posted yet");
  }
  FILEROLL_TRY(there);
  if (Journaled() && !journal.delivering) {
    journal.delivering = true;
    FILEROLL_TRY(WriteJournal(env_, JournalPath(), journal));
  }
  std::uint32_t serial = 0;
  std::from_chars(journal.packet.data(), journal.packet.data() + journal.packet.size(), serial, 16);
  for (std::uint32_t attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string name = folder + Hex8(serial + attempt) + std::string(kPacketSuffix);
    std::unique_ptr<SequentialFile> other;
    const Status taken = env_.OpenForReading(name, &other);
    other.reset();
    if (taken.ok()) {
      // A rename in two steps cut between them: posted under this name.
      bool same = false;
      FILEROLL_TRY(env_.SameFile(journal.staged, name, &same));
      if (!same) continue;
      const Status removed = env_.RemoveFile(journal.staged);
      if (!removed.ok() && !removed.IsNotFound()) return removed;
      return env_.SyncFolder(folder).Of(folder);
    }
    if (taken.IsAbsent() && !taken.IsNotFound()) continue;  // a folder or device of that name
    if (!taken.IsNotFound()) return taken;
    const Status renamed = env_.RenameNoReplace(journal.staged, name);
    if (!renamed.ok()) {
      const Status left = env_.OpenForReading(journal.staged, &staged);
      if (!left.IsNotFound()) return left.ok() ? renamed : left;
    }
    placed_ = name;
    return env_.SyncFolder(folder).Of(folder);
  }
  return Status::Failed(folder, "no free name for the packet");
}

Status PacketPost::RemoveJournal() {
  const std::string path = JournalPath();
  const Status removed = env_.RemoveFile(path);
  if (!removed.ok() && !removed.IsNotFound()) return removed;
  // Gone for good: a journal that came back after later appends would undo them.
  return env_.SyncFolder(FolderOf(path)).Of(path);
}

void PacketPost::Discard() {
  if (journal_) {
    (void)env_.RemoveFile(journal_->staged);
    if (Journaled()) (void)env_.RemoveFile(JournalPath());
  }
}

}  // namespace fileroll
