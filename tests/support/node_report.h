// A node's report made as a run makes it: the TICs scanned, the entries
// ordered, the report written and put in place.
#pragma once

#include <memory>
#include <string>

#include "intake_node.h"
#include "lists/ordering.h"
#include "report/write_report.h"
#include "test_support.h"

namespace fileroll::testing {

// The report's bytes, or what failed; with `copy` also the copy a post
// splits.
inline std::string ScanAndReport(Node& node, ReportCopy* copy = nullptr) {
  SeenList seen;
  EntryList entries;
  DescStore descriptions(*node.ctx.env, node.dir / "");
  const Status scanned = node.ScanInto(seen, entries, descriptions);
  if (!scanned.ok()) return "scan failed: " + scanned.message();
  if (node.ctx.settings.longNames) {
    OrderEntriesIgnoringCase(entries, node.ctx.settings.sortByName);
  } else {
    OrderEntries(entries, node.ctx.settings.sortByName);
  }
  std::unique_ptr<Folder> tics;
  ReportFile out(node.ctx.paths.outPutName);
  if (copy != nullptr) out.KeepCopy();
  Status status = node.ctx.env->OpenFolder(node.ctx.paths.ticPath, &tics);
  if (status.ok()) status = out.Create(*node.ctx.env);
  if (status.ok()) status = WriteReport(node.ctx, entries, descriptions, *tics, out);
  if (status.ok()) status = out.Publish(*node.ctx.env);
  if (!status.ok()) return "report failed: " + status.message();
  if (copy != nullptr) *copy = *out.copy();
  return ReadFile(node.ctx.paths.outPutName);
}

}  // namespace fileroll::testing
