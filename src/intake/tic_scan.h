// The scan of the TIC folder: every TIC not yet reported whose file is
// present (or may be shown without it) becomes an entry.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/status.h"
#include "base/text.h"
#include "config/run_context.h"
#include "intake/desc_store.h"
#include "intake/descriptions.h"
#include "intake/seen_list.h"
#include "lists/entry_list.h"
#include "platform/env.h"
#include "platform/file_lookup.h"
#include "platform/packed_names.h"

namespace fileroll {

// The folders a scan reads: TicPath held open, and FilesPath to look the
// announced files up in.
struct ScanFolders {
  Folder& tics;
  FolderLookup& files;
};

// How many threads read TICs on `cores` cores: a handful at most, as more
// only queue up for the same folder.
unsigned TicReaders(unsigned cores);

// The names in the TIC folder that are TICs to process (IsTicName), in the
// order the folder lists them: ScanTics takes them in byte-wise order, and
// sorts only those not seen before.
Status ListTics(Folder& tics, PackedNames* names);

// Opens and locks the seen-list, keeping only the lines that name one of the
// listed TICs: their base names are held just while it is read.
// `beforeRead` as for SeenList::Open.
Status OpenSeenList(const RunContext& ctx, const PackedNames& tics, SeenList& seen,
                    const std::function<Status(LockedFile&)>& beforeRead = nullptr);

// Resets `entries` and fills it in admission order with the TICs `names`
// (from ListTics); the TIC count is FileCount(entries). When useSeenList is on,
// `seen` is open and locked: the TICs it holds are passed over and the
// names of the TICs judged for good are recorded there (for the run's commit
// to append). For views 1 to 3 the description lines of each entry are kept
// in `descriptions` as its TIC is read; in any view its Origin and From
// addresses too when a report of the run shows them
// (AnyReportShowsTicOrigin), and without that nothing of them is read or
// kept. A TIC or announced file that cannot be read although it is there
// fails the scan.
// With ctx.readers above 1 the TICs are read on that many threads and judged
// in the listing's order, which gives what one thread gives.
// `tally`, when given, gets what the scan passed over.
struct ScanTally {
  std::size_t waiting = 0;  // TICs whose file is missing, left for a later run
  std::size_t hidden = 0;   // TICs of hidden areas, recorded and not shown
};
Status ScanTics(const RunContext& ctx, ScanFolders folders, const PackedNames& names, SeenList& seen,
                EntryList& entries, DescStore& descriptions, ScanTally* tally = nullptr);

// Whether a listed name is a TIC to process: longer than 4 characters, ending
// in ".tic" in any case, and holding no CR, LF or 0x1A (a name the seen-list
// could not keep).
bool IsTicName(std::string_view name);

// What the AREA, FILE and SIZE lines of one TIC give, and the lines the
// report may show of it.
struct TicFields {
  std::string area;      // at most 80 characters, upper case
  std::string fileName;  // the first word of the FILE value, upper case
  std::string sizeText;
  bool haveArea = false;
  bool haveFile = false;
  bool haveSize = false;
  // Taken by ApplyCaseKeptLine, as written: the values of the Lfile and
  // Fullname lines, and the whole value of the FILE line.
  std::string lfile;
  std::string fullname;
  std::string fileWhole;
  TicAddresses addresses;  // only when a report shows them
};

// The rest of ApplyTicLine, for a line whose first two letters (the first
// `lead`) may start one of its keys.
void ApplyTicKeyLine(TicFields& fields, std::string_view line, char lead);

// Takes one line of a TIC into `fields`; lines without one of the three keys
// in their first five characters change nothing. Most lines of a TIC (Path,
// Seenby, ...) are passed over at their first two letters, here, so that
// the scan's loop makes no call for them.
inline void ApplyTicLine(TicFields& fields, std::string_view line) {
  const char lead = KeyLetter(line);
  const char second = lead == 'A' ? 'R' : lead == 'F' || lead == 'S' ? 'I' : '\0';
  if (second != '\0' && SecondKeyLetter(line) == second) ApplyTicKeyLine(fields, line, lead);
}

// For longNames: takes the values that keep their case and their inner
// blanks (see TicFields) from one line of a TIC. Lfile and Fullname are
// keywords as the first word of the line, in any case; the FILE line is the
// one ApplyTicLine takes. The last line of a keyword wins.
void ApplyCaseKeptLine(TicFields& fields, std::string_view line);

// The TIC's own name for its file: the Lfile value, else the Fullname value,
// else the whole FILE value.
std::string_view OwnFileName(const TicFields& fields);

}  // namespace fileroll
