// A small node for report tests: entries with exact description lines,
// support files in a scratch folder, a fixed clock and fixed free space.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset.h"
#include "lists/entry_list.h"
#include "config/run_context.h"
#include "report/area_pass.h"
#include "report/report_file.h"
#include "test_support.h"

namespace fileroll::testing {

// Readable report text as the program writes it: the box glyphs and the dot
// become their CP866 bytes and every "\n" becomes CR LF. A leading newline
// (there so raw literals start in the first column) is dropped.
std::string Cp866(std::string_view utf8);

// The same for goldens whose lines end in spaces: a '|' closing a line marks
// its end and is dropped.
std::string Cp866Marked(std::string_view utf8);

// UTF-8 text converted to the set `to`, for inputs and goldens written
// readably in other sets.
std::string ToCharset(std::string_view utf8, Charset to);

// A golden of a report in the set `to`, written in UTF-8: converted, every
// "\n" made CR LF and a leading newline dropped, as Cp866 does.
std::string Golden(std::string_view utf8, Charset to);

// `n` copies of a text, for long runs of one glyph.
std::string Repeat(std::string_view text, std::size_t n);

// Wednesday 6 March 2024, 09:05:07.
LocalTime FixedTime();

// 1,048,576,000 bytes free on the current drive (0) and 2 MiB on C (3).
std::int64_t FixedFreeSpace(int drive);

class ReportFixture {
 public:
  ReportFixture();

  // Adds an entry whose TIC holds `description` (one element per line).
  void Add(const std::string& area, const std::string& fileName, std::int64_t size,
           std::vector<std::string> description);
  // A support file beside the program (areadesc.fch, header.tpl, ...).
  void Support(const std::string& name, const std::string& bytes);

  // Writes the report and returns its bytes; a failure gives the error text.
  // With `copy` the report keeps its copy for a packet, handed out there.
  std::string Render(ReportCopy* copy = nullptr);

  // The entries' description lines (and address lines) and TIC area
  // descriptions as added.
  DescriptionSource Describe() const;
  AreaDescSource TicAreaDesc() const;

  TempDir dir;
  ClockEnv env;
  RunContext ctx;
  EntryList entries;
  std::map<std::string, std::vector<std::string>> descriptions;  // by ticName
  std::map<std::string, std::string> ticAreaDescs;                // by ticName, for ticAreaDesc
  std::map<std::string, std::string> addresses;  // by ticName: the line of its Origin and From, after its lines
};

// The two areas of the examples: NODELIST, described in areadesc.fch, with
// NODEDIFF.A21 and the wrapped NODELIST.Z21, and UTILS with TOOLS12.ZIP.
void AddExampleNode(ReportFixture& node);

// The lines of a report without their CR LF.
std::vector<std::string> ReportLines(const std::string& report);

}  // namespace fileroll::testing
