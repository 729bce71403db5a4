// A large folder listed in stretches at once gives what one listing gives,
// name for name and in the same order; a small one is left to the caller.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "platform/descriptor.h"
#include "platform/folder_stretches.h"
#include "test_support.h"

namespace fileroll {
namespace {

struct Entry {
  std::string name;
  EntryType type;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> ListedInOneGo(const std::string& path) {
  std::vector<Entry> entries;
  DIR* dir = opendir(path.c_str());
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({name, EntryTypeOf(entry->d_type)});
  }
  closedir(dir);
  return entries;
}

std::vector<Entry> Entries(const Listing& listing) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < listing.names.size(); ++i) {
    entries.push_back({std::string(listing.names[i]), listing.types[i]});
  }
  return entries;
}

bool OnExt4(const std::string& path) {
#ifdef __linux__
  struct statfs system;
  return statfs(path.c_str(), &system) == 0 && system.f_type == 0xEF53;
#else
  (void)path;
  return false;
#endif
}

TEST(FolderStretches, ALargeFolderListsAsInOneGoAndASmallOneIsLeftToTheCaller) {
  testing::TempDir dir;
  if (!OnExt4(dir.path())) GTEST_SKIP() << "stretches are listed on ext4 only";
  // A hub's TIC folder in small: enough names for several stretches, with
  // a folder and a link among them.
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink("sub", (dir / "link").c_str()), 0);
  const Descriptor folder(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const auto list = [&](unsigned parts, bool* listed) {
    Listing listing;
    EXPECT_TRUE(ListInStretches(folder.get(), dir.path(), parts, &listing, listed).ok());
    return listing;
  };
  bool listed = true;
  list(8, &listed);
  EXPECT_FALSE(listed) << "a small folder";

  for (int i = 0; i < 30000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%08X.TIC", static_cast<unsigned>(i) * 2654435761u);
    const int fd = openat(folder.get(), name, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  const std::vector<Entry> whole = ListedInOneGo(dir.path());
  ASSERT_EQ(whole.size(), 30002u);
  for (const unsigned parts : {8u, 2u}) {
    SCOPED_TRACE(parts);
    const Listing listing = list(parts, &listed);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(Entries(listing) == whole);
  }
  list(1, &listed);
  EXPECT_FALSE(listed) << "one part";
}

}  // namespace
}  // namespace fileroll
