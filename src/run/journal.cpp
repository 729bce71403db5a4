/*
 * Turns a Journal into text and back, and keeps it on disk. The text is seven lines ended by
 * kLineEnd (the mark, the staged path, the packet's name, the state and three numbers), then the
 * raw bytes of the tail, whose size is the last number. ParseJournal refuses text that does not
 * fit this layout to the last byte, and ReadJournal passes on only journals whose names
 * ForeignName accepts.
 */
#include "run/journal.h"

#include <charconv>

#include "base/format.h"
#include "platform/program_path.h"

namespace fileroll {

namespace {

constexpr std::string_view kMagic = "FILEROLL JOURNAL 2";
constexpr std::string_view kStaged = "staged";
constexpr std::string_view kDelivering = "delivering";
constexpr std::size_t kDigits = 8;

// The 8 lowercase hex digits of a name this program makes, then `suffix`.
bool MadeName(std::string_view name, std::string_view suffix) {
  // The size is compared first, so the 8 characters are known to be there: with ".pkt",
  // 0a1b2c3d.pkt has 8 + 4 = 12 and passes, while 0A1B2C3D.pkt fails on its capitals.
  if (name.size() != kDigits + suffix.size() || !name.ends_with(suffix)) return false;
  for (const char c : name.substr(0, kDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Takes the line up to CR LF off `text`; nothing when there is none.
std::optional<std::string_view> TakeLine(std::string_view& text) {
  const std::size_t end = text.find(kLineEnd);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end + kLineEnd.size());
  return line;
}

std::optional<std::int64_t> TakeNumber(std::string_view& text) {
  const std::optional<std::string_view> line = TakeLine(text);
  if (!line || line->empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), value);
  // The whole line has to be the number: 12x stops short of the end, -1 is negative and a value
  // too large for 64 bits sets `error`, so each gives nothing.
  if (error != std::errc() || end != line->data() + line->size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatJournal(const Journal& journal) {
  std::string text(kMagic);
  text += kLineEnd;
  for (const std::string& line : {journal.staged, journal.packet,
                                  std::string(journal.delivering ? kDelivering : kStaged),
                                  std::to_string(journal.append.length),
                                  std::to_string(journal.append.at), std::to_string(journal.append.tail.size())}) {
    text += line;
    text += kLineEnd;
  }
  text += journal.append.tail;
  return text;
}

std::optional<Journal> ParseJournal(std::string_view text) {
  Journal journal;
  // Each call takes the next line off `text`, so the order of these calls is the order of the
  // lines.
  const std::optional<std::string_view> magic = TakeLine(text);
  const std::optional<std::string_view> staged = TakeLine(text);
  const std::optional<std::string_view> packet = TakeLine(text);
  const std::optional<std::string_view> state = TakeLine(text);
  if (!magic || *magic != kMagic || !staged || !packet || !state) return std::nullopt;
  if (*state != kStaged && *state != kDelivering) return std::nullopt;
  const std::optional<std::int64_t> length = TakeNumber(text);
  const std::optional<std::int64_t> at = TakeNumber(text);
  const std::optional<std::int64_t> tail = TakeNumber(text);
  // What is left is now the tail alone. A size of 5 fits abc with its CR LF; a text cut short by
  // one byte, or one byte longer, is refused.
  if (!length || !at || !tail || *at > *length || static_cast<std::size_t>(*tail) != text.size()) {
    return std::nullopt;
  }
  // An append of no name is never journaled: one would hold any list.
  if (!text.ends_with(kLineEnd) || text.find_first_not_of(kLineEnd) == std::string_view::npos) {
    return std::nullopt;
  }
  journal.staged = *staged;
  journal.packet = *packet;
  journal.delivering = *state == kDelivering;
  journal.append = AppendPlan{*length, *at, std::string(text)};
  return journal;
}

std::optional<std::string> ForeignName(const Journal& journal) {
  const std::string folder = FolderOf(journal.staged);
  const std::string_view name = std::string_view(journal.staged).substr(folder.size());
  // Both names must share their digits: /out/0a1b2c3d.fileroll goes with 0a1b2c3d.pkt, not with
  // 0a1b2c3e.pkt. A NUL is refused because a system call would take the path to end there.
  const bool made = IsAbsolutePath(folder) && journal.staged.find('\0') == std::string::npos &&
                    MadeName(name, kStagedSuffix) && MadeName(journal.packet, kPacketSuffix) &&
                    name.substr(0, kDigits) == std::string_view(journal.packet).substr(0, kDigits);
  if (made) return std::nullopt;
  return journal.staged;
}

Status ReadJournal(Env& env, const std::string& path, std::optional<Journal>* journal) {
  journal->reset();
  std::unique_ptr<SequentialFile> file;
  const Status opened = env.OpenForReading(path, &file);
  if (opened.IsNotFound()) return Status::Ok();
  FILEROLL_TRY(opened);
  std::string text;
  char buffer[4096];
  for (;;) {
    std::size_t got = 0;
    FILEROLL_TRY(file->Read(buffer, sizeof buffer, &got));
    if (got == 0) break;
    text.append(buffer, got);
  }
  *journal = ParseJournal(text);
  if (!*journal) return Status::Failed(path, "not a journal this program can finish");
  if (const std::optional<std::string> foreign = ForeignName(**journal)) {
    const std::string named = *foreign;
    // Emptied, so that a caller cannot act on the refused names.
    journal->reset();
    return Status::Failed(path, "names " + named + ", not a packet this program stages");
  }
  return Status::Ok();
}

Status WriteJournal(Env& env, const std::string& path, const Journal& journal) {
  std::unique_ptr<TempFile> file;
  FILEROLL_TRY(env.NewTempFile(path, &file));
  FILEROLL_TRY(file->Append(FormatJournal(journal)));
  // Synced before it gets its name, so that the name does not come to stand for bytes not yet on
  // disk; the folder's sync then makes the name itself last.
  FILEROLL_TRY(file->Sync());
  FILEROLL_TRY(file->Publish());
  return env.SyncFolder(FolderOf(path)).Of(path);
}

}  // namespace fileroll
