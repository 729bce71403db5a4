#include "run/run.h"

#include <memory>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/format.h"
#include "config/group_posts.h"
#include "config/group_report.h"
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
#include "run/check_mode.h"
#include "run/command_line.h"
#include "run/console_report.h"
#include "run/node_folder.h"
#include "run/packet_post.h"
#include "run/run_commit.h"
#include "run/run_log.h"
#include "run/run_reports.h"
#include "run/run_summary.h"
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

int Fail(std::ostream& errors, const Status& failure, RunLog* log = nullptr) {
  errors << "fileroll: " << failure.message() << "\n";
  errors.flush();
  if (log != nullptr) log->Error(failure.message());
  return kExitFailed;
}

// A post's subject with its macros replaced, as the report's header has them.
void ExpandSubject(const RunContext& ctx, Post& post) {
  post.subject = ExpandTemplate(post.subject, HeaderMacros(), MacroValues{*ctx.env}, MapsSoftChars(ctx.settings));
}

// The posts of each report, checked: the node-wide one into ECHO when it is
// given, and each group's into its echo and as its netmail, all dated now.
// `header` gets what the packet's header is made of.
Status PlanPosts(const RunContext& ctx, std::vector<RunReport>& reports, Post* header, std::size_t* msgSize) {
  const Settings& settings = ctx.settings;
  FILEROLL_TRY(CheckPacketSettings(settings.packet, settings.reportCharset, header, msgSize, GroupsPost(settings)));
  const LocalTime now = ctx.env->Now();
  const auto dated = [&](Post& post) {
    post.time = now;
    post.utcOffsetMinutes = now.utcOffsetMinutes;
    ExpandSubject(ctx, post);
  };
  dated(*header);
  if (NodeWidePosts(settings)) reports.front().posts.push_back(*header);
  for (std::size_t i = 0; i < settings.groups.size(); ++i) {
    std::vector<Post>& posts = reports[i + 1].posts;
    FILEROLL_TRY(GroupPosts(settings, settings.groups[i], &posts));
    for (Post& post : posts) dated(post);
  }
  return Status::Ok();
}

// The post into an echo, when PKTDIR is set (`posting`): its settings
// checked, its folder writable. The journal of a killed run's post is read
// whether PKTDIR is still set or not: that post is finished all the same,
// so that it never undoes what later runs recorded.
Status PreparePost(const RunContext& ctx, const std::string& nodeDir, std::vector<RunReport>& reports,
                   std::optional<PacketPost>& post, bool* posting) {
  const PacketSettings& settings = ctx.settings.packet;
  Env& env = *ctx.env;
  *posting = settings.Enabled();
  Post packet;
  std::size_t msgSize = 0;
  std::string pktDir;
  if (*posting) {
    FILEROLL_TRY(PlanPosts(ctx, reports, &packet, &msgSize));
    pktDir = WithSeparator(settings.pktDir);
    FILEROLL_TRY(env.CheckWritableFolder(pktDir));
    // The journal names the staged packet for runs started in any folder.
    if (!IsAbsolutePath(pktDir)) {
      std::string current;
      FILEROLL_TRY(env.CurrentFolder(&current));
      pktDir = InFolder(current, pktDir);
    }
  }
  post.emplace(env, std::move(packet), msgSize, pktDir, nodeDir);
  FILEROLL_TRY(post->LoadJournal());
  if (!*posting && !post->HasJournal()) post.reset();
  return Status::Ok();
}

// A link at OutPutName is written through, never replaced; a device or
// FIFO is refused before anything is touched. Any other failure fails the
// run as a report that cannot be made does: no report is left there.
Status ReportTarget(Env& env, const std::string& outPutName, std::string* path) {
  const Status target = env.WriteTarget(outPutName, path);
  if (target.IsAbsent() && !target.IsNotFound()) {
    return Status::Failed(outPutName, "not a regular file (- puts the report on standard output)")
        .About("cannot create report ");
  }
  if (target.ok()) return target;
  return RunCommit(env, outPutName).Abandon(target.About("cannot create report "));
}

// A dry run reads the seen-list without making one where there is none, and
// holds its lock only while it reads.
Status PeekSeenList(const RunContext& ctx, const PackedNames& names, SeenList& seen) {
  std::unique_ptr<SequentialFile> probe;
  const Status there = ctx.env->OpenForReading(ctx.SupportFile(kSeenListFileName), &probe);
  if (there.IsNotFound()) return Status::Ok();
  FILEROLL_TRY(there);
  probe.reset();
  FILEROLL_TRY(OpenSeenList(ctx, names, seen, {}));
  seen.Release();
  return Status::Ok();
}

