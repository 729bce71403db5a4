// What the report pass knows while it writes the body of views 1 to 3, and
// what each layout's hooks write with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/charset.h"
#include "lists/entry_list.h"
#include "report/report_file.h"
#include "config/run_context.h"

namespace fileroll {

struct PassState {
  bool sameArea = false;
  bool notFirst = false;
  std::string prevArea;
  std::string areaDesc;
  std::int64_t areaFiles = 0;
  std::int64_t areaBytes = 0;
  std::int64_t totalFiles = 0;
  std::int64_t totalBytes = 0;
  // Turns of the current entry's description lines; wide enough never to
  // wrap, so continuationLimit stays a true limit however many lines a TIC
  // holds.
  std::int64_t descTurn = 0;
  // The current description line as it is split: views into the entry's
  // lines, which stay put while it is written.
  std::string_view descPiece;
  std::string_view descRemainder;
  std::uint8_t descWidth = 51;
  FileEntry entry;  // the entry being written
  // The sets of the texts that may come from a UTF-8 TIC (TicTextCharset):
  // the current description line, the area description, the file name.
  Charset descOf = Charset::kCp866;
  Charset areaDescOf = Charset::kCp866;
  Charset nameOf = Charset::kCp866;
  // With longNames a name wider than the name field stands on lines of its
  // own before the file line, which then leaves the field empty; namePiece
  // is the part of it on the line being written.
  bool nameApart = false;
  bool firstNamePiece = false;
  std::string namePiece;
  // For a post split into messages, worked out as an area opens: the lines
  // that end a message before one of its entries but the first, and those
  // that begin the next, the heading written as continued (continued).
  bool continued = false;
  std::string partClose;
  std::string partOpen;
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
// room on a name line. partEnd closes the box as the report's end would,
// for a message of a post that ends before the report does.
struct Layout {
  Hook areaClose;
  Hook firstAreaOpen;
  Hook areaOpen;
  Hook fileLine;
  Hook continuationLine;
  Hook reportClose;
  std::uint8_t descWidth;
  Hook nameLine = nullptr;
  std::uint8_t nameRoom = 0;
  Hook partEnd = nullptr;
};

// The width of the name field on a file line.
inline constexpr std::size_t kNameField = 12;

// What the name field of the file line shows.
inline std::string_view NameField(const PassState& s) {
  return s.nameApart ? std::string_view() : std::string_view(s.entry.fileName);
}

}  // namespace fileroll
