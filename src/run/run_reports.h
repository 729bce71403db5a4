// The reports of one run: the node-wide one (OutPutName, and its post into
// ECHO) and one for each announce group. The TICs are read once; each
// report then takes, in the run's order, the entries of the areas its
// masks take, and is written with its own settings.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/area_mask.h"
#include "base/status.h"
#include "config/run_context.h"
#include "lists/entry_list.h"
#include "post/post.h"
#include "report/report_file.h"

namespace fileroll {

struct RunReport {
  std::string group;  // its name; empty for the node-wide report
  RunContext ctx;     // the settings it is written with
  // The file it is written to (through links); empty: it is made only for
  // its posts.
  std::string path;
  std::optional<AreaSelection> areas;  // nothing: every entry of the run
  std::vector<Post> posts;             // into echoes, or netmails
  EntryList selected;                  // the entries `areas` takes
  std::int64_t files = 0;
  std::size_t areaCount = 0;
  std::unique_ptr<ReportFile> file;  // while it is written

  const EntryList& Entries(const EntryList& all) const { return areas ? selected : all; }
};

// The node-wide report at `reportPath` and one report per group, each with
// the settings it is written with. A group's REPORT that is the file of
// another group or the node-wide report, or names a template that is not
// there, fails, told of the group.
Status PlanReports(const RunContext& ctx, const std::string& settingsPath, const std::string& reportPath,
                   std::vector<RunReport>* reports);

// Gives each report its entries of the ordered `all`, and the count of
// entries no report takes (announced nowhere).
void SelectEntries(const EntryList& all, std::vector<RunReport>& reports, std::int64_t* nowhere);

}  // namespace fileroll
