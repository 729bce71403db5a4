// A large folder listed in stretches at once, on Linux's ext4: such a
// folder lists its names in the order of their hashes, and a listing may be
// started at any hash (the position lseek takes is the hash). A hub's TIC
// folder of a hundred thousand names took the system 40 ms to list in one
// go; in four stretches on four cores it takes a quarter of that, and the
// names come in the same order.
#pragma once

#include <string>

#include "base/status.h"
#include "platform/env.h"

namespace fileroll {

// What a folder entry's d_type tells.
EntryType EntryTypeOf(unsigned char type);

// Lists the folder open as `folder` in up to `parts` stretches on as many
// threads, as one listing would list it. `*listed` is false, and nothing
// is listed, where this does not apply: on another file system, a small
// folder, or one whose positions are not in order (not hashed); the caller
// then lists it in one go. `path` is what a message calls the folder.
Status ListInStretches(int folder, const std::string& path, unsigned parts, Listing* listing, bool* listed);

}  // namespace fileroll