// Lists the TICs, opens the seen-list (a killed run's post finished or
// undone first, under the lock) and takes in the TICs not reported yet. The
// listings go on return: a large first run needs the room for the ordering
// and the report.
Status TakeIn(const RunContext& ctx, bool dryRun, Folder& tics, Folder& files, PacketPost* post, SeenList& seen,
              EntryList& entries, DescStore& descriptions, ScanTally* tally) {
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
  if (dryRun && ctx.settings.useSeenList && names.size() > 0) {
    FILEROLL_TRY(PeekSeenList(ctx, names, seen));
  } else if (ctx.settings.useSeenList && (names.size() > 0 || unfinishedPost)) {
    const auto recover = [post](LockedFile& file) { return post->Recover(file); };
    FILEROLL_TRY(OpenSeenList(ctx, names, seen, unfinishedPost ? recover : std::function<Status(LockedFile&)>()));
  }
  return ScanTics(ctx, ScanFolders{tics, filesLookup}, names, seen, entries, descriptions, tally);
}

// Where the reports of a run go.
struct ReportSinks {
  std::ostream& console;
  bool dryRun;     // every report on the console
  bool toConsole;  // the node-wide one there (OutPutName -)
  bool posting;    // the reports' posts go into the packet
};

// Writes each report that takes an entry of the ordered `entries`, which
// are of `areas` areas: `written` gets them in order and `announcements`
// their posts.
Status WriteReports(const RunContext& ctx, const ReportSinks& sinks, const EntryList& entries, std::size_t areas,
                    const DescStore& descriptions, Folder& tics, std::vector<RunReport>& reports,
                    std::vector<ReportFile*>* written, std::vector<Announcement>* announcements) {
  for (RunReport& report : reports) {
    const EntryList& taken = report.Entries(entries);
    report.files = FileCount(taken);
    report.areaCount = &taken == &entries ? areas : AreaCount(taken);
    if (report.files == 0) continue;
    report.file = std::make_unique<ReportFile>(report.path);
    if (sinks.posting && !report.posts.empty()) report.file->KeepCopy();
    if (sinks.dryRun || (report.group.empty() && sinks.toConsole)) {
      report.file->CreateOn(ConsoleReport(sinks.console));
    } else if (report.path.empty()) {
      report.file->CreateOn(PostOnlyReport());
    } else {
      FILEROLL_TRY(report.file->Create(*ctx.env));
    }
    // Several reports are synced at once when they are all written.
    if (reports.size() > 1) report.file->LeaveSyncToCaller();
    FILEROLL_TRY(WriteReport(report.ctx, taken, descriptions, tics, *report.file));
    written->push_back(report.file.get());
    if (!sinks.posting) continue;
    for (const Post& post : report.posts) announcements->push_back(Announcement{post, &*report.file->copy()});
  }
  return Status::Ok();
}

// What each report took, for the log: with groups or node-wide AREAS the
// run's line counts the node-wide report's entries.
void SummarizeReports(const std::vector<RunReport>& reports, RunSummary& outcome) {
  outcome.selects = reports.size() > 1 || reports.front().areas.has_value();
  if (!outcome.selects) return;
  outcome.files = reports.front().files;
  outcome.areas = reports.front().areaCount;
  for (std::size_t i = 1; i < reports.size(); ++i) {
    const RunReport& r = reports[i];
    outcome.groups.push_back(GroupSummary{r.group, r.files, r.areaCount, r.path});
  }
}

