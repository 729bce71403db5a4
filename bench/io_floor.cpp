// The I/O floor of a FileRoll run: the file-system work no implementation
// can avoid, and nothing else. It lists TicPath, reads the seen-list once,
// reads every TIC the run takes in once and stats every announced file. The
// names of those TICs come from the generator's admitted.lst, so the floor
// pays for no decisions, only for reading that list.
//
//   fileroll_floor TicPath FilesPath SeenList AdmittedList [--list-files]
//
// With --list-files it lists FilesPath as well: the work a run adds when an
// announced name is not on disk in the case the TIC gives, so the folder has
// to be searched ignoring case (the generator's mixed-case files).
//
// Prints what it touched, so the harness can check it did the whole job.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads a whole file in large blocks; -1 when it does not open.
std::int64_t ReadAll(const std::string& path, std::vector<char>& buffer, std::string* keep) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  std::int64_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    if (keep != nullptr) keep->append(buffer.data(), static_cast<std::size_t>(n));
    total += n;
  }
  close(fd);
  return total;
}

std::int64_t ListFolder(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return 0;
  std::int64_t count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const bool listFiles = argc == 6 && std::string(argv[5]) == "--list-files";
  if (argc != 5 && !listFiles) {
    std::fprintf(stderr, "usage: fileroll_floor TicPath FilesPath SeenList AdmittedList [--list-files]\n");
    return 2;
  }
  const std::string ticPath = std::string(argv[1]) + "/";
  const std::string filesPath = std::string(argv[2]) + "/";
  std::vector<char> buffer(1 << 20);

  std::string admitted;
  if (ReadAll(argv[4], buffer, &admitted) < 0) {
    std::fprintf(stderr, "fileroll_floor: cannot read %s\n", argv[4]);
    return 1;
  }
  const std::int64_t listed = ListFolder(ticPath);
  if (listFiles) ListFolder(filesPath);
  const std::int64_t seenBytes = ReadAll(argv[3], buffer, nullptr);

  std::int64_t tics = 0;
  std::int64_t ticBytes = 0;
  std::int64_t found = 0;
  struct stat info;
  std::size_t start = 0;
  while (start < admitted.size()) {
    std::size_t end = admitted.find('\n', start);
    if (end == std::string::npos) end = admitted.size();
    const std::size_t space = admitted.find(' ', start);
    if (space < end) {
      const std::int64_t n = ReadAll(ticPath + admitted.substr(start, space - start), buffer, nullptr);
      if (n >= 0) {
        ++tics;
        ticBytes += n;
      }
      if (stat((filesPath + admitted.substr(space + 1, end - space - 1)).c_str(), &info) == 0) ++found;
    }
    start = end + 1;
  }
  std::printf("listed=%lld seen_bytes=%lld tics=%lld tic_bytes=%lld files=%lld\n",
              static_cast<long long>(listed), static_cast<long long>(seenBytes),
              static_cast<long long>(tics), static_cast<long long>(ticBytes),
              static_cast<long long>(found));
  return 0;
}
