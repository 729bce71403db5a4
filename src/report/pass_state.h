// What the report pass knows while it writes the body of views 1 to 3, and
// what each layout's hooks write with.
#pragma once

#include <cstdint>
#include <string>

#include "base/charset.h"
#include "lists/entry_list.h"
#include "report/report_file.h"
#include "config/run_context.h"

namespace fileroll {

struct PassState {
  bool SameArea = false;
  bool NotFirst = false;
  std::string PrevArea;
  std::string AreaDesc;
  std::int64_t AreaFiles = 0;
  std::int64_t AreaBytes = 0;
  std::int64_t TotalFiles = 0;
  std::int64_t TotalBytes = 0;
  // Turns of the current entry's description lines; wide enough never to
  // wrap, so CSIZE stays a true limit however many lines a TIC holds.
  std::int64_t DescLineNo = 0;
  std::string DescHead;
  std::string DescRest;
  std::uint8_t DescWidth = 51;
  FileEntry entry;  // the entry being written
  // The sets of the texts that may come from a UTF-8 TIC (TicTextCharset):
  // the current description line, the area description, the file name.
  Charset DescOf = Charset::kCp866;
  Charset AreaDescOf = Charset::kCp866;
  Charset NameOf = Charset::kCp866;
  // With LONGNAMES a name wider than the name field stands on lines of its
  // own before the file line, which then leaves the field empty; NamePiece
  // is the part of it on the line being written.
  bool NameApart = false;
  bool FirstNamePiece = false;
  std::string NamePiece;
  // For a post split into messages, worked out as an area opens: the lines
  // that end a message before one of its entries but the first, and those
  // that begin the next, the heading written as continued (Continued).
  bool Continued = false;
  std::string PartClose;
  std::string PartOpen;
};

// A hook reads the pass state and writes whole or partial lines.
struct Page {
  const RunContext& ctx;
  const PassState& state;
  ReportFile& out;
};

using Hook = void (*)(const Page& page);

// The writers one layout supplies, called by the pass at fixed points, the
// width of its description column and, for the names that stand apart, the
// room on a name line. PartEnd closes the box as the report's end would,
// for a message of a post that ends before the report does.
struct Layout {
  Hook AreaClose;
  Hook FirstAreaOpen;
  Hook AreaOpen;
  Hook FileLine;
  Hook ContinuationLine;
  Hook ReportClose;
  std::uint8_t DescWidth;
  Hook NameLine = nullptr;
  std::uint8_t NameRoom = 0;
  Hook PartEnd = nullptr;
};

// The width of the name field on a file line.
inline constexpr std::size_t kNameField = 12;

// What the name field of the file line shows.
inline std::string_view NameField(const PassState& s) {
  return s.NameApart ? std::string_view() : std::string_view(s.entry.FileName);
}

}  // namespace fileroll
