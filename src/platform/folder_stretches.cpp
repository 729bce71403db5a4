#include "platform/folder_stretches.h"

#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/in_order.h"
#include "platform/descriptor.h"

namespace fileroll {

EntryType EntryTypeOf(unsigned char type) {
#ifdef DT_REG
  switch (type) {
    case DT_REG: return EntryType::kRegular;
    case DT_LNK:
    case DT_UNKNOWN: return EntryType::kUnknown;
    default: return EntryType::kNotRegular;
  }
#else
  (void)type;
  return EntryType::kUnknown;
#endif
}

#if defined(__linux__) && defined(SYS_getdents64)

namespace {

constexpr long kExt4Magic = 0xEF53;  // ext2, ext3 and ext4 alike
// A stretch for about ten thousand names at least: below that a thread
// costs more than it saves.
constexpr std::int64_t kStretchBytes = 256 * 1024;
constexpr unsigned kMaxStretches = 8;
// A 64-bit process sees a hashed folder's positions below 2^63 (the hash
// in the upper half); they are split evenly.
constexpr std::uint64_t kPositions = std::uint64_t{1} << 63;
// The fewest bytes an entry takes in a folder's blocks: its header and a
// name of up to four bytes.
constexpr std::int64_t kLeastEntryBytes = 12;

struct Stretch {
  Status status;
  bool splits = true;  // the positions were as a hashed folder has them
  Listing listing;
};

// The names at the positions [from, to): listed from `from` on, up to the
// first name at `to` or later. Each entry tells the position of the next
// one; the first name's own is only known to be `from` or later, so when
// the next one's is past the stretch already, the stretch cannot be told
// from an empty one and the folder is not split.
// `share` is about the bytes of the folder's blocks that the stretch's
// entries take.
void ReadStretch(int folder, const std::string& path, std::uint64_t from, std::uint64_t to, std::int64_t share,
                 Stretch& stretch) {
  // A folder that may be listed but not searched is listed in one go, as
  // before.
  const Descriptor fd(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) {
    stretch.splits = false;
    return;
  }
  // A folder that is not hashed has positions that stop far short of
  // these: the system refuses them.
  if (from > 0 && lseek(fd.get(), static_cast<off_t>(from), SEEK_SET) < 0) {
    stretch.splits = false;
    return;
  }
  constexpr std::size_t kBufferSize = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  // Room for as many names as the blocks could hold, so that the listing
  // is never grown by copying it: room not written to costs no memory,
  // while each copy of a growing listing of megabytes is new memory the
  // system has to hand over page by page.
  const auto most = static_cast<std::size_t>(share / kLeastEntryBytes);
  stretch.listing.names.Reserve(most, static_cast<std::size_t>(share));
  stretch.listing.types.reserve(most);
  bool first = true;
  std::uint64_t at = from;  // the position of the entry at hand
  for (;;) {
    const long got = syscall(SYS_getdents64, fd.get(), buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      stretch.status = Status::FromErrno(path, errno);
      return;
    }
    if (got == 0) return;
    for (long offset = 0; offset < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + offset);
      offset += entry->d_reclen;
      if (!first && at >= to) return;
      const auto next = static_cast<std::uint64_t>(entry->d_off);
      if (next < at || (first && next >= to)) {
        stretch.splits = false;
        return;
      }
      first = false;
      at = next;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      stretch.listing.names.Add(name);
      stretch.listing.types.push_back(EntryTypeOf(entry->d_type));
    }
  }
}

}  // namespace

Status ListInStretches(int folder, const std::string& path, unsigned parts, Listing* listing, bool* listed) {
  *listed = false;
  // The positions need all 64 bits of an offset.
  if constexpr (sizeof(off_t) < sizeof(std::uint64_t)) return Status::Ok();
  struct statfs system;
  struct stat info;
  if (parts < 2 || fstatfs(folder, &system) != 0 || system.f_type != kExt4Magic || fstat(folder, &info) != 0) {
    return Status::Ok();
  }
  const auto fit = static_cast<unsigned>(std::clamp<std::int64_t>(info.st_size / kStretchBytes, 1, kMaxStretches));
  const unsigned stretches = std::min(parts, fit);
  if (stretches < 2) return Status::Ok();
  const std::uint64_t span = kPositions / stretches;
  // A stretch's share of the blocks, with room for hashes that fall
  // unevenly; the first stretch has room for the whole folder, as the
  // others are put together in it.
  const std::int64_t share = info.st_size / stretches + info.st_size / (4 * stretches);
  std::vector<Listing> lists(stretches);
  bool splits = true;
  FILEROLL_TRY(InOrder<Stretch>(
      stretches, stretches,
      [&](std::size_t k, Stretch& stretch) {
        const std::uint64_t to = k + 1 == stretches ? UINT64_MAX : (k + 1) * span;
        ReadStretch(folder, path, k * span, to, k == 0 ? info.st_size : share, stretch);
      },
      [&](std::size_t k, Stretch& stretch) {
        FILEROLL_TRY(stretch.status);
        splits = splits && stretch.splits;
        lists[k] = std::move(stretch.listing);
        return Status::Ok();
      }));
  if (!splits) return Status::Ok();
  // Put together in the first stretch's room, once the sizes are known:
  // only the later stretches are copied, and the room grows once at most.
  std::size_t count = 0;
  std::size_t bytes = 0;
  for (const Listing& part : lists) {
    count += part.names.size();
    bytes += part.names.bytes().size();
  }
  Listing all = std::move(lists.front());
  all.names.Reserve(count, bytes);
  all.types.reserve(count);
  for (std::size_t k = 1; k < lists.size(); ++k) {
    all.names.AddAll(lists[k].names);
    all.types.insert(all.types.end(), lists[k].types.begin(), lists[k].types.end());
  }
  *listing = std::move(all);
  *listed = true;
  return Status::Ok();
}

#else

Status ListInStretches(int, const std::string&, unsigned, Listing*, bool* listed) {
  *listed = false;
  return Status::Ok();
}

#endif

}  // namespace fileroll

#endif  // !_WIN32
