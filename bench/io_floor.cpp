// The I/O floor of a FileRoll run: the file-system work that a run with
// FileRoll's guarantees cannot avoid, and nothing that it decides, in one
// thread or, with --parallel, on every CPU the process may use:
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
// --parallel lists both folders and reads the seen-list at once, three
// threads, then spreads the TIC reads and the stats over as many threads as
// sched_getaffinity gives the process CPUs; the report and the append stay
// in order, as a run's commit must.
//
//   fileroll_floor [--parallel] TicPath FilesPath SeenList AdmittedList ReportBytes Report
//
// SeenList is a copy the floor may grow. Prints what it touched, so the
// harness can check it did the whole job.
#include <dirent.h>
#include <sched.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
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

// One TIC the run takes in: its name in TicPath and its file's in FilesPath.
struct Admitted {
  std::string tic;
  std::string file;
};

std::vector<Admitted> ParseAdmitted(const std::string& text) {
  std::vector<Admitted> admitted;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::size_t space = text.find(' ', start);
    if (space < end) admitted.push_back({text.substr(start, space - start), text.substr(space + 1, end - space - 1)});
    start = end + 1;
  }
  return admitted;
}

struct Touched {
  std::int64_t tics = 0;
  std::int64_t ticBytes = 0;
  std::int64_t found = 0;
};

// Reads the TICs [begin, end) of `admitted` and stats their files.
void TouchSome(const std::vector<Admitted>& admitted, std::size_t begin, std::size_t end, const std::string& ticPath,
               const std::string& filesPath, std::vector<char>& buffer, Touched& touched) {
  struct stat info;
  for (std::size_t i = begin; i < end; ++i) {
    const std::int64_t n = ReadAll(ticPath + admitted[i].tic, buffer, nullptr);
    if (n >= 0) {
      ++touched.tics;
      touched.ticBytes += n;
    }
    if (stat((filesPath + admitted[i].file).c_str(), &info) == 0) ++touched.found;
  }
}

unsigned UsableCpus() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) Die("sched_getaffinity");
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&cpus)));
}

// The TICs in batches of 64, each thread taking the next batch left.
Touched TouchOnThreads(const std::vector<Admitted>& admitted, const std::string& ticPath,
                       const std::string& filesPath, unsigned threads) {
  constexpr std::size_t kBatch = 64;
  std::atomic<std::size_t> next{0};
  std::vector<Touched> each(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<char> buffer(64 * 1024);
      for (;;) {
        const std::size_t begin = next.fetch_add(kBatch);
        if (begin >= admitted.size()) break;
        TouchSome(admitted, begin, std::min(admitted.size(), begin + kBatch), ticPath, filesPath, buffer, each[t]);
      }
    });
  }
  Touched all;
  for (unsigned t = 0; t < threads; ++t) {
    workers[t].join();
    all.tics += each[t].tics;
    all.ticBytes += each[t].ticBytes;
    all.found += each[t].found;
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  const bool parallel = argc > 1 && std::string_view(argv[1]) == "--parallel";
  if (parallel) {
    --argc;
    ++argv;
  }
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: fileroll_floor [--parallel] TicPath FilesPath SeenList AdmittedList ReportBytes Report\n");
    return 2;
  }
  const std::string ticPath = std::string(argv[1]) + "/";
  const std::string filesPath = std::string(argv[2]) + "/";
  const std::string seenPath = argv[3];
  const std::int64_t reportBytes = std::strtoll(argv[5], nullptr, 10);
  std::vector<char> buffer(1 << 20);

  std::string admittedText;
  if (ReadAll(argv[4], buffer, &admittedText) < 0) Die(argv[4]);
  const std::vector<Admitted> admitted = ParseAdmitted(admittedText);

  const int seen = open(seenPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (seen < 0) Die(seenPath);
  std::int64_t listed = 0;
  std::int64_t listedFiles = 0;
  std::int64_t seenBytes = 0;
  Touched touched;
  if (parallel) {
    std::thread tics([&] { listed = ListFolder(ticPath); });
    std::thread files([&] { listedFiles = ListFolder(filesPath); });
    seenBytes = ReadRest(seen, buffer, nullptr);
    tics.join();
    files.join();
    touched = TouchOnThreads(admitted, ticPath, filesPath, UsableCpus());
  } else {
    listed = ListFolder(ticPath);
    listedFiles = ListFolder(filesPath);
    seenBytes = ReadRest(seen, buffer, nullptr);
    TouchSome(admitted, 0, admitted.size(), ticPath, filesPath, buffer, touched);
  }
  std::string lines;  // the seen-list's new lines
  for (const Admitted& one : admitted) {
    lines.append(one.tic, 0, one.tic.size() - 4);  // the base name, without ".TIC"
    lines += "\r\n";
  }

  WriteReport(argv[6], reportBytes);
  WriteWhole(seen, lines, seenPath);  // the descriptor stands at the end
  if (fsync(seen) != 0 || close(seen) != 0) Die(seenPath);

  std::printf("listed=%lld listed_files=%lld seen_bytes=%lld tics=%lld tic_bytes=%lld files=%lld\n",
              static_cast<long long>(listed), static_cast<long long>(listedFiles),
              static_cast<long long>(seenBytes), static_cast<long long>(touched.tics),
              static_cast<long long>(touched.ticBytes), static_cast<long long>(touched.found));
  return 0;
}
