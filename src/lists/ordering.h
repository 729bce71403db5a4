#pragma once

#include <cstddef>

#include "lists/entry_list.h"

namespace fileroll {

// Puts the entries in report order: by area, then by file name or, when
// `sortByName` is false, by extension and then file name. Entries with equal
// keys come out in the order the historical exchange passes give them,
// whatever the number of `threads` the work is shared among. Gives the
// number of areas the entries are of, known on the way.
std::size_t OrderEntries(EntryList& entries, bool sortByName, unsigned threads = 1);

// The same with the file names (and their extensions) compared upper-cased,
// ASCII letters only: longNames shows names in their own case, and names in
// upper case keep the order they have without it.
std::size_t OrderEntriesIgnoringCase(EntryList& entries, bool sortByName, unsigned threads = 1);

}  // namespace fileroll
