/*
 * Plans the run's reports and deals the entries out to them. PlanReports puts the node-wide report
 * first and the groups after it in the order of the settings, and resolves their files to keys so
 * that a file shared by two reports is found; a problem ends the plan with a failure.
 * SelectEntries then walks the ordered entries and fills the lists of the reports that select,
 * which RunReport::Entries hands out in place of the full one.
 */
#include "run/run_reports.h"

#include <algorithm>

#include "config/group_report.h"
#include "config/settings.h"
#include "platform/program_path.h"

namespace fileroll {

namespace {

Status GroupFailure(const std::string& settingsPath, const std::string& group, const std::string& problem) {
  return Status::Failed(settingsPath, "group " + group + ": " + problem);
}

Status CheckTemplate(const RunContext& ctx, const std::string& settingsPath, const GroupSettings& group,
                     const char* key, const std::string& name) {
  if (name.empty()) return Status::Ok();
  const std::string path = ctx.TemplateFile(name, "");
  std::unique_ptr<SequentialFile> file;
  // Opened only to learn whether it is there: nothing is read, and `file` lets it go on return.
  const Status there = ctx.env->OpenForReading(path, &file);
  if (there.IsNotFound()) return GroupFailure(settingsPath, group.name, std::string(key) + " " + name + " is not there");
  return there;
}

// The file a report at `path` is written to (through links), and the key
// that two names of one file share: absolute, without "." and "..".
Status ReportTargetOf(Env& env, const std::string& path, std::string* target, std::string* key) {
  const Status found = env.WriteTarget(path, target);
  if (!found.ok() && !found.IsNotFound()) {
    if (found.IsAbsent()) return Status::Failed(path, "not a regular file");
    return found;
  }
  // A report not made yet has no file to resolve, so its path is taken as given.
  if (!found.ok()) *target = path;
  *key = *target;
  // In the folder /ftn, "r50.txt" and "out/../r50.txt" both give the key /ftn/r50.txt.
  if (!IsAbsolutePath(*key)) {
    std::string current;
    FILEROLL_TRY(env.CurrentFolder(&current));
    *key = InFolder(current, *key);
  }
  *key = LexicallyNormal(*key);
  return Status::Ok();
}

// The report of `key` is already the file of an earlier report (`keys`).
Status CheckOwnFile(Env& env, const std::vector<RunReport>& reports, const std::vector<std::string>& keys,
                    const std::string& key, std::string* clash) {
  clash->clear();
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (keys[i].empty()) continue;
    bool same = keys[i] == key;
    if (!same) {
      // Names that differ can still lead to one file, by a hard link for one, so the file system
      // is asked; not found is no failure, as a report may not be made yet.
      const Status compared = env.SameFile(keys[i], key, &same);
      if (!compared.ok() && !compared.IsNotFound()) return compared;
    }
    if (same) {
      *clash = reports[i].group.empty() ? "the node-wide report" : "the report of group " + reports[i].group;
      return Status::Ok();
    }
  }
  return Status::Ok();
}

}  // namespace

Status PlanReports(const RunContext& ctx, const std::string& settingsPath, const std::string& reportPath,
                   std::vector<RunReport>* reports) {
  Env& env = *ctx.env;
  reports->clear();
  std::vector<std::string> resolved;
  // `node` refers into the vector: it must not be used once the loop below adds a group's report,
  // which may move the elements. `resolved` gets one key for each report, at the same index, as
  // CheckOwnFile relies on.
  RunReport& node = reports->emplace_back();
  node.ctx = ctx;
  node.path = reportPath;
  node.areas = ctx.settings.areas;
  // The areas were copied out first; clearing them here touches only this report's copy of the
  // settings, and the loop below still reads the groups from `ctx`.
  node.ctx.settings.groups.clear();
  node.ctx.settings.areas.reset();
  resolved.emplace_back();
  if (!ctx.settings.groups.empty() && reportPath != "-") {
    std::string target;
    FILEROLL_TRY(ReportTargetOf(env, reportPath, &target, &resolved.back()));
  }
  for (const GroupSettings& group : ctx.settings.groups) {
    FILEROLL_TRY(CheckTemplate(ctx, settingsPath, group, "HEADERTPL", group.headerTemplate));
    FILEROLL_TRY(CheckTemplate(ctx, settingsPath, group, "ENDTPL", group.endTemplate));
    std::string path, key;
    if (!group.reportFile.empty()) {
      FILEROLL_TRY(ReportTargetOf(env, group.reportFile, &path, &key).About("group " + group.name + ": cannot create report "));
      std::string clash;
      FILEROLL_TRY(CheckOwnFile(env, *reports, resolved, key, &clash));
      if (!clash.empty()) {
        return GroupFailure(settingsPath, group.name, "REPORT " + group.reportFile + " is also " + clash);
      }
    }
    RunReport& report = reports->emplace_back();
    report.group = group.name;
    report.ctx = ctx;
    report.ctx.settings = GroupReportSettings(ctx.settings, group);
    report.path = path;
    report.areas = group.areas;
    resolved.push_back(key);
  }
  return Status::Ok();
}

void SelectEntries(const EntryList& all, std::vector<RunReport>& reports, std::int64_t* nowhere) {
  *nowhere = 0;
  std::vector<bool> takes(reports.size(), true);
  for (RunReport& report : reports) report.selected.Reset();
  // Without a selection every report takes every entry: no pass over them.
  const auto selects = [](const RunReport& report) { return report.areas.has_value(); };
  if (!reports.empty() && std::none_of(reports.begin(), reports.end(), selects)) return;
  // The entries of an area stand together: each area is matched once.
  for (std::int64_t k = 0; k < all.Count(); ++k) {
    const FileEntry& entry = all.At(k);
    // For entries in areas A, A, B the masks are matched at the first and third; the second keeps
    // the answer in `takes`.
    const bool newArea = k == 0 || entry.area != all.At(k - 1).area;
    bool taken = false;
    for (std::size_t r = 0; r < reports.size(); ++r) {
      RunReport& report = reports[r];
      if (newArea) takes[r] = !report.areas || report.areas->Takes(entry.area);
      if (!takes[r]) continue;
      taken = true;
      if (report.areas) report.selected.Add(entry);
    }
    if (!taken) ++*nowhere;
  }
}

}  // namespace fileroll
