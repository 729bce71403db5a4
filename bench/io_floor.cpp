// The I/O floor of a FileRoll run: the file-system work that a run with
// FileRoll's guarantees cannot avoid, and nothing that it decides, in one
// thread:
//   - list TicPath and FilesPath (announced names may differ in case from
//     the files on disk, so the files folder has to be searched);
//   - read the seen-list's bytes once;
//   - read every TIC the run takes in once and stat its file under its name
//     on disk;
//   - write as many bytes as the run's report has to a temporary file, sync
//     it and rename it over the report;
//   - append one line per new TIC to the seen-list and sync it.
// Which TICs are taken in and under what names their files are on disk comes
// from the generator's admitted.lst ("TIC FILE" lines), and the report's
// length from the run measured beside it, so the floor pays for no decision,
// only for reading that list.
//
//   fileroll_floor TicPath FilesPath SeenList AdmittedList ReportBytes Report
//
// SeenList is a copy the floor may grow. Prints what it touched, so the
// harness can check it did the whole job.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Die(const std::string& what) {
  std::perror(("fileroll_floor: " + what).c_str());
  std::exit(1);
}

// Reads what is left of an open file in large blocks.
std::int64_t ReadRest(int fd, std::vector<char>& buffer, std::string* keep) {
  std::int64_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    if (keep != nullptr) keep->append(buffer.data(), static_cast<std::size_t>(n));
    total += n;
  }
  return total;
}

// A whole file's length in bytes; -1 when it does not open.
std::int64_t ReadAll(const std::string& path, std::vector<char>& buffer, std::string* keep) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const std::int64_t total = ReadRest(fd, buffer, keep);
  close(fd);
  return total;
}

std::int64_t ListFolder(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) Die(path);
  std::int64_t count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

void WriteWhole(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n <= 0) Die(path);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// `bytes` bytes to a temporary file beside `report`, synced and renamed over
// it, written in blocks as large as a buffered writer's.
void WriteReport(const std::string& report, std::int64_t bytes) {
  const std::string temp = report + ".floor-tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die(temp);
  const std::string block(64 * 1024, ' ');
  for (std::int64_t left = bytes; left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
    WriteWhole(fd, std::string_view(block).substr(0, n), temp);
    left -= static_cast<std::int64_t>(n);
  }
  if (fsync(fd) != 0 || close(fd) != 0) Die(temp);
  if (rename(temp.c_str(), report.c_str()) != 0) Die(report);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: fileroll_floor TicPath FilesPath SeenList AdmittedList ReportBytes Report\n");
    return 2;
  }
  const std::string ticPath = std::string(argv[1]) + "/";
  const std::string filesPath = std::string(argv[2]) + "/";
  const std::string seenPath = argv[3];
  const std::int64_t reportBytes = std::strtoll(argv[5], nullptr, 10);
  std::vector<char> buffer(1 << 20);

  std::string admitted;
  if (ReadAll(argv[4], buffer, &admitted) < 0) Die(argv[4]);
  const std::int64_t listed = ListFolder(ticPath);
  const std::int64_t listedFiles = ListFolder(filesPath);

  const int seen = open(seenPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (seen < 0) Die(seenPath);
  const std::int64_t seenBytes = ReadRest(seen, buffer, nullptr);

  std::int64_t tics = 0;
  std::int64_t ticBytes = 0;
  std::int64_t found = 0;
  std::string lines;  // the seen-list's new lines
  struct stat info;
  for (std::size_t start = 0; start < admitted.size();) {
    std::size_t end = admitted.find('\n', start);
    if (end == std::string::npos) end = admitted.size();
    const std::size_t space = admitted.find(' ', start);
    if (space < end) {
      const std::string tic = admitted.substr(start, space - start);
      const std::int64_t n = ReadAll(ticPath + tic, buffer, nullptr);
      if (n >= 0) {
        ++tics;
        ticBytes += n;
      }
      if (stat((filesPath + admitted.substr(space + 1, end - space - 1)).c_str(), &info) == 0) ++found;
      lines.append(tic, 0, tic.size() - 4);  // the base name, without ".TIC"
      lines += "\r\n";
    }
    start = end + 1;
  }

  WriteReport(argv[6], reportBytes);
  WriteWhole(seen, lines, seenPath);  // the descriptor stands at the end
  if (fsync(seen) != 0 || close(seen) != 0) Die(seenPath);

  std::printf("listed=%lld listed_files=%lld seen_bytes=%lld tics=%lld tic_bytes=%lld files=%lld\n",
              static_cast<long long>(listed), static_cast<long long>(listedFiles),
              static_cast<long long>(seenBytes), static_cast<long long>(tics),
              static_cast<long long>(ticBytes), static_cast<long long>(found));
  return 0;
}
