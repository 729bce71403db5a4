// An announce group of fileroll.cfg: a name, the areas it takes, and where
// its announcement goes (its own report file, its own echo, a netmail),
// with the texts and the layout it may set for itself. The values are as
// the file gives them; the run checks them before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/area_mask.h"

namespace fileroll {

struct GroupSettings {
  std::string name;         // as written on its GROUP line
  std::size_t line = 0;     // that line's number in fileroll.cfg, from 1
  AreaSelection areas;      // AREAS lines, added up
  std::string reportFile;   // REPORT, as written; empty: no report file
  std::string echo;         // ECHO; empty: no echo post
  std::string netmail;      // the address of NETMAIL, as written; empty: no netmail
  std::string netmailTo;    // the name after that address; empty: "Sysop"
  // FROM, TO (of the echo post), SUBJECT, ORIGIN: the node-wide value when not given.
  std::optional<std::string> from, to, subject, origin;
  std::string headerTemplate;  // HEADERTPL: a file in the node folder, or absolute; empty: header.tpl
  std::string endTemplate;     // ENDTPL, likewise; empty: end.tpl
  std::optional<std::uint8_t> view;  // VIEW; the node-wide one when not given
  bool showTicOrigin = false;  // TICORIGIN YES: a line per file with its TIC's Origin and From

  bool operator==(const GroupSettings&) const = default;
};

}  // namespace fileroll
