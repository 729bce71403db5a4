/*
 * Supplies report tests with both sides of a comparison: expected bytes converted from readable
 * UTF-8 text, and a report rendered from entries held in memory. Add fills the entry list and a
 * description map keyed by TIC name; Render hands the writer callbacks that look descriptions up
 * by that key, so no TIC files are read for them. Clock and free space are fixed, which keeps the
 * rendered bytes repeatable.
 */
#include "report_fixture.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "report/write_report.h"

namespace fileroll::testing {

namespace {

struct Glyph {
  std::string_view utf8;
  char cp866;
};

// The array size must equal the number of rows. A spare element would have an empty `utf8`, which
// matches at once and removes nothing, so Cp866 would loop forever.
constexpr std::array<Glyph, 17> kGlyphs = {{
    {"╔", '\xC9'}, {"═", '\xCD'}, {"╧", '\xCF'}, {"╗", '\xBB'}, {"╚", '\xC8'}, {"╤", '\xD1'},
    {"╝", '\xBC'}, {"║", '\xBA'}, {"│", '\xB3'}, {"∙", '\xF9'}, {"■", '\xFE'}, {"╟", '\xC7'},
    {"┼", '\xC5'}, {"╢", '\xB6'}, {"─", '\xC4'}, {"┴", '\xC1'}, {"┬", '\xC2'},
}};

}  // namespace

// One leading newline is dropped so that a raw string can start on its own line; the others become
// CR LF. A character outside ASCII and the table throws instead of being passed over.
std::string Cp866(std::string_view utf8) {
  if (!utf8.empty() && utf8.front() == '\n') utf8.remove_prefix(1);
  std::string out;
  while (!utf8.empty()) {
    const char c = utf8.front();
    if (c == '\n') {
      out += "\r\n";
      utf8.remove_prefix(1);
      continue;
    }
    // Where char is signed, bytes from 0x80 up are negative and would pass for ASCII without the
    // cast.
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      utf8.remove_prefix(1);
      continue;
    }
    bool known = false;
    for (const Glyph& g : kGlyphs) {
      if (utf8.starts_with(g.utf8)) {
        out += g.cp866;
        utf8.remove_prefix(g.utf8.size());
        known = true;
        break;
      }
    }
    if (!known) throw std::invalid_argument("no CP866 byte for a glyph in a golden text");
  }
  return out;
}

// A bar before a newline marks where a line ends, keeping trailing blanks visible in the source:
// "ab  |\n" becomes "ab  \r\n". A bar at the very end, with no newline after it, stays.
std::string Cp866Marked(std::string_view utf8) {
  std::string text(utf8);
  for (std::size_t at; (at = text.find("|\n")) != std::string::npos;) text.erase(at, 1);
  return Cp866(text);
}

std::string ToCharset(std::string_view utf8, Charset to) {
  std::string out;
  AppendFromUtf8(out, utf8, to);
  return out;
}

// Differs from Cp866 in taking its characters from AppendFromUtf8, not from the glyph table.
// "\na\n" is passed on as "a\r\n".
std::string Golden(std::string_view utf8, Charset to) {
  if (!utf8.empty() && utf8.front() == '\n') utf8.remove_prefix(1);
  std::string text;
  for (const char c : utf8) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return ToCharset(text, to);
}

std::string Repeat(std::string_view text, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += text;
  return out;
}

LocalTime FixedTime() { return LocalTime{2024, 3, 6, 9, 5, 7, 3}; }

std::int64_t FixedFreeSpace(int drive) {
  if (drive == 0) return 1048576000;
  if (drive == 3) return 2 * 1024 * 1024;
  return -1;
}

ReportFixture::ReportFixture() {
  ctx.paths = DerivePaths(dir / "tic", dir / "files", dir / "report.txt", dir.path());
  env.clock = FixedTime;
  env.freeSpace = FixedFreeSpace;
  // `ctx` holds a pointer to `env`, so `env` must stay in place while `ctx` is in use.
  ctx.env = &env;
}

void ReportFixture::Add(const std::string& area, const std::string& fileName, std::int64_t size,
                        std::vector<std::string> description) {
  // The count is taken before the entry is added, so the first is T1.TIC. Numbering keeps the keys
  // distinct even when two entries share a file name.
  std::string ticName = std::to_string(FileCount(entries) + 1);
  ticName.insert(0, 1, 'T');
  ticName += ".TIC";
  AddEntry(entries, FileEntry{ticName, fileName, area, size});
  descriptions[ticName] = std::move(description);
}

void ReportFixture::Support(const std::string& name, const std::string& bytes) {
  WriteFile(dir / name, bytes);
}

// The callback captures `this` and must not outlive the fixture. It looks descriptions up when
// called, and at() throws for an entry that did not come through Add.
DescriptionSource ReportFixture::Describe() const {
  return [this](const FileEntry& entry, DescList& list) {
    ResetDescList(list);
    for (const std::string& text : descriptions.at(entry.ticName)) AddDescLine(list, DescLine{text});
    const auto own = addresses.find(entry.ticName);
    // The address line goes in last, after the description, and is the one marked with the flag.
    if (own != addresses.end()) AddDescLine(list, DescLine{own->second, true});
    return Status::Ok();
  };
}

AreaDescSource ReportFixture::TicAreaDesc() const {
  return [this](const FileEntry& entry, std::string* areaDesc) {
    const auto found = ticAreaDescs.find(entry.ticName);
    *areaDesc = found == ticAreaDescs.end() ? "" : found->second;
    return Status::Ok();
  };
}

// Entries are written in the order they were added, with no sorting here. A failure comes back as
// text, so a comparison with golden bytes shows its message; `copy` is filled only on success.
std::string ReportFixture::Render(ReportCopy* copy) {
  ReportFile out(ctx.paths.outPutName);
  if (copy != nullptr) out.KeepCopy();
  Status status = out.Create(env);
  if (status.ok()) status = WriteReport(ctx, entries, Describe(), out, TicAreaDesc());
  if (status.ok()) status = out.Publish(env);
  if (!status.ok()) return "report failed: " + status.message();
  if (copy != nullptr) *copy = *out.copy();
  return ReadFile(ctx.paths.outPutName);
}

// UTILS gets no line in areadesc.fch, so the example covers areas with and without a description
// there.
void AddExampleNode(ReportFixture& node) {
  node.Support("areadesc.fch", "NODELIST Network nodelists\r\n");
  node.Add("NODELIST", "NODEDIFF.A21", 9876, {"Weekly nodelist difference"});
  node.Add("NODELIST", "NODELIST.Z21", 123456,
           {"Weekly nodelist of the network, issue of the week, compressed with a common "
            "archiver"});
  node.Add("UTILS", "TOOLS12.ZIP", 1234567, {"A small set of tools"});
}

// Only CR LF ends a line. Text after the last one is kept as a line, but a report ending in CR LF
// gets no empty extra.
std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(report.substr(start, end - start));
  }
  if (start < report.size()) lines.push_back(report.substr(start));
  return lines;
}

}  // namespace fileroll::testing
