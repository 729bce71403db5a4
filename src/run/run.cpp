#include "run/run.h"

#include <memory>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/format.h"
#include "config/run_context.h"
#include "intake/desc_store.h"
#include "intake/seen_list.h"
#include "intake/tic_scan.h"
#include "lists/ordering.h"
#include "platform/file_lookup.h"
#include "platform/program_path.h"
#include "report/report_file.h"
#include "report/template.h"
#include "report/write_report.h"
#include "run/node_folder.h"
#include "run/packet_post.h"
#include "run/run_commit.h"
#include "run/usage.h"

namespace fileroll {

namespace {

// The program's fault report when memory runs out, in CP866.
void ReportNoMemory(std::ostream& console, const char* place) {
  console << "\x8E\xE8\xA8\xA1\xAA\xA0 \xA2\xEB\xAF\xAE\xAB\xAD\xA5\xAD\xA8\xEF "
             "\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xEB: 203h"
          << kLineEnd << "\x8C\xA5\xE1\xE2\xAE \xAE\xE8\xA8\xA1\xAA\xA8: " << place << kLineEnd;
  console.flush();
}

int Fail(std::ostream& errors, const Status& failure) {
  errors << "fileroll: " << failure.message() << "\n";
  errors.flush();
  return kExitFailed;
}

// The post into an echo, when PKTDIR is set (`posting`): its settings
// checked, its folder writable. The journal of a killed run's post is read
// whether PKTDIR is still set or not: that post is finished all the same,
// so that it never undoes what later runs recorded.
Status PreparePost(const RunContext& ctx, const std::string& nodeDir, std::optional<PacketPost>& post,
                   bool* posting) {
  const PacketSettings& settings = ctx.settings.packet;
  Env& env = *ctx.env;
  *posting = settings.Enabled();
  Post packet;
  std::size_t msgSize = 0;
  std::string pktDir;
  if (*posting) {
    FILEROLL_TRY(CheckPacketSettings(settings, ctx.settings.reportCharset, &packet, &msgSize));
    pktDir = WithSeparator(settings.pktDir);
    FILEROLL_TRY(env.CheckWritableFolder(pktDir));
    packet.time = env.Now();
    packet.utcOffsetMinutes = packet.time.utcOffsetMinutes;
    packet.subject = ExpandTemplate(packet.subject, HeaderMacros(), MacroValues{env}, MapsSoftChars(ctx.settings));
  }
  post.emplace(env, std::move(packet), msgSize, pktDir, nodeDir);
  FILEROLL_TRY(post->LoadJournal());
  if (!*posting && !post->HasJournal()) post.reset();
  return Status::Ok();
}

// Lists the TICs, opens the seen-list (a killed run's post finished or
// undone first, under the lock) and takes in the TICs not reported yet. The
// listings go on return: a large first run needs the room for the ordering
// and the report.
Status TakeIn(const RunContext& ctx, Folder& tics, Folder& files, PacketPost* post, SeenList& seen,
              EntryList& entries, DescStore& descriptions) {
  FolderLookup filesLookup(files, ctx.paths.filesPath);
  // With several readers FilesPath is listed while TicPath and the seen-list
  // are read and the first TICs are read: only a name not on disk as it is
  // waits for the listing. With one, the folder is listed only if a name
  // needs it.
  if (ctx.readers > 1) filesLookup.ListBeside();
  PackedNames names;
  FILEROLL_TRY(ListTics(tics, &names));
  // Opened before the first TIC is checked; it is not touched when there is
  // no TIC at all.
  const bool unfinishedPost = post != nullptr && post->HasJournal();
  if (ctx.settings.useSeenList && (names.size() > 0 || unfinishedPost)) {
    const auto recover = [post](LockedFile& file) { return post->Recover(file); };
    FILEROLL_TRY(OpenSeenList(ctx, names, seen, unfinishedPost ? recover : std::function<Status(LockedFile&)>()));
  }
  return ScanTics(ctx, ScanFolders{tics, filesLookup}, names, seen, entries, descriptions);
}

// Everything after the arguments. `place` follows the run for the
// out-of-memory report.
Status Steps(RunContext& ctx, const char* const* argv, RunCommit& commit, std::ostream& console,
             const char*& place) {
  Env& env = *ctx.env;
  const NodeFolder node = FindNodeFolder(env, argv[0]);
  FILEROLL_TRY(LoadNodeSettings(env, node, ctx.settings, console));
  console.flush();
  ctx.paths = DerivePaths(argv[1], argv[2], argv[3], node.supportDir);
  FILEROLL_TRY(CheckNodeFolder(env, node));
  std::optional<PacketPost> post;
  bool posting = false;
  FILEROLL_TRY(PreparePost(ctx, node.supportDir, post, &posting));
  FILEROLL_TRY(LoadBorders(env, ctx.borders, ctx.SupportFile(kBordersFileName)));

  // Folders that cannot be listed fail the run before the seen-list is
  // touched: a typo must not pass for a quiet week.
  std::unique_ptr<Folder> tics, files;
  FILEROLL_TRY(env.OpenFolder(ctx.paths.ticPath, &tics));
  FILEROLL_TRY(env.OpenFolder(ctx.paths.filesPath, &files));

  place = "TIC scan";
  SeenList seen;
  EntryList entries;
  DescStore descriptions(env, FolderOf(ctx.paths.outPutName));
  FILEROLL_TRY(TakeIn(ctx, *tics, *files, post ? &*post : nullptr, seen, entries, descriptions));
  seen.EndLookups();
  if (FileCount(entries) == 0) return commit.NothingNew(seen);

  place = "ordering";
  if (ctx.settings.longNames) {
    OrderEntriesIgnoringCase(entries, ctx.settings.sortByName, ctx.readers);
  } else {
    OrderEntries(entries, ctx.settings.sortByName, ctx.readers);
  }
  place = "report";
  commit.RemoveLeftovers(seen, ctx.paths.supportDir);
  ReportFile report(ctx.paths.outPutName);
  if (posting) report.KeepCopy();
  FILEROLL_TRY(report.Create(env));
  FILEROLL_TRY(WriteReport(ctx, entries, descriptions, *tics, report));
  // Recorded only now, so a TIC is never marked seen without a report.
  place = "seen-list";
  return commit.Publish(report, seen, posting ? &*post : nullptr);
}

}  // namespace

int Run(int argc, const char* const* argv, Env& env, std::ostream& console, std::ostream& errors) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    console << VersionLine();
    console.flush();
    return kExitOk;
  }
  if (argc != 4) {
    console << UsageScreen();
    console.flush();
    return kExitOk;
  }
  const char* place = "settings";
  RunCommit commit(env, argv[3]);
  try {
    RunContext ctx;
    ctx.env = &env;
    ctx.readers = TicReaders(env.Cores());
    const Status status = Steps(ctx, argv, commit, console, place);
    if (!status.ok()) return Fail(errors, commit.Abandon(status));
    return kExitOk;
  } catch (const std::bad_alloc&) {
    (void)commit.Abandon(Status::Failed(argv[3], "out of memory"));
    ReportNoMemory(console, place);
    return kExitNoMemory;
  }
}

}  // namespace fileroll