// Everything after the arguments. `place` follows the run for the
// out-of-memory report.
Status Steps(RunContext& ctx, const char* argv0, const CommandLine& line, const std::string& reportPath,
             RunCommit& commit, std::ostream& console, RunLog& log, RunSummary& outcome, const char*& place) {
  Env& env = *ctx.env;
  NodeFolder node;
  FILEROLL_TRY(FindNodeFolder(env, argv0, line.settingsFile, &node));
  // Standard output that carries the report carries nothing else.
  const bool toConsole = ReportsToConsole(line);
  std::ostream nowhere(nullptr);
  const bool quiet = toConsole || line.verbosity == Verbosity::kQuiet;
  std::string settingsPath;
  FILEROLL_TRY(LoadNodeSettings(env, node, ctx.settings, quiet ? nowhere : console, &settingsPath));
  console.flush();
  // A dry run writes no file, the log included.
  if (!line.dryRun) log.UseFile(ctx.settings.logFile);
  ctx.paths = DerivePaths(line.ticPath, line.filesPath, reportPath, node.supportDir);
  FILEROLL_TRY(CheckNodeFolder(env, node));
  std::vector<RunReport> reports;
  FILEROLL_TRY(PlanReports(ctx, settingsPath, reportPath, &reports));
  for (const RunReport& report : reports) {
    if (!report.group.empty() && !report.path.empty()) commit.AddGroupReport(report.path);
  }
  std::optional<PacketPost> post;
  bool posting = false;
  // A dry run posts nothing and leaves an unfinished post to the next run.
  if (!line.dryRun) FILEROLL_TRY(PreparePost(ctx, node.supportDir, reports, post, &posting));
  FILEROLL_TRY(LoadBorders(env, ctx.borders, ctx.SupportFile(kBordersFileName)));
  for (RunReport& report : reports) report.ctx.borders = ctx.borders;

  // Folders that cannot be listed fail the run before the seen-list is
  // touched: a typo must not pass for a quiet week.
  std::unique_ptr<Folder> tics, files;
  FILEROLL_TRY(env.OpenFolder(ctx.paths.ticPath, &tics));
  FILEROLL_TRY(env.OpenFolder(ctx.paths.filesPath, &files));

  place = "TIC scan";
  SeenList seen;
  EntryList entries;
  DescStore descriptions(env, FolderOf(ctx.paths.outPutName));
  FILEROLL_TRY(TakeIn(ctx, line.dryRun, *tics, *files, post ? &*post : nullptr, seen, entries, descriptions,
                      &outcome.tally));
  if (post) outcome.finished = post->placed();
  seen.EndLookups();
  outcome.files = FileCount(entries);
  if (outcome.files == 0) return line.dryRun ? Status::Ok() : commit.NothingNew(seen);

  place = "ordering";
  outcome.areas = ctx.settings.longNames ? OrderEntriesIgnoringCase(entries, ctx.settings.sortByName, ctx.readers)
                                         : OrderEntries(entries, ctx.settings.sortByName, ctx.readers);
  place = "report";
  SelectEntries(entries, reports, &outcome.nowhere);
  // A dry run holds no lock by now, and leaves every file as it is.
  if (!line.dryRun) commit.RemoveLeftovers(seen, ctx.paths.supportDir);
  std::vector<ReportFile*> written;
  std::vector<Announcement> announcements;
  const ReportSinks sinks{console, line.dryRun, toConsole, posting};
  FILEROLL_TRY(
      WriteReports(ctx, sinks, entries, outcome.areas, descriptions, *tics, reports, &written, &announcements));
  SummarizeReports(reports, outcome);
  if (line.dryRun) return PublishReports(env, written);
  // Recorded only now, so a TIC is never marked seen without a report.
  place = "seen-list";
  const Status published = commit.Publish(written, seen, posting ? &*post : nullptr, announcements);
  if (posting) outcome.packet = post->placed();
  return published;
}

}  // namespace

int Run(int argc, const char* const* argv, Env& env, std::ostream& console, std::ostream& errors) {
  const CommandLine line = ParseCommandLine(argc, argv);
  if (!line.error.empty()) {
    errors << "fileroll: " << line.error << "\n" << UsageLines();
    errors.flush();
    return kExitUsage;
  }
  if (line.command == Command::kCheck) {
    return CheckMode(env, argc > 0 ? argv[0] : nullptr, line, console, errors) ? kExitOk : kExitFailed;
  }
  if (line.command != Command::kRun) {
    console << (line.command == Command::kHelp ? HelpText() : VersionLine());
    console.flush();
    return kExitOk;
  }
  const bool toConsole = ReportsToConsole(line);
  std::string reportPath = line.outPutName;
  if (!toConsole) {
    const Status target = ReportTarget(env, line.outPutName, &reportPath);
    if (!target.ok()) return Fail(errors, target);
  }
  const char* place = "settings";
  RunCommit commit(env, reportPath, toConsole);
  RunLog log(env, errors, line.verbosity);
  try {
    RunContext ctx;
    ctx.env = &env;
    ctx.readers = TicReaders(env.Cores());
    RunSummary outcome;
    const Status status =
        Steps(ctx, argc > 0 ? argv[0] : nullptr, line, reportPath, commit, console, log, outcome, place);
    if (!outcome.finished.empty()) log.Event("posted " + outcome.finished + ", left under way by an earlier run");
    if (!outcome.packet.empty() && outcome.packet != outcome.finished) log.Event("posted " + outcome.packet);
    if (!status.ok()) return Fail(errors, commit.Abandon(status), &log);
    if (!line.dryRun) {
      log.Event(SummaryText(outcome, line.outPutName));
      for (const GroupSummary& group : outcome.groups) log.Event(GroupSummaryText(group));
    }
    return kExitOk;
  } catch (const std::bad_alloc&) {
    (void)commit.Abandon(Status::Failed(reportPath, "out of memory"));
    ReportNoMemory(console, place);
    return kExitNoMemory;
  }
}

}  // namespace fileroll
