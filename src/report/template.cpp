#include "report/template.h"

#include <algorithm>
#include <array>

#include "platform/line_reader.h"
#include "config/settings.h"
#include "base/text.h"

namespace fileroll {

namespace {

std::string Date(const MacroValues& v, char) {
  const LocalTime t = v.env.Now();
  return TwoDigits(t.day) + "/" + TwoDigits(t.month) + "/" + TwoDigits(t.year);
}

std::string Time(const MacroValues& v, char) {
  const LocalTime t = v.env.Now();
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

std::string DayName(const MacroValues& v) {
  return std::string(kDayNames[static_cast<std::size_t>(v.env.Now().weekday) % 7]);
}

std::string DayFitted(const MacroValues& v, char) { return FitText(DayName(v), 10, ' '); }
std::string Day(const MacroValues& v, char) { return DayName(v); }

// The forms ending in 1 fill a number to ten characters for a box; a longer
// number is shown whole, as a cut one would be a wrong number.
std::string Filled(std::string number) {
  if (number.size() < 10) number.append(10 - number.size(), ' ');
  return number;
}

std::string BytesFitted(const MacroValues& v, char) { return Filled(Grouped(v.totalBytes)); }
std::string Bytes(const MacroValues& v, char) { return Grouped(v.totalBytes); }
std::string FilesFitted(const MacroValues& v, char) { return Filled(Grouped(v.totalFiles)); }
std::string Files(const MacroValues& v, char) { return Grouped(v.totalFiles); }

// '@' is the current drive (0), A to Z in either case are 1 to 26; any other
// character gives a number that names no drive, which shows 0.
std::int64_t FreeKilobytes(const MacroValues& v, char drive) {
  const auto upper = static_cast<unsigned char>(UpperCase(std::string(1, drive))[0]);
  const auto number = static_cast<std::uint8_t>(upper - 64);
  return v.env.FreeSpace(number) / 1024;
}
std::string DiskFitted(const MacroValues& v, char drive) { return Filled(Grouped(FreeKilobytes(v, drive))); }
std::string Disk(const MacroValues& v, char drive) { return Grouped(FreeKilobytes(v, drive)); }

constexpr std::array<Macro, 10> kMacros = {{
    {"@@@@@@DATE", 10, Date},
    {"@@@@TIME", 8, Time},
    {"@@@@DAYWK1", 10, DayFitted},
    {"@@@@DAYWK2", 10, Day},
    {"@@@@FSIZE1", 10, BytesFitted},
    {"@@@@FSIZE2", 10, Bytes},
    {"@@@@FILES1", 10, FilesFitted},
    {"@@@@FILES2", 10, Files},
    {"@@@@DISK1", 10, DiskFitted},
    {"@@@@DISK2", 10, Disk},
}};

}  // namespace

std::span<const Macro> HeaderMacros() { return std::span(kMacros).first(4); }
std::span<const Macro> EndMacros() { return kMacros; }

std::string ExpandTemplate(std::string line, std::span<const Macro> macros,
                           const MacroValues& values, bool mapSoftChars) {
  if (mapSoftChars) MapSoftChars(line);
  // The last character is never a macro start.
  for (std::size_t pos = 0; pos + 1 < line.size(); ++pos) {
    while (pos + 1 < line.size() && line[pos] != '@') ++pos;
    for (const Macro& macro : macros) {
      if (line.compare(pos, macro.text.size(), macro.text) != 0) continue;
      // A drive character cut off by the end of the line means the current drive.
      const std::size_t width = std::min(macro.width, line.size() - pos);
      const char drive = width > macro.text.size() ? line[pos + macro.text.size()] : '@';
      line = Cut(line.substr(0, pos) + macro.replacement(values, drive) + line.substr(pos + width));
    }
  }
  return line;
}

Status WriteTemplate(const std::string& path, std::span<const Macro> macros,
                     const MacroValues& values, bool mapSoftChars, ReportFile& out) {
  const Status read = ForEachLine(values.env, path, [&](std::string_view line) {
    out.Line(ExpandTemplate(std::string(line), macros, values, mapSoftChars));
  });
  return read.IsAbsent() ? Status::Ok() : read;
}

}  // namespace fileroll
